// Process entry: prepare the standard handles, take the arguments, answer
// --help or --version, or else start the record input/output layer and run
// the summation, or the check of a data file (--check).
#include "io/errors/termination.h"
#include "io/initialize.h"
#include "io/units/units.h"
#include "ketlap/check.h"
#include "ketlap/summation.h"
#include "platform/platform.h"
#include "startup/command_line.h"
#include "startup/options.h"

int main(int argc, char** argv) {
    platform::prepareStandardHandles();
    static startup::ArgumentList arguments = startup::argumentsOfProcess(argc, argv);
    const startup::Option option = startup::optionOf(arguments);
    if (option == startup::Option::Help || option == startup::Option::Version) return startup::answerOption(option);
    io::initializeIo();
    if (option == startup::Option::Check) {
        static startup::ArgumentList checked = startup::withoutOption(arguments);
        io::setArguments(static_cast<int>(checked.arguments.size()), checked.vector.data());
        ketlap::runCheck();
    }
    io::setArguments(static_cast<int>(arguments.arguments.size()), arguments.vector.data());
    ketlap::runSummation();
    io::endRun(0);
}

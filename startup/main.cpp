// Process entry: prepare the standard handles, take the arguments, answer
// --help or --version, or else start the record input/output layer and run
// the summation.
#include "io/errors/termination.h"
#include "io/initialize.h"
#include "io/units/units.h"
#include "ketlap/summation.h"
#include "platform/platform.h"
#include "startup/command_line.h"
#include "startup/options.h"

int main(int argc, char** argv) {
    platform::prepareStandardHandles();
    static startup::ArgumentList arguments = startup::argumentsOfProcess(argc, argv);
    if (const startup::Option option = startup::optionOf(arguments); option != startup::Option::None) {
        return startup::answerOption(option);
    }
    io::initializeIo();
    io::setArguments(static_cast<int>(arguments.arguments.size()), arguments.vector.data());
    ketlap::runSummation();
    io::endRun(0);
}

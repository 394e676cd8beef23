// Whole runs of the program in this process over generated class tables and
// data files. A run may end normally (status 0) or with one run-time error
// report (status 1), through the end of the run; ending any other way is a
// finding: an exit elsewhere, an abort, an exception that leaves the run.
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz/harness.h"
#include "io/initialize.h"
#include "io/errors/run_time_error.h"
#include "io/errors/termination.h"
#include "io/units/units.h"
#include "ketlap/summation.h"

namespace {

struct RunEnded {
    int status;
};

[[noreturn]] void endOfRun(int status) { throw RunEnded{status}; }

const char* const kArguments[] = {"ketlap", "data.txt", nullptr};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto shape = input.ConsumeIntegral<std::uint8_t>();
    // Most runs get both headers, so that the table and the records are read.
    const std::string tableHeader = (shape & 1) == 0 ? "h\n==\nt\n" : "";
    const std::string dataHeader = (shape & 2) == 0 ? "h\n==\n" : "";
    const std::string table = input.ConsumeRandomLengthString(2000);
    const std::string records = input.ConsumeRemainingBytesAsString();
    fuzz::writeFile("kavlot.txt", tableHeader + table);
    fuzz::writeFile("data.txt", dataHeader + records);

    io::initializeIo();
    io::setRunEndHook(endOfRun);
    io::setArguments(2, kArguments);
    try {
        ketlap::runSummation();
        io::endRun(0);
    } catch (const RunEnded& end) {
        fuzz::require(end.status == 0 || end.status == 1, "the run ended with status " + std::to_string(end.status));
    } catch (const io::IoCondition& c) {
        fuzz::finding("condition " + std::to_string(c.number) + " left the run");
    } catch (const std::exception& e) {
        fuzz::finding(std::string("exception left the run: ") + e.what());
    }
    return 0;
}

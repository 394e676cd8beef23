/*
 * Wraps the I/O statement interface for fuzz targets: startLayer initializes the library and turns
 * a run end inside a statement into a finding. OPEN, READ and WRITE are driven here with every
 * error caught, and each outcome is checked with require or requireOutcome.
 */
#include "fuzz/harness.h"

#include <fcntl.h>
#include <unistd.h>

#include "io/initialize.h"
#include "io/statement.h"
#include "io/errors/termination.h"
#include "io/records/record_reader.h"

namespace fuzz {

namespace {

// An end of the run is a finding in the targets that only run statements.
[[noreturn]] void runEndedInStatement(int status) {
    finding("a statement that catches everything ended the run with status " + std::to_string(status));
}

}  // namespace

void startLayer() {
    io::initializeIo();
    io::setRunEndHook(runEndedInStatement);
}

void openForReading(std::int32_t unit, const io::OpenSpecifiers& specifiers, std::int32_t bufferSize) {
    const io::IoOutcome opened = io::openUnit(unit, specifiers, io::catchAll);
    require(opened == 0, "OPEN of the data file returned " + std::to_string(opened));
    // A buffer is allocated only for positive sizes; otherwise the unit keeps whatever buffer OPEN
    // gave it.
    if (bufferSize > 0) io::allocateBuffer(*io::findUnit(unit, io::Direction::Reading), bufferSize);
}

io::IoOutcome readStatement(std::int32_t unit, const std::string* format, std::vector<Item>& items,
                            KindCheck unchangedOnFailure, std::size_t* itemsRead) {
    if (itemsRead != nullptr) *itemsRead = 0;
    std::optional<std::string_view> text;
    if (format != nullptr) text = *format;
    io::IoOutcome outcome = io::beginRead(unit, text, std::nullopt, nullptr, io::catchAll);
    requireOutcome(outcome, "beginRead");
    if (outcome != 0) return outcome;
    for (Item& item : items) {
        // The item's bytes are saved before the read so that unchanged() can compare against them
        // after a failure.
        item.remember();
        outcome = io::readItem(item.kind, item.bytes.get(), item.length);
        requireOutcome(outcome, "readItem");
        if (outcome != 0) {
            if (unchangedOnFailure(item.kind)) {
                require(item.unchanged(), "an item that failed with " + std::to_string(outcome) + " was changed");
            }
            return outcome;
        }
        // Only items that read with outcome 0 are counted; on the first failure the outcome is
        // returned as is, and endRead is not called.
        if (itemsRead != nullptr) ++*itemsRead;
    }
    outcome = io::endRead();
    requireOutcome(outcome, "endRead");
    return outcome;
}

io::IoOutcome writeStatement(std::int32_t unit, const std::optional<std::string>& format,
                             const std::vector<Item>& values) {
    io::IoOutcome outcome = io::beginWrite(unit, format, std::nullopt, io::catchAll);
    requireOutcome(outcome, "beginWrite");
    if (outcome != 0) return outcome;
    for (const Item& value : values) {
        outcome = io::writeItem(value.kind, value.bytes.get(), value.length);
        requireOutcome(outcome, "writeItem");
        if (outcome != 0) return outcome;
    }
    outcome = io::endWrite();
    requireOutcome(outcome, "endWrite");
    return outcome;
}

}  // namespace fuzz

// Every target works in a fresh folder of its own, so that its data files
// stay out of the way; standard output goes nowhere.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The template must be a writable array, because mkdtemp replaces the XXXXXX in place.
    char folder[] = "/tmp/ketlap_fuzz_XXXXXX";
    if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0) fuzz::finding("no scratch folder");
    const int nowhere = ::open("/dev/null", O_WRONLY);
    // Descriptor 1 is standard output; if /dev/null cannot be opened, output is left where it was.
    if (nowhere >= 0) ::dup2(nowhere, 1);
    return 0;
}

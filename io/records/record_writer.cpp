// Handing a finished output record to the console or to a file.
#include "io/records/record_writer.h"

#include "io/console/console_writer.h"
#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "platform/platform.h"

namespace io {

namespace {

// Returns only after a write that reported no failure. A full disk raises DiskFull, and any other
// failure raises OutputRefused.
void writeOrRaise(int handle, std::string_view bytes) {
    platform::WriteResult result = platform::writeBytes(handle, bytes.data(), bytes.size());
    if (result.failure == platform::Failure::DiskFull) raiseRunTimeError(err::DiskFull);
    if (result.failure != platform::Failure::None) raiseRunTimeError(err::OutputRefused);
}

}  // namespace

void writeRecord(Unit& unit, std::string_view record, bool advance) {
    if (unit.kind == RecordKind::Console) {
        putRecordText(record);
        endConsoleRecord(advance);
        return;
    }
    // The pending-output flag is set before the write, so it stays set even when that write
    // raises.
    unit.outputPending = true;
    writeOrRaise(unit.handle, record);
    // With advance false no line end is written, and the next record's bytes follow on the same
    // line.
    if (advance) writeOrRaise(unit.handle, "\r\n");
}

}  // namespace io

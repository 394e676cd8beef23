// Output records on the console under carriage control.
#pragma once

#include <string_view>

#include "io/units/unit.h"

namespace io {

// Places characters into the current console output record.
void putRecordText(std::string_view text);

// Ends the current record; with advance false the next record continues
// the same line. A record that cannot be written whole is error 6422 (no
// space) or 6421 (any other cause).
void endConsoleRecord(bool advance);

// Before the file-name prompt and the STOP message: ends an open line
// without marking it ended.
void endOpenLine();

// At CLOSE of a console unit and at the end of the run. Like the records
// themselves, a line end that cannot be written is error 6422 (no space) or
// 6421 (any other cause).
void closeConsoleLine();

// The exit-time step that ends an open line: a line end that cannot be
// written loses the last record, which is reported as the WRITE's error and
// turns status 0 into 1.
bool endConsoleLineAtExit(int& status);

// Bytes straight to standard output (the prompt and the STOP message);
// a failure is not examined.
void writeRawText(std::string_view text);

// The carriage control used for the console records (first-character by default).
void setConsoleCarriageControl(CarriageControl control);

// Forgets all console output state (start-up and tests).
void resetConsoleWriter();

}  // namespace io

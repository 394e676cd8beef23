// The check of a whole data file: findings as compilers give them,
//   data.txt:73515:189: error F6103: invalid real value "1O.25"
// so that editors and build tools jump to them.
#include "ketlap/check.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "general/head_i.h"
#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "io/errors/termination.h"
#include "io/statement.h"
#include "ketlap/class_index.h"
#include "ketlap/run_files.h"
#include "platform/platform.h"

namespace ketlap {

namespace {

struct CheckTally {
    std::int64_t records = 0;      // data records read, well or not
    std::int64_t failed = 0;       // of them, not read
    std::int64_t otherLength = 0;  // of another length than the format reads
    std::int64_t noClass = 0;      // read, with an identifier in no class that has a total
    bool anyError = false;         // an error in either file
};

ClassTable classTable;
ClassIndex classIndex;
DataRecord dataRecord;
CheckTally tally;
char titleText[kFormatBufferLength];
char recordFormatText[kFormatBufferLength];

// Findings go out in blocks: a file of many findings costs few writes.
std::string pending;
constexpr std::size_t kFlushSize = 1 << 16;

void flushFindings() {
    const platform::WriteResult result = platform::writeBytes(1, pending.data(), pending.size());
    // Findings that cannot be written leave the check failed: no one saw them.
    if (result.failure != platform::Failure::None || result.written != pending.size()) tally.anyError = true;
    pending.clear();
}

// One line: "file:line:column: what", without the line or the column
// where there is none (0).
void addFinding(std::string_view file, std::int64_t line, std::int64_t column, std::string_view what) {
    pending += file;
    if (line > 0) pending += ':' + std::to_string(line);
    if (line > 0 && column > 0) pending += ':' + std::to_string(column);
    pending += ": ";
    pending += what;
    pending += '\n';
    if (pending.size() >= kFlushSize) flushFindings();
}

std::string errorWords(io::IoOutcome number) { return "error F" + std::to_string(number) + ": "; }

// The error a statement just returned, at the line and column where it was
// met; a fault of the format at its position in the format line.
void addReturnedError(std::int64_t formatLine) {
    const io::ReturnedError& error = io::lastReturnedError();
    const io::FaultPlace& place = error.place;
    const bool inFormat = place.formatPosition > 0;
    const std::string_view file = error.unitName.empty() ? std::string_view("ketlap") : error.unitName;  // no name
    addFinding(file, inFormat ? formatLine : place.line, inFormat ? place.formatPosition : place.firstColumn,
               errorWords(error.number) + io::messageOfReturnedError());
    tally.anyError = true;
}

[[noreturn]] void endCheck() {
    flushFindings();
    io::endRun(tally.anyError ? 1 : 0);
}

// A file without a header end cannot be checked further.
void requireHeader(std::int32_t unit, char* text) {
    if (general::readPastHeader(unit, text)) return;
    addFinding(io::nameOfUnit(unit), 0, 0, "error: " + std::string(general::kNoHeaderEnd));
    tally.anyError = true;
    endCheck();
}

// Whether reading may go on after the error just returned: it was met in a
// value or field, which the next READ leaves behind.
bool canGoOnAfterError() { return io::lastReturnedError().place.firstColumn > 0; }

void checkClassCode(std::int32_t identifier, std::int32_t classCode) {
    if (totalOfClass(classCode) != kTotalCount) return;
    const io::FaultPlace place = io::placeOfLastValue();
    addFinding(io::nameOfUnit(kClassUnit), place.line, place.firstColumn,
               "warning: class code " + std::to_string(classCode) + " of identifier " + std::to_string(identifier) +
                   " adds to no total");
}

void checkClassTable() {
    std::int32_t k = 0;
    for (;;) {
        std::int32_t identifier = 0;
        std::int32_t classCode = 0;
        const std::int64_t line = io::lineOfUnit(kClassUnit);
        const io::IoOutcome outcome = readPair(identifier, classCode, io::catchAll);
        if (outcome == io::kEndOfFile) break;
        if (outcome != io::kSuccess) {
            addReturnedError(0);
            if (!canGoOnAfterError()) break;
            // The rest of the line where the bad value stands goes with it.
            if (io::lineOfUnit(kClassUnit) == io::lastReturnedError().place.line) {
                io::beginRead(kClassUnit, std::nullopt, std::nullopt, nullptr, io::catchAll);
                io::endRead();
            }
            continue;
        }
        if (k == kClassTableCapacity) {
            addFinding(io::nameOfUnit(kClassUnit), line, 0,
                       errorWords(io::err::ClassTableFull) + std::string(io::errorMessage(io::err::ClassTableFull)));
            tally.anyError = true;
            break;
        }
        ++k;
        classTable.identifiers[k] = identifier;
        classTable.classCodes[k] = classCode;
        checkClassCode(identifier, classCode);
    }
    classTable.count = k;
}

void checkRecordLength(const std::string& file, std::int64_t line, std::int64_t length, std::int64_t expected) {
    if (expected < 0 || length < 0 || length == expected) return;
    ++tally.otherLength;
    addFinding(file, line, 0,
               "warning: record of " + std::to_string(length) + " characters, its format reads " +
                   std::to_string(expected) + ": its fields may have shifted");
}

// A Ctrl-Z in a numeric field ends the data there, in a normal run as well:
// the records after it are never read.
void warnOfEndInField(const std::string& file) {
    const io::FaultPlace& place = io::lastReturnedError().place;
    if (place.firstColumn == 0) return;
    addFinding(file, place.line, place.firstColumn,
               "warning: a Ctrl-Z in a numeric field ends the data here; what follows is not read");
}

void checkDataFile() {
    const std::string file = io::nameOfUnit(kDataUnit);
    const std::int64_t formatLine = io::lineOfUnit(kDataUnit) - 1;
    const std::optional<std::string_view> format = std::string_view(recordFormatText, kFormatBufferLength);
    const std::int64_t expected = io::recordLengthOfFormat(*format, kDataItems);
    for (;;) {
        const std::int64_t line = io::lineOfUnit(kDataUnit);
        const std::int64_t start = io::offsetOfUnit(kDataUnit);
        // Measured before the READ where the record is in view; else (a pipe)
        // from where the READ took the unit.
        std::int64_t length = io::recordLengthOfUnit(kDataUnit);
        const io::IoOutcome outcome = readDataRecord(format, dataRecord, classIndex, io::catchAll);
        if (outcome == io::kEndOfFile) {
            warnOfEndInField(file);
            break;
        }
        ++tally.records;
        if (length < 0) length = io::recordLengthFrom(kDataUnit, start);
        checkRecordLength(file, line, length, expected);
        if (outcome != io::kSuccess) {
            ++tally.failed;
            addReturnedError(formatLine);
            if (!canGoOnAfterError()) break;
            continue;
        }
        if (totalsOf(classIndex, dataRecord.identifier).empty()) ++tally.noClass;
    }
    const std::string read =
        std::to_string(tally.records) + (tally.records == 1 ? " record read, " : " records read, ");
    addFinding(file, 0, 0,
               read + std::to_string(tally.failed) + " failed, " + std::to_string(tally.otherLength) +
                   " of another length, " + std::to_string(tally.noClass) + " with an identifier in no class");
}

}  // namespace

void runCheck() {
    if (openRunFiles(io::catchAll) != io::kSuccess) {
        addReturnedError(0);
        endCheck();
    }
    requireHeader(kClassUnit, titleText);
    checkClassTable();
    io::closeUnit(kClassUnit, std::nullopt, io::catchNone);
    indexClassTable(classIndex, classTable);
    requireHeader(kDataUnit, recordFormatText);
    checkDataFile();
    io::closeUnit(kDataUnit, std::nullopt, io::catchNone);
    endCheck();
}

}  // namespace ketlap

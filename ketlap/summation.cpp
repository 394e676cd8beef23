// Totals value 19 of every data record per class of the class table.
#include "ketlap/summation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "general/head_i.h"
#include "io/errors/error_numbers.h"
#include "io/errors/floating_point.h"
#include "io/statement.h"
#include "ketlap/class_index.h"
#include "ketlap/run_files.h"

namespace ketlap {

namespace {

ClassTable classTable;
ClassIndex classIndex;
// The record just read, and the one read before it, whose addition may
// wait for it (addDataRecords).
DataRecord dataRecords[2];
float totals[kTotalCount];
char titleText[kFormatBufferLength];
char recordFormatText[kFormatBufferLength];
// All of recordFormatText, for every data READ. Set once: built anew before
// each READ, it was read back whole while its parts were still being
// stored, a stall for every record.
std::optional<std::string_view> recordFormat;

// One pair; false at the end of the file.
bool nextPair(std::int32_t& identifier, std::int32_t& classCode) {
    return readPair(identifier, classCode, io::catchEnd) == 0;
}

void readClassTable() {
    std::int32_t k = 0;
    for (;;) {
        ++k;
        if (k > kClassTableCapacity) {
            // A pair beyond the table's capacity is read but never stored.
            std::int32_t identifier = 0;
            std::int32_t classCode = 0;
            io::FaultPlace place;
            place.line = io::lineOfUnit(kClassUnit);  // where the pair begins
            if (nextPair(identifier, classCode)) {
                io::reportStatementError(io::err::ClassTableFull, io::StatementKind::Read, kClassUnit, place);
            }
            break;
        }
        if (!nextPair(classTable.identifiers[k], classTable.classCodes[k])) break;
    }
    classTable.count = k - 1;
}

void accumulate(const DataRecord& record) {
    float value = record.values[kValueCount];
    for (std::uint8_t t : totalsOf(classIndex, record.identifier)) {
        totals[t] = io::addSingle(totals[t], value);
    }
}

// Whether adding the record, after the one waiting to be added (if any),
// cannot report a floating-point error, however many entries their
// identifiers have: both values are finite and no total can come near
// overflow (each rounding, here too, adds less than one part in 2^24). The
// totals it reads do not wait for the waiting record's lookup.
bool addsQuietly(const DataRecord& record, const DataRecord* waiting) {
    float reach = std::fabs(record.values[kValueCount]);
    if (waiting != nullptr) reach += std::fabs(waiting->values[kValueCount]);
    float largest = 0.0f;
    for (const float total : totals) largest = std::max(largest, std::fabs(total));
    // False for a value that is infinite or NaN, or a total that is infinite
    // (a NaN total takes a finite value quietly).
    return largest + kClassTableCapacity * reach < 0.5f * std::numeric_limits<float>::max();
}

// Adds every data record to its totals, in the file's order. A record whose
// addition cannot report anything is added once the next one has been read:
// the slot of the index that its identifier asked for while it was read has
// then had a whole record's time to load. Any other record is added at once,
// before a READ that could report an error of its own.
void addDataRecords() {
    const DataRecord* waiting = nullptr;
    for (int r = 0;; r ^= 1) {
        DataRecord& record = dataRecords[r];
        const bool read = readDataRecord(recordFormat, record, classIndex, io::catchEnd) == 0;
        const bool quiet = read && addsQuietly(record, waiting);
        if (waiting != nullptr) accumulate(*waiting);
        waiting = nullptr;
        if (!read) return;
        if (quiet) waiting = &record;
        else accumulate(record);
    }
}

// The console takes the record's first character as carriage control. When
// the first total fills its whole field, a blank goes in front of the record
// so that no character of the total is lost.
std::string_view totalsFormat() {
    return io::fixedTextLength(totals[Class1], 9, 0) >= 9 ? "(1X,4F9.0)" : "(4F9.0)";
}

void writeTotals() {
    io::beginWrite(io::DefaultOutputUnit, totalsFormat(), std::nullopt, io::catchNone);
    for (float total : totals) io::writeItem(io::ItemKind::Real4, &total);
    io::endWrite();
}

}  // namespace

void runSummation() {
    // Zero for a run in a fresh process; again for one more run in the same.
    for (float& total : totals) total = 0.0f;
    openRunFiles(io::catchNone);

    general::HEAD_I(kClassUnit, titleText);
    readClassTable();
    io::closeUnit(kClassUnit, std::nullopt, io::catchNone);
    indexClassTable(classIndex, classTable);

    general::HEAD_I(kDataUnit, recordFormatText);
    recordFormat = std::string_view(recordFormatText, kFormatBufferLength);
    addDataRecords();
    io::closeUnit(kDataUnit, std::nullopt, io::catchNone);

    writeTotals();
}

}  // namespace ketlap

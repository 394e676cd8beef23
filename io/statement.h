// The statement interface: every OPEN, CLOSE, READ, WRITE and STOP of the
// program goes through these calls. A statement is begun, then one call is
// made per item, then it is ended; each call returns an IoOutcome for the
// conditions its CatchSet names and reports every other condition.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "io/characters.h"  // keywordMatch
#include "io/errors/fault_place.h"
#include "io/format/transfer.h"  // the values a READ scanned ahead
#include "io/types.h"
#include "io/units/units.h"

namespace io {

// `format` absent means list-directed. A format text given as a C string
// that ends at its first NUL is formatUpToNul(text).
IoOutcome beginRead(std::int32_t unit, std::optional<std::string_view> format,
                    std::optional<std::string_view> advance, std::int32_t* size,
                    CatchSet catches);
IoOutcome readItemNotAhead(ItemKind kind, void* address, std::int32_t length);  // readItem's own way
inline IoOutcome readItem(ItemKind kind, void* address, std::int32_t length = 0) {
    // An item whose value was read ahead raises nothing: it takes a few
    // instructions in line.
    if (takeItemAhead(transfer.ahead, kind, address)) [[likely]] return kSuccess;
    return readItemNotAhead(kind, address, length);
}
IoOutcome endRead();

IoOutcome beginWrite(std::int32_t unit, std::optional<std::string_view> format,
                     std::optional<std::string_view> advance, CatchSet catches);
// The value is copied at the call: `length` bytes for a character item.
IoOutcome writeItem(ItemKind kind, const void* value, std::int32_t length = 0);
IoOutcome endWrite();

IoOutcome openUnit(std::int32_t unit, const OpenSpecifiers& specifiers, CatchSet catches);
IoOutcome closeUnit(std::int32_t unit, std::optional<std::string_view> status, CatchSet catches);

std::string_view formatUpToNul(const char* text);

// The length of the text that Fw.d editing gives a single-precision value;
// longer than w when the value does not fit the field (which then shows
// asterisks).
std::int32_t fixedTextLength(float value, std::int32_t w, std::int32_t d);

// Reports a returned outcome as if the statement had not caught it, with the
// unit's name, and ends the run. The report tells where the error was met:
// at `place`, or, when that is empty, where the outcome just returned was met.
[[noreturn]] void reportStatementError(IoOutcome number, StatementKind kind, std::int32_t unit,
                                       const FaultPlace& place = {});

// The condition that a statement met last, whether it returned it or not,
// with the place where it was met.
struct ReturnedError {
    IoOutcome number = kSuccess;
    FaultPlace place;
    std::string unitName;  // as its report shows it
};
const ReturnedError& lastReturnedError();
// Its message with what its place tells, but for the line and columns (for
// a finding that names those itself).
std::string messageOfReturnedError();

// The name a unit was connected with; empty when it is not connected.
std::string nameOfUnit(std::int32_t unit);

// For a check of a whole file. The line a unit open for reading stands in,
// from 1 (the line its next READ begins in); 0 when it is not connected.
std::int64_t lineOfUnit(std::int32_t unit);
// How many characters the record it stands in holds before its line end;
// -1 when that is not known before reading on.
std::int64_t recordLengthOfUnit(std::int32_t unit);
// Where it stands in its file, as a byte offset; and, once it has moved past
// the record that began at `start`, the characters of that record before
// its line end (-1 when not known).
std::int64_t offsetOfUnit(std::int32_t unit);
std::int64_t recordLengthFrom(std::int32_t unit, std::int64_t start);
// How many characters a record holds that a formatted READ of `items` reads
// whole with `format`; -1 when the READ reads more than one record, or the
// format has a fault or too few descriptors.
std::int64_t recordLengthOfFormat(std::string_view format, std::span<const ItemKind> items);
// Where the value that the last list-directed READ read last stands.
FaultPlace placeOfLastValue();

// Forgets any statement in progress (start-up and tests).
void resetStatements();

}  // namespace io

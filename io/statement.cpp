// The statement interface: begin, one call per item, end.
#include "io/statement.h"

#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "io/characters.h"
#include "io/errors/error_numbers.h"
#include "io/errors/fault_place.h"
#include "io/errors/run_time_error.h"
#include "io/errors/termination.h"
#include "io/format/fixed_output.h"
#include "io/format/format_program.h"
#include "io/format/formatted_transfer.h"
#include "io/list/list_reader.h"
#include "io/list/list_writer.h"
#include "io/number/decimal_form.h"
#include "io/records/record_reader.h"
#include "io/units/unit_table.h"
#include "io/value_text.h"

namespace io {

namespace {

struct Statement {
    StatementKind kind = StatementKind::None;
    bool active = false;
    bool isWrite = false;
    bool executing = false;  // the first item call has started the execution
    bool readingFormatted = false;  // an executing formatted READ that no condition has ended
    std::int32_t designator = 0;
    CatchSet catches;
    bool listDirected = true;
    bool advance = true;
    IoOutcome endedWith = kSuccess;  // the outcome that ended the statement early
    Unit* unit = nullptr;
    FormatProgram program;  // compiled from program.text
    bool hasProgram = false;
    std::size_t firstItem = 0;  // this WRITE's first entry in `collected`
    std::size_t firstByte = 0;  // and its first byte in `collection`
};

struct ItemRef {
    ItemKind kind;
    std::int32_t length;
    std::size_t offset;
};

Statement current;
std::vector<Statement> suspended;  // outer WRITEs while an item's routine writes
std::vector<unsigned char> collection;
std::vector<ItemRef> collected;
std::vector<CollectedItem> itemView;

constexpr std::size_t kCollectionBlock = 20000;
constexpr std::size_t kCollectionReserve = 1000;

bool isUnitNumber(std::int32_t u) { return u >= kLowestUnit && u <= kHighestUnit; }

// Reports a check made while a statement begins; never returns.
[[noreturn]] void reportBeginError(std::int32_t number) {
    reportRunTimeError(number, 'F', StatementKind::NoStatement, {}, errorMessage(number));
    endRun(1);
}

// The designator and ADVANCE checks of beginRead and beginWrite. Returns
// a nonzero outcome when the statement returns 6314.
IoOutcome checkBegin(std::int32_t unit, bool isRead, std::optional<std::string_view> advance,
                     bool sizeGiven, CatchSet catches, bool& advancing) {
    bool valid = isUnitNumber(unit) || (isRead ? unit == DefaultInputUnit : unit == DefaultOutputUnit);
    if (!valid) {
        if (catches.all()) return err::BadUnit;
        reportBeginError(err::BadUnit);
    }
    advancing = true;
    if (advance) {
        if (keywordMatch(*advance, "NO")) advancing = false;
        else if (!keywordMatch(*advance, "YES")) reportBeginError(err::BadAdvance);
    }
    if (isRead && sizeGiven && advancing) reportBeginError(err::SizeWithAdvance);
    return kSuccess;
}

// Compiling has no effect but its program: an identical text reuses it.
void compileStatementFormat(std::string_view format) {
    if (!current.hasProgram || current.program.text != format) {
        current.hasProgram = false;
        compileFormat(format, current.program);
        current.hasProgram = true;
    }
}

void startStatement(StatementKind kind, std::int32_t unit, std::optional<std::string_view> format,
                    bool advancing, CatchSet catches) {
    current.kind = kind;
    current.active = true;
    current.isWrite = kind == StatementKind::Write;
    current.executing = false;
    current.readingFormatted = false;
    resetReadAhead(transfer.ahead);
    // Values scanned ahead from the next record serve a formatted READ only.
    if (kind != StatementKind::Read || !format) forgetNextRecord(transfer.ahead);
    current.designator = unit;
    current.catches = catches;
    current.advance = advancing;
    current.endedWith = kSuccess;
    current.unit = nullptr;
    current.listDirected = !format.has_value();
}

// A caught error of a formatted READ on a file skips the rest of its record.
void skipRecordAfterCaughtError(const IoCondition& condition) {
    Unit* unit = current.unit;
    if (condition.endOfFile || current.isWrite || current.listDirected || unit == nullptr) return;
    if (unit->kind != RecordKind::FormattedSequential) return;
    try {
        advanceRecord(*unit);
    } catch (const IoCondition&) {
        // The end of the file, or a failed load, is met by the next READ.
    }
}

// The unit of the statement, also when it failed before it executed.
Unit* statementUnit() {
    if (current.unit != nullptr || (current.kind != StatementKind::Read && current.kind != StatementKind::Write)) {
        return current.unit;
    }
    return findUnit(current.designator, current.isWrite ? Direction::Writing : Direction::Reading);
}

// A READ's condition that its raiser did not place is placed at the line the
// unit stands in: the end of the file after its last line.
void placeInUnit(IoCondition& condition) {
    FaultPlace& place = condition.place;
    const Unit* unit = current.unit;
    if (place.line > 0 || place.formatPosition > 0 || current.kind != StatementKind::Read || unit == nullptr ||
        unit->kind == RecordKind::Internal) {
        return;
    }
    const std::int64_t passed = unit->record.linesPassed;
    place.afterLine = condition.endOfFile;
    place.line = condition.endOfFile ? passed : passed + 1;
}

// The unit name that a report of the statement's condition shows: the
// name being opened, or the name of the statement's unit.
const std::string& reportedUnitName() {
    std::string& name = fileNameBuffer();
    Unit* unit = statementUnit();
    if (current.kind != StatementKind::Open && unit != nullptr) name = unit->name;
    return name;
}

// Reports a condition that nothing catches, with the statement's unit name.
void reportCondition(const IoCondition& condition) {
    reportRunTimeError(condition.number, 'F', current.kind, reportedUnitName(),
                       describeFault(errorMessage(condition.number), condition.place));
}

ReturnedError lastReturned;

// The outcome rule: return the condition when the statement catches it,
// report it otherwise.
IoOutcome applyOutcomeRule(IoCondition& condition) {
    placeInUnit(condition);
    if (current.unit != nullptr && current.unit->kind == RecordKind::Console) {
        // A console end of file does not last; when one record serves both
        // directions, what is left of the typed line goes too.
        current.unit->endOfFileSeen = false;
        if (current.unit == &consoleInputRecord() && !unitSlot(kConsoleOutputSlot).unit) {
            current.unit->record.nextIndex = 0;
            current.unit->record.lastIndex = -1;
            current.unit->record.recordStart = 0;
        }
    }
    current.readingFormatted = false;
    resetReadAhead(transfer.ahead);
    bool returned = current.catches.err || (condition.endOfFile && current.catches.end);
    if (!returned) reportCondition(condition);
    lastReturned = {condition.number, std::move(condition.place), reportedUnitName()};
    skipRecordAfterCaughtError(condition);
    current.endedWith = condition.endOfFile ? kEndOfFile : condition.number;
    return current.endedWith;
}

// Runs one call of the statement: a condition raised below it ends the
// statement, and the outcome rule decides what the call returns.
template <class Body>
IoOutcome runCatchingConditions(Body&& body) {
    if (current.endedWith != kSuccess) return current.endedWith;
    try {
        body();
        return kSuccess;
    } catch (IoCondition& condition) {
        return applyOutcomeRule(condition);
    } catch (const std::exception& failure) {
        // No exception but the layer's own condition leaves a statement.
        IoCondition condition{errorOfException(failure, current.kind), false, {}};
        return applyOutcomeRule(condition);
    }
}

void startExecution(Direction direction) {
    current.executing = true;
    Unit* unit = findUnit(current.designator, direction);
    if (unit == nullptr) {
        unit = &openImplicitly(current.designator, RecordKind::FormattedSequential,
                               direction == Direction::Reading ? "OLD" : "UNKNOWN");
    }
    current.unit = unit;
    if (!isFormattedKind(unit->kind)) raiseRunTimeError(err::FormattedOnUnformatted);
    if (direction == Direction::Reading) {
        if (unit->endOfFileSeen && unit->kind != RecordKind::Console) raiseEndOfFile(err::ReadAfterEnd);
        if (current.listDirected) startListRead(*unit);
        else startFormattedRead(*unit, current.program);
        current.readingFormatted = !current.listDirected;
    }
}

void finishStatement() {
    current.active = false;
    current.readingFormatted = false;
    resetReadAhead(transfer.ahead);
    current.unit = nullptr;
}

// An outer WRITE set aside while an item's routine wrote goes on.
void resumeOuterWrite() {
    if (!suspended.empty()) {
        current = std::move(suspended.back());
        suspended.pop_back();
    }
}

// Compiles the statement's format; a failure ends the statement at once.
IoOutcome compileOrEnd(std::optional<std::string_view> format) {
    if (!format || (current.hasProgram && current.program.text == *format)) return kSuccess;  // compiled already
    const IoOutcome outcome = runCatchingConditions([&] { compileStatementFormat(*format); });
    if (outcome != kSuccess) {
        finishStatement();
        if (current.isWrite) resumeOuterWrite();
    }
    return outcome;
}

}  // namespace

std::string_view formatUpToNul(const char* text) { return std::string_view(text, std::strlen(text)); }

std::int32_t fixedTextLength(float value, std::int32_t w, std::int32_t d) {
    char text[kValueTextSize];
    return static_cast<std::int32_t>(editFixed(widenSingle(value), true, w, d, 0, false, text).size());
}

void reportStatementError(IoOutcome number, StatementKind kind, std::int32_t unit, const FaultPlace& place) {
    Unit* u = findUnit(unit, Direction::Reading);
    std::string& name = fileNameBuffer();
    if (u != nullptr) name = u->name;
    const bool placed = place.line > 0 || place.hasText || !place.reason.empty();
    const FaultPlace& where = placed || lastReturned.number != number ? place : lastReturned.place;
    reportRunTimeError(number, 'F', kind, name, describeFault(errorMessage(number), where));
    endRun(1);
}

const ReturnedError& lastReturnedError() { return lastReturned; }

std::string messageOfReturnedError() {
    FaultPlace place = lastReturned.place;
    place.line = 0;
    place.firstColumn = 0;
    place.lastColumn = 0;
    return describeFault(errorMessage(lastReturned.number), place);
}

std::string nameOfUnit(std::int32_t unit) {
    const Unit* u = findUnit(unit, Direction::Reading);
    return u == nullptr ? std::string() : u->name;
}

std::int64_t lineOfUnit(std::int32_t unit) {
    const Unit* u = findUnit(unit, Direction::Reading);
    return u == nullptr ? 0 : u->record.linesPassed + 1;
}

std::int64_t recordLengthOfUnit(std::int32_t unit) {
    const Unit* u = findUnit(unit, Direction::Reading);
    return u == nullptr ? -1 : charactersBeforeRecordEnd(*u);
}

std::int64_t offsetOfUnit(std::int32_t unit) {
    const Unit* u = findUnit(unit, Direction::Reading);
    return u == nullptr ? -1 : readPosition(*u);
}

std::int64_t recordLengthFrom(std::int32_t unit, std::int64_t start) {
    const Unit* u = findUnit(unit, Direction::Reading);
    return u == nullptr ? -1 : charactersOfRecordPassed(*u, start);
}

std::int64_t recordLengthOfFormat(std::string_view format, std::span<const ItemKind> items) {
    FormatProgram program;
    std::int64_t length = -1;
    const std::int32_t failed = errorOfAction(StatementKind::Read, [&] {
        compileFormat(format, program);
        length = lengthReadBy(program, items);
    });
    return failed == 0 ? length : -1;
}

FaultPlace placeOfLastValue() { return placeOfListValue(); }

void resetStatements() {
    current = Statement{};
    resetReadAhead(transfer.ahead);
    forgetNextRecord(transfer.ahead);
    suspended.clear();
    collection.clear();
    collection.reserve(kCollectionBlock);
    collected.clear();
}

IoOutcome beginRead(std::int32_t unit, std::optional<std::string_view> format,
                    std::optional<std::string_view> advance, std::int32_t* size, CatchSet catches) {
    bool advancing;
    if (IoOutcome o = checkBegin(unit, true, advance, size != nullptr, catches, advancing)) return o;
    startStatement(StatementKind::Read, unit, format, advancing, catches);
    return compileOrEnd(format);
}

namespace {

[[gnu::noinline]] IoOutcome readItemGenerally(ItemKind kind, void* address, std::int32_t length) {
    return runCatchingConditions([&] {
        if (!current.executing) startExecution(Direction::Reading);
        const std::int32_t size = elementSize(kind, length);
        if (current.listDirected) readListItem(*current.unit, kind, address, size);
        else readFormattedItem(kind, address, size);
    });
}

}  // namespace

// An item whose value was not read ahead: along the plan when it can be, the
// general way otherwise.
IoOutcome readItemNotAhead(ItemKind kind, void* address, std::int32_t length) {
    if (current.readingFormatted && readFormattedItemOnPlan(kind, address)) return kSuccess;
    return readItemGenerally(kind, address, length);
}

IoOutcome endRead() {
    IoOutcome outcome = runCatchingConditions([] {
        if (!current.executing) startExecution(Direction::Reading);
        Unit& unit = *current.unit;
        if (current.listDirected) {
            endListRead(unit);
        } else {
            unit.nonAdvancing = !current.advance;
            endFormattedRead();
            unit.nonAdvancing = false;
        }
    });
    finishStatement();
    return outcome;
}

IoOutcome beginWrite(std::int32_t unit, std::optional<std::string_view> format,
                     std::optional<std::string_view> advance, CatchSet catches) {
    bool advancing;
    if (IoOutcome o = checkBegin(unit, false, advance, false, catches, advancing)) return o;
    if (current.active) {
        // An item of the statement in progress is computed by a routine that
        // writes: set the outer statement aside until this one ends.
        suspended.push_back(std::move(current));
        current = Statement{};
    }
    startStatement(StatementKind::Write, unit, format, advancing, catches);
    current.firstItem = collected.size();
    current.firstByte = collection.size();
    return compileOrEnd(format);
}

// Releases a WRITE's collected values and ends it; an outer WRITE goes on.
void endWriteStatement() {
    collected.resize(current.firstItem);
    collection.resize(current.firstByte);
    finishStatement();
    resumeOuterWrite();
}

// Nothing is edited yet; only a copy that cannot be made fails, and ends the
// statement.
IoOutcome writeItem(ItemKind kind, const void* value, std::int32_t length) {
    const IoOutcome outcome = runCatchingConditions([&] {
        std::size_t bytes = static_cast<std::size_t>(elementSize(kind, length));
        if (collection.capacity() - collection.size() < kCollectionReserve + bytes) {
            collection.reserve(collection.capacity() + kCollectionBlock + bytes);
        }
        std::size_t offset = collection.size();
        const unsigned char* p = static_cast<const unsigned char*>(value);
        collection.insert(collection.end(), p, p + bytes);
        collected.push_back({kind, static_cast<std::int32_t>(bytes), offset});
    });
    if (outcome != kSuccess) endWriteStatement();
    return outcome;
}

IoOutcome endWrite() {
    IoOutcome outcome = runCatchingConditions([] {
        startExecution(Direction::Writing);
        itemView.clear();
        for (std::size_t i = current.firstItem; i < collected.size(); ++i) {
            const ItemRef& r = collected[i];
            itemView.push_back({r.kind, r.length, collection.data() + r.offset});
        }
        if (current.listDirected) writeListDirected(*current.unit, itemView);
        else writeFormatted(*current.unit, current.program, itemView);
    });
    endWriteStatement();
    return outcome;
}

IoOutcome openUnit(std::int32_t unit, const OpenSpecifiers& specifiers, CatchSet catches) {
    if (!isUnitNumber(unit)) return err::BadUnit;
    startStatement(StatementKind::Open, unit, std::nullopt, true, catches);
    fileNameBuffer().clear();
    IoOutcome outcome = runCatchingConditions([&] { openUnitStatement(unit, specifiers); });
    finishStatement();
    return outcome;
}

IoOutcome closeUnit(std::int32_t unit, std::optional<std::string_view> status, CatchSet catches) {
    if (status && !keywordMatch(*status, "KEEP") && !keywordMatch(*status, "DELETE")) return err::BadStatus;
    startStatement(StatementKind::Close, unit, std::nullopt, true, catches);
    IoOutcome outcome = runCatchingConditions([&] {
        if (Unit* u = findUnit(unit, Direction::Writing)) fileNameBuffer() = u->name;
        closeUnitStatement(unit, status);
    });
    finishStatement();
    return outcome;
}

}  // namespace io

// The drivers of formatted READ and WRITE statements: pairing each item with
// its descriptor, passing positioning, and ending the records.
#include "io/format/formatted_transfer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "io/format/edit_state.h"
#include "io/format/input_field.h"
#include "io/format/output_editing.h"
#include "io/format/planned_read.h"
#include "io/format/transfer.h"
#include "io/records/record_reader.h"
#include "io/records/record_writer.h"
#include "io/value_text.h"

namespace io {

Transfer transfer;

namespace {

ItemClass classOf(ItemKind kind) {
    if (isInteger(kind)) return ItemClass::Integer;
    if (isLogical(kind)) return ItemClass::Logical;
    if (kind == ItemKind::Character) return ItemClass::Character;
    return ItemClass::Real;
}

// Whether the descriptor may edit an item of this kind; raises the error of
// the item's kind when not.
void checkPairing(StepKind descriptor, ItemKind kind, bool input) {
    switch (descriptor) {
    case StepKind::Z: case StepKind::O: case StepKind::B: case StepKind::A: return;
    case StepKind::Q: if (input) return; break;
    default: break;
    }
    if (kind == ItemKind::Character) raiseRunTimeError(err::CharacterPairing);
    if (isInteger(kind)) {
        if (descriptor != StepKind::I) raiseRunTimeError(err::IntegerPairing);
        return;
    }
    if (isLogical(kind)) {
        if (descriptor != StepKind::L) raiseRunTimeError(err::LogicalPairing);
        return;
    }
    switch (descriptor) {
    case StepKind::D: case StepKind::E: case StepKind::F: case StepKind::G:
    case StepKind::EN: case StepKind::ES:
        return;
    default:
        raiseRunTimeError(err::RealPairing);
    }
}


void startTransfer(Unit& unit, const FormatProgram& program, bool input) {
    transfer.unit = &unit;
    transfer.program = &program;
    resetEditState(transfer.edit, input, unit.blankAsZero);
}

bool nextDescriptor(bool itemWaiting, ItemClass itemClass) {
    return nextDataDescriptor(transfer.edit, *transfer.program, itemWaiting, itemClass, transfer);
}

// ---- READ -------------------------------------------------------------

// Passes pending positioning; it stops before the record's line end.
void skipPending(Transfer& t) {
    EditState& state = t.edit;
    if (state.pendingSpaces <= 0) return;
    state.recordCharCount += skipInRecord(*t.unit, state.pendingSpaces);
    state.pendingSpaces = 0;
}

void readElement(ItemKind kind, void* address, std::int32_t size) {
    if (!nextDescriptor(true, classOf(kind))) raisePairingError(kind);
    skipPending(transfer);
    try {
        checkPairing(transfer.edit.current.kind, kind, true);
    } catch (IoCondition& condition) {
        // The descriptor that does not fit the item is named in the format text.
        const FormatProgram& program = *transfer.program;
        condition.place = placeInFormat(program, program.steps[static_cast<std::size_t>(transfer.edit.nextStep - 1)]);
        throw;
    }
    readField(transfer, transfer.edit.current, kind, address, size);  // counts what it takes
}

// ---- WRITE ------------------------------------------------------------

// Places text at the cursor after the pending positions. Positions passed
// beyond the record's end become blanks; characters already placed there
// (after a backward move) stay. A record, like a value read, holds at most
// kMaxValueLength characters: a longer one is error 6700.
void placeText(Transfer& t, std::string_view text) {
    EditState& state = t.edit;
    std::string& record = t.record;
    const std::int64_t at = state.recordCharCount + state.pendingSpaces;
    const std::int64_t end = at + static_cast<std::int64_t>(text.size());
    if (end > static_cast<std::int64_t>(kMaxValueLength)) raiseRunTimeError(err::NoMemory);
    if (record.size() < static_cast<std::size_t>(end)) record.resize(static_cast<std::size_t>(end), ' ');
    if (!text.empty()) std::memcpy(record.data() + at, text.data(), text.size());
    state.recordCharCount = end;
    state.pendingSpaces = 0;
}

void flushRecord(Transfer& t, bool advance) {
    writeRecord(*t.unit, t.record, advance);
    t.record.clear();
}

void writeElement(ItemKind kind, const unsigned char* data, std::int32_t size) {
    if (!nextDescriptor(true, classOf(kind))) raisePairingError(kind);
    EditState& state = transfer.edit;
    checkPairing(state.current.kind, kind, false);
    const OutputField field = editOutputField(state.current, state, kind, data, size);
    state.pendingSpaces += field.width - static_cast<std::int64_t>(field.text.size());
    placeText(transfer, field.text);
}

}  // namespace

void onRecordEnd(Transfer& t) {
    if (t.edit.input) advanceRecord(*t.unit);
    else flushRecord(t, true);
}

void onLiteral(Transfer& t, std::string_view text) { placeText(t, text); }

// On output the cursor is recordCharCount, which the walker has already moved back.
void onMoveBack(Transfer& t, std::int64_t count) {
    if (t.edit.input) moveBack(*t.unit, count);
}

namespace {

// A READ walked through its format without a record: only the positions move.
struct Rehearsal {
    bool recordEnded = false;
};

void onRecordEnd(Rehearsal& r) { r.recordEnded = true; }
void onLiteral(Rehearsal&, std::string_view) {}
void onMoveBack(Rehearsal&, std::int64_t) {}

}  // namespace

std::int64_t lengthReadBy(const FormatProgram& program, std::span<const ItemKind> items) {
    EditState state;
    resetEditState(state, true, false);
    Rehearsal rehearsal;
    std::int64_t furthest = 0;
    for (const ItemKind kind : items) {
        if (!nextDataDescriptor(state, program, true, classOf(kind), rehearsal) || rehearsal.recordEnded) return -1;
        const Descriptor& field = state.current;
        // An A without a width takes the item's size.
        const std::int64_t width = field.kind == StepKind::Q                         ? 0
                                   : field.w > 0 || field.kind != StepKind::A ? field.w
                                                                              : itemSize(kind);
        state.recordCharCount += state.pendingSpaces + width;
        state.pendingSpaces = 0;
        furthest = std::max(furthest, state.recordCharCount);
    }
    nextDataDescriptor(state, program, false, ItemClass::Real, rehearsal);
    return rehearsal.recordEnded ? -1 : furthest;
}

void resetTransfer() {
    transfer = Transfer{};
    resetEditState(transfer.edit, true, false);
}

void startFormattedRead(Unit& unit, const FormatProgram& program) {
    // The edit state is set when the READ leaves its plan.
    transfer.unit = &unit;
    transfer.program = &program;
    transfer.readStart = readPosition(unit);
    startPlannedRead(transfer);
}

bool readFormattedItemOnPlan(ItemKind kind, void* address) { return readPlannedItem(transfer, kind, address); }

void readFormattedItem(ItemKind kind, void* address, std::int32_t length) {
    if (readPlannedItem(transfer, kind, address)) return;
    const bool wasOnPlan = transfer.ahead.onPlan;
    leavePlan(transfer);
    ++readPathCounts.general;
    if (isComplex(kind)) {
        const ItemKind part = complexPartKind(kind);
        const std::int32_t size = itemSize(part);
        readElement(part, address, size);
        readElement(part, static_cast<unsigned char*>(address) + size, size);
        return;
    }
    readElement(kind, address, elementSize(kind, length));
    // A field read the general way that took its whole width leaves the
    // statement where the plan would have: the READ goes on along it.
    if (wasOnPlan) rejoinPlan(transfer);
}

void endFormattedRead() {
    Unit& unit = *transfer.unit;
    if (endPlannedRead(transfer)) return;
    nextDescriptor(false, ItemClass::Real);
    if (!transfer.edit.noAdvanceSeen) {
        advanceRecord(unit);
        return;
    }
    skipPending(transfer);
    // A READ that ends where it began moves on, so that it never reads the
    // same record for ever.
    if (readPosition(unit) == transfer.readStart) advanceRecord(unit);
}

void writeFormatted(Unit& unit, const FormatProgram& program, std::span<const CollectedItem> items) {
    startTransfer(unit, program, false);
    transfer.record.clear();
    for (const CollectedItem& item : items) {
        if (isComplex(item.kind)) {
            const ItemKind part = complexPartKind(item.kind);
            const std::int32_t size = itemSize(part);
            writeElement(part, item.data, size);
            writeElement(part, item.data + size, size);
        } else {
            writeElement(item.kind, item.data, elementSize(item.kind, item.length));
        }
    }
    nextDescriptor(false, ItemClass::Real);
    // With no advance, passed positions stay part of the line.
    const EditState& state = transfer.edit;
    if (state.noAdvanceSeen && state.pendingSpaces > 0) placeText(transfer, {});
    flushRecord(transfer, !state.noAdvanceSeen);
}

}  // namespace io

// Finding a format's fields by walking it as a READ would, without a record:
// the walker's steps are taken for real, and a step that would act on the
// record (a record end or a literal) or raise an error ends the plan. A move
// back only moves the position, which the plan keeps.
#include "io/format/field_plan.h"

#include <algorithm>

#include "io/errors/run_time_error.h"

namespace io {

namespace {

// A transfer with no record: the walk stops at the first step that would act
// on one. A move back in the fetch of a field only moves the position, which
// the edit state tells; after the last field it is no plain end. (On input a record end does not count toward any limit, as it
// takes a record of the file: without a record, a format that ends records
// and nothing else would be walked for ever.)
struct Rehearsal {
    bool movesBack = true;  // a move back may be taken
};
struct RecordTouched {};

void onRecordEnd(Rehearsal&) { throw RecordTouched{}; }
void onLiteral(Rehearsal&, std::string_view) { throw RecordTouched{}; }
void onMoveBack(Rehearsal& rehearsal, std::int64_t) {
    if (!rehearsal.movesBack) throw RecordTouched{};
}

// Walks the steps as a fetch for an item (or after the last item) does;
// true when the walk met a step that acts on the record or an error, or
// found no descriptor for an item.
bool rehearseFetch(EditState& state, const FormatProgram& program, bool itemWaiting) {
    Rehearsal rehearsal{itemWaiting};
    try {
        // Only real items meet G on input, which edits them as F or E.
        return !nextDataDescriptor(state, program, itemWaiting, ItemClass::Real, rehearsal) && itemWaiting;
    } catch (const RecordTouched&) {
        return true;
    } catch (const IoCondition&) {
        return true;
    }
}

bool readsIntegers(StepKind kind) { return kind == StepKind::I; }

bool readsReals(StepKind kind) {
    switch (kind) {
    case StepKind::F: case StepKind::D: case StepKind::E: case StepKind::G: case StepKind::EN: case StepKind::ES:
        return true;
    default: return false;
    }
}

// The form the field's descriptor writes, where it has one: a field that
// begins `skip` positions after the one before it ends.
bool formOf(const Descriptor& descriptor, std::int64_t skip, std::int32_t k, FieldForm& form) {
    if (skip < 0 || skip + descriptor.w > 2 * kWindowSize) return false;
    const auto passed = static_cast<std::int32_t>(skip);
    switch (descriptor.kind) {
    case StepKind::I: return integerForm(passed, descriptor.w, form);
    case StepKind::F: return fixedPointForm(passed, descriptor.w, descriptor.d, k, form);
    case StepKind::E: case StepKind::D: case StepKind::EN: case StepKind::ES:
        return exponentForm(passed, descriptor.w, descriptor.d, descriptor.e, form);
    default: return false;
    }
}

}  // namespace

void planNextField(FieldPlan& plan, const FormatProgram& program) {
    EditState state = plan.next;
    const bool touchedRecord = rehearseFetch(state, program, true);
    const Descriptor& descriptor = state.current;
    const bool integer = readsIntegers(descriptor.kind);
    const std::int64_t start = state.recordCharCount + state.pendingSpaces;
    const std::int64_t end = start + descriptor.w;
    if (touchedRecord || (!integer && !readsReals(descriptor.kind)) || descriptor.w < 1 || end > kMaxPlannedBytes ||
        plan.fields.size() == kMaxPlannedFields) {
        plan.ended = true;
        return;
    }
    // The field begins this far after the one before it ends (or the READ's start).
    const std::int64_t skip = start - plan.next.recordCharCount;
    FieldForm form;
    if (!formOf(descriptor, skip, state.scaleFactor, form)) form = FieldForm{};  // the run ends here
    if (plan.run.fields == plan.forms.size()) extendRunForm(plan.run, form);
    appendFieldForm(plan.forms, form);
    state.recordCharCount = end;
    state.pendingSpaces = 0;
    addPlannedField(plan.table, static_cast<std::int32_t>(start), descriptor.w, descriptor.d, state.scaleFactor, integer,
                    state.blanksAreZeros);
    plan.fields.push_back(PlannedField{state, PlannedField::End::NotWalked});
    plan.next = state;
}

void preparePlan(FieldPlan& plan, const FormatProgram& program, bool blanksAreZeros) {
    if (plan.compilation == program.compilation && plan.blanksAreZeros == blanksAreZeros) return;
    plan.compilation = program.compilation;
    plan.blanksAreZeros = blanksAreZeros;
    plan.ended = false;
    plan.fields.clear();
    clearPlannedFields(plan.table);
    plan.forms.clear();
    plan.run = RunForm{};
    plan.rest = RunCheckRest{};
    clearPlannedFields(plan.pairTable);
    plan.nextRecordAt = 0;
    resetEditState(plan.next, true, blanksAreZeros);
}

const FieldTable& tableWithNextRecord(FieldPlan& plan, std::int32_t at) {
    const FieldTable& one = plan.table;
    FieldTable& pair = plan.pairTable;
    const std::size_t n = one.count;
    if (pair.count == 2 * n && plan.nextRecordAt == at) return pair;
    for (std::size_t i = 0; i < n; ++i) {
        for (const std::size_t to : {i, n + i}) {
            const std::int32_t shift = to == i ? 0 : at;
            pair.start[to] = one.start[i] + shift;
            pair.needed[to] = one.needed[i] + shift;
            pair.bits[to] = one.bits[i];
            pair.d[to] = one.d[i];
            pair.k[to] = one.k[i];
            pair.integer[to] = one.integer[i];
            pair.blanksAreZeros[to] = one.blanksAreZeros[i];
        }
    }
    pair.count = 2 * n;
    pair.extent = at + one.extent;
    plan.nextRecordAt = at;
    return pair;
}

bool endsPlainly(PlannedField& field, const FormatProgram& program) {
    if (field.end == PlannedField::End::NotWalked) {
        EditState state = field.after;
        const bool plain = !rehearseFetch(state, program, false) && !state.noAdvanceSeen;
        field.end = plain ? PlannedField::End::Plain : PlannedField::End::Other;
    }
    return field.end == PlannedField::End::Plain;
}

}  // namespace io

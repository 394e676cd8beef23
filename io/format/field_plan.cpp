// Finding a format's fields by walking it as a READ would, without a record:
// the walker's steps are taken for real, and a step that would act on the
// record (a record end, a literal, a move back) or raise an error ends the plan.
#include "io/format/field_plan.h"

#include "io/errors/run_time_error.h"
#include "io/number/scan_window.h"

namespace io {

namespace {

// A transfer with no record: the walk stops at the first step that would act
// on one. (On input a record end does not count toward any limit, as it
// takes a record of the file: without a record, a format that ends records
// and nothing else would be walked for ever.)
struct Rehearsal {};
struct RecordTouched {};

void onRecordEnd(Rehearsal&) { throw RecordTouched{}; }
void onLiteral(Rehearsal&, std::string_view) { throw RecordTouched{}; }
void onMoveBack(Rehearsal&, std::int64_t) { throw RecordTouched{}; }

// Walks the steps as a fetch for an item (or after the last item) does;
// true when the walk met a step that acts on the record or an error, or
// found no descriptor for an item.
bool rehearseFetch(EditState& state, const FormatProgram& program, bool itemWaiting) {
    Rehearsal rehearsal;
    try {
        // G would edit by the class of the item, which a rehearsal does not know.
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
    case StepKind::F: case StepKind::D: case StepKind::E: case StepKind::EN: case StepKind::ES: return true;
    default: return false;
    }
}

// The form the field's descriptor writes, where it has one.
bool formOf(const Descriptor& descriptor, const PlannedField& field, FieldForm& form) {
    switch (descriptor.kind) {
    case StepKind::I: return integerForm(field.skip, field.w, form);
    case StepKind::F: return fixedPointForm(field.skip, field.w, field.d, field.k, form);
    case StepKind::E: case StepKind::D: case StepKind::EN: case StepKind::ES:
        return exponentForm(field.skip, field.w, field.d, descriptor.e, form);
    default: return false;
    }
}

}  // namespace

void planNextField(FieldPlan& plan, const FormatProgram& program) {
    EditState state = plan.next;
    const bool touchedRecord = rehearseFetch(state, program, true);
    const Descriptor& descriptor = state.current;
    const bool integer = readsIntegers(descriptor.kind);
    const std::int64_t skip = state.pendingSpaces;
    if (touchedRecord || (!integer && !readsReals(descriptor.kind)) || skip + descriptor.w > 2 * kWindowSize ||
        plan.fields.size() == kMaxPlannedFields) {
        plan.ended = true;
        return;
    }
    state.recordCharCount += skip + descriptor.w;
    state.pendingSpaces = 0;
    PlannedField field;
    field.integer = integer;
    field.skip = static_cast<std::int32_t>(skip);
    field.w = descriptor.w;
    field.d = descriptor.d;
    field.k = state.scaleFactor;
    field.width = field.skip + field.w;
    field.blanksAreZeros = state.blanksAreZeros;
    FieldForm form;
    field.hasForm = formOf(descriptor, field, form);
    if (!field.hasForm) form = FieldForm{};  // a run of fields in their forms ends here
    field.after = state;
    if (plan.run.fields == plan.forms.size()) extendRunForm(plan.run, form);
    plan.fields.push_back(field);
    plan.forms.push_back(form);
    plan.next = state;
}

void preparePlan(FieldPlan& plan, const FormatProgram& program, bool blanksAreZeros) {
    if (plan.compilation == program.compilation && plan.blanksAreZeros == blanksAreZeros) return;
    plan.compilation = program.compilation;
    plan.blanksAreZeros = blanksAreZeros;
    plan.ended = false;
    plan.fields.clear();
    plan.forms.clear();
    plan.run = RunForm{};
    resetEditState(plan.next, true, blanksAreZeros);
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

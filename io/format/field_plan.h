// The plan of a format's fields: where the first pass through a compiled
// format puts each item's field, as long as that does not depend on the
// record. A READ of records in the usual shape takes its items along the
// plan, straight from the record to their values, without walking the format
// for each item; whatever leaves the plan goes on the general way from the
// very edit state the general way would have reached.
#pragma once

#include <cstdint>
#include <vector>

#include "io/format/edit_state.h"
#include "io/format/format_program.h"
#include "io/number/field_scan.h"
#include "io/number/scan_field_form.h"
#include "io/number/kernels/scan_run_form.h"

namespace io {

struct PlannedField {
    EditState after;  // the edit state once the field is taken whole
    enum class End : std::uint8_t { NotWalked, Plain, Other };
    End end = End::NotWalked;  // what ending the READ after this field does
};

// The records of a file that another program wrote its own way fail the
// whole-record check one after another, each at the cost of a check. After
// each failure in a row the check rests, for twice as many records as
// before (1, 2, 4, ... up to kMostRecordsRested), which the field scanner
// takes alone; a record the check finds in form ends the row.
struct RunCheckRest {
    static constexpr std::uint32_t kMostRecordsRested = 64;
    std::uint32_t left = 0;    // records to leave before the check is tried again
    std::uint32_t length = 1;  // the next rest's
};

// A record the check is not tried on counts toward the rest.
inline void noteRunNotChecked(RunCheckRest& rest) {
    if (rest.left > 0) --rest.left;
}

// Whether the check is tried on this record (false counts a record rested).
inline bool checkRunNow(RunCheckRest& rest) {
    if (rest.left == 0) return true;
    noteRunNotChecked(rest);
    return false;
}

// After the check was tried on a record.
inline void noteRunChecked(RunCheckRest& rest, bool inForm) {
    if (inForm) {
        rest.length = 1;
    } else {
        rest.left = rest.length;
        if (rest.length < RunCheckRest::kMostRecordsRested) rest.length *= 2;
    }
}

// Fields of the plan are found one at a time, when a READ first needs them,
// so that finding them never walks further than a READ does. The plan ends
// at the first field whose place or editing depends on more than the format:
// at a record end, a literal, a descriptor that reads no number, or a field
// that reaches beyond kMaxPlannedBytes from the READ's start. Positions
// passed, tabs either way, scale factors, blank modes and groups are walked.
struct FieldPlan {
    std::uint64_t compilation = 0;  // the program it is for
    bool blanksAreZeros = false;    // the unit's blank mode it starts from
    bool ended = false;             // no more fields can be planned
    EditState next;                 // the edit state after the last planned field
    std::vector<PlannedField> fields;
    FieldTable table;               // field i's place and rules, from the READ's start
    // Where the fields follow one another from the READ's start on in the
    // forms their descriptors write, a record in those forms is checked
    // whole.
    std::vector<FieldForm> forms;  // field i's form (not isForm where it has none)
    RunForm run;                   // the run of fields in their forms from the first on
    RunCheckRest rest;             // the records the whole-record check leaves to the scanner
    // The table twice over, the second time for the record after the READ's,
    // `nextRecordAt` bytes after its start, which is scanned with it
    // (tableWithNextRecord).
    FieldTable pairTable;
    std::int32_t nextRecordAt = 0;
};

// Starts the plan anew unless it already serves this program and blank mode.
void preparePlan(FieldPlan& plan, const FormatProgram& program, bool blanksAreZeros);

// Plans the field after the last one, or ends the plan.
void planNextField(FieldPlan& plan, const FormatProgram& program);

// Whether the whole-record check of the plan's run pays: where the run holds
// half the planned fields or fewer (a layout with fields in no form of their
// own, as G), the scanner takes nearly as many steps after the check as
// without it, and the check is not tried.
inline bool runCheckPays(const FieldPlan& plan) { return plan.run.fields > 0 && 2 * plan.run.fields > plan.table.count; }

// Field `index` of the plan, planned now if it is the next one; null where
// the plan has ended.
inline const PlannedField* plannedField(FieldPlan& plan, const FormatProgram& program, std::size_t index) {
    if (index == plan.fields.size() && !plan.ended) planNextField(plan, program);
    return index < plan.fields.size() ? &plan.fields[index] : nullptr;
}

// The plan's table followed by its fields in the record that begins `at`
// bytes after the READ's start.
const FieldTable& tableWithNextRecord(FieldPlan& plan, std::int32_t at);

// Whether a READ that ends after the field does nothing more than move to the
// next record (no record end, move back, $ or fault on the way).
bool endsPlainly(PlannedField& field, const FormatProgram& program);

}  // namespace io

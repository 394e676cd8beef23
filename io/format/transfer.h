// The formatted statement in progress: what its driver, the format walker and
// the field editors share. One statement executes at a time, so the layer
// keeps one, reset when a formatted READ or WRITE starts executing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io/format/edit_state.h"
#include "io/format/field_plan.h"
#include "io/format/format_program.h"
#include "io/format/read_ahead.h"
#include "io/units/unit.h"

namespace io {

struct Transfer {
    Unit* unit = nullptr;
    const FormatProgram* program = nullptr;
    EditState edit;              // position, modes and descriptor; edit.input is the direction
    std::int64_t readStart = 0;  // READ: where it began in the file
    std::string record;          // WRITE: the record being built; edit.recordCharCount is its cursor
    // READ: the plan of the program's fields, and the READ's place along it.
    // While ahead.onPlan, `edit` is not kept up to date: the plan holds it.
    FieldPlan plan;
    ReadAhead ahead;
};

// The formatted statement in progress (one at a time).
extern Transfer transfer;

// The actions of the control steps that the walker passes on its way.
void onRecordEnd(Transfer& transfer);
void onLiteral(Transfer& transfer, std::string_view text);
void onMoveBack(Transfer& transfer, std::int64_t count);

}  // namespace io

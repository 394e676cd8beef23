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
#include "io/units/unit.h"

namespace io {

inline constexpr std::size_t kFieldsAhead = 64;  // read ahead at a time

struct Transfer {
    Unit* unit = nullptr;
    const FormatProgram* program = nullptr;
    EditState edit;              // position, modes and descriptor; edit.input is the direction
    std::int64_t readStart = 0;  // READ: where it began in the file
    std::string record;          // WRITE: the record being built; edit.recordCharCount is its cursor
    // READ: the plan of the program's fields; while `onPlan`, `edit` is not
    // kept up to date: the plan holds it. The items taken along it and the
    // fields read ahead are itemsAhead's: fields itemsAhead.next..end - 1
    // were read ahead, in one pass over a run of fields in the forms F, E and
    // I editing write (kinds kNotRead where a field was not). An item taken
    // from them leaves the unit's position where it was; the first
    // `syncedItems` items are taken from the record.
    FieldPlan plan;
    bool onPlan = false;
    std::size_t syncedItems = 0;
};

// The actions of the control steps that the walker passes on its way.
void onRecordEnd(Transfer& transfer);
void onLiteral(Transfer& transfer, std::string_view text);
void onMoveBack(Transfer& transfer, std::int64_t count);

}  // namespace io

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
    // READ: the items taken along the plan of the program's fields; while
    // `onPlan`, `edit` is not kept up to date: the plan holds it.
    FieldPlan plan;
    bool onPlan = false;
    std::size_t plannedItems = 0;
    // Fields plannedItems.. aheadEnd - 1 were read ahead, in one pass over a
    // run of fields in the forms F, E and I editing write: aheadKinds[i] is
    // the kind of item field i serves (Real4 or Integer4), or kNotRead.
    // An item taken from them leaves the unit's position where it was; the
    // first `syncedItems` items are taken from the record.
    std::size_t aheadEnd = 0;
    std::size_t syncedItems = 0;
    std::uint32_t aheadValues[kMaxPlannedFields];  // the item's bytes
    std::uint8_t aheadKinds[kMaxPlannedFields];
};

// The actions of the control steps that the walker passes on its way.
void onRecordEnd(Transfer& transfer);
void onLiteral(Transfer& transfer, std::string_view text);
void onMoveBack(Transfer& transfer, std::int64_t count);

}  // namespace io

// The drivers of formatted READ and WRITE statements.
#pragma once

#include <cstdint>
#include <span>

#include "io/format/format_program.h"
#include "io/format/planned_read.h"
#include "io/format/transfer.h"
#include "io/types.h"
#include "io/units/unit.h"

namespace io {

// READ: the first call starts the transfer on the unit; then one call per
// item (`length` is a character item's length), then the end.
void startFormattedRead(Unit& unit, const FormatProgram& program);
void readFormattedItem(ItemKind kind, void* address, std::int32_t length);
// The item taken along the plan of the format's fields, when it can be: true
// with the item stored. False, with nothing taken and nothing raised, when it
// takes the general way of readFormattedItem.
bool readFormattedItemOnPlan(ItemKind kind, void* address);

void endFormattedRead();

// WRITE: edits the values and writes the record or records to the unit.
void writeFormatted(Unit& unit, const FormatProgram& program, std::span<const CollectedItem> items);

// How many positions of its record a READ of `items` takes with `program`
// (the position after its last field, or a position that the format passes
// after it): the length its records are meant to have. -1 when the READ
// reads more than one record or its items outrun the format's descriptors.
// Raises the errors of the format's faults.
std::int64_t lengthReadBy(const FormatProgram& program, std::span<const ItemKind> items);

// Forgets the transfer in progress (start-up and tests).
void resetTransfer();

}  // namespace io

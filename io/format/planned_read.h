// A formatted READ that takes its items along the plan of the format's
// fields: each item whose field is in the usual shape goes straight from the
// record view to its value. An item that the plan cannot take leaves it, and
// the general way goes on from the edit state the plan left.
#pragma once

#include <cstring>

#include "io/format/transfer.h"
#include "io/types.h"

namespace io {

// The READ begins on its plan; the edit state is set when it leaves it.
void startPlannedRead(Transfer& transfer);

// With planning off, every READ takes the general way, item by item: the
// tests and the fuzz targets read the same files both ways and compare.
// It is on unless turned off.
void setPlanning(bool on);

// Takes the item along the plan: true with the item stored. False, with
// nothing taken and nothing raised, when the item takes the general way.
bool readPlannedItem(Transfer& transfer, ItemKind kind, void* address);

// Leaves the plan: the edit state becomes the one after the items taken.
void leavePlan(Transfer& transfer);

// After an item that left the plan was read the general way: takes the plan
// up again when the general way left the edit state where the plan has it
// after that item's field (the field was taken whole).
void rejoinPlan(Transfer& transfer);

// Ends the READ when it ends plainly after its planned items (it then only
// moves to the next record): true when it did.
bool endPlannedRead(Transfer& transfer);

// How formatted READs were served, for the tests, which would pass too if a
// fast way always declined: the fields of the runs that a check of a whole
// record took, the fields read ahead one at a time in their forms, the items
// read along the plan from their field alone, and the items read the general
// way.
struct ReadPathCounts {
    std::uint64_t wholeRecord = 0;
    std::uint64_t oneByOne = 0;
    std::uint64_t itemByItem = 0;
    std::uint64_t general = 0;
};
extern ReadPathCounts readPathCounts;

}  // namespace io

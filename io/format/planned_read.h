// A formatted READ that takes its items along the plan of the format's
// fields: at its first item, the record's bytes are classed once and every
// planned field is scanned from the classes; each item then takes its value
// in line. An item that the plan cannot serve leaves it, and the general way
// goes on from the edit state the plan left.
#pragma once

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

// How the items of formatted READs were served, for the tests, which would
// pass too if a fast way always declined: fields of records checked whole
// in their forms, fields taken by the field scanner, fields it declined,
// and items read the general way; the records the whole-record check was
// tried on, those whose values were scanned with the record before, and the
// pairs of records scanned without a search for their line ends.
struct ReadPathCounts {
    std::uint64_t inForm = 0;
    std::uint64_t scanned = 0;
    std::uint64_t declined = 0;
    std::uint64_t general = 0;
    std::uint64_t recordsChecked = 0;
    std::uint64_t recordsScannedBefore = 0;
    std::uint64_t pairsEndingWithFields = 0;
};
extern ReadPathCounts readPathCounts;

}  // namespace io

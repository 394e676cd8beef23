// Input field editing: taking one item's field from the current record.
#pragma once

#include <cstdint>

#include "io/format/transfer.h"
#include "io/types.h"

namespace io {

// Reads the field of `descriptor` from the transfer's current record into
// the item (one element; a complex part is passed as its real kind), taking
// its characters through the record reader's view and counting them in the
// edit state. `size` is the item's size in bytes (the length for a character
// item). The caller has checked that the descriptor may edit the item and has
// passed the pending positioning.
void readField(Transfer& transfer, const Descriptor& descriptor, ItemKind kind, void* address,
               std::int32_t size);

// Raises the error of an item that meets a descriptor it cannot take:
// 6205 character, 6207 integer, 6208 logical, 6206 real or complex.
[[noreturn]] void raisePairingError(ItemKind kind);

}  // namespace io

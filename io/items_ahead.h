// The values a formatted READ has read ahead for its next items. readItem
// takes such a value in line, as a character is taken from a stream's
// buffer; every other item takes the call into the layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/types.h"

namespace io {

inline constexpr std::size_t kMaxPlannedFields = 1024;  // the items of a READ the plan of its fields serves

// Outside an executing formatted READ on its plan, none (next >= end).
struct ItemsAhead {
    std::size_t next = 0;  // the READ's next item
    std::size_t end = 0;   // items next..end-1 were read ahead
    std::uint8_t kinds[kMaxPlannedFields];    // the item kind each value is for (Real4, Integer4), or none
    std::uint32_t values[kMaxPlannedFields];  // the item's bytes
};

extern ItemsAhead itemsAhead;

// The item, when its value was read ahead for an item of its kind: true
// with the item stored. Only 4-byte reals and integers are read ahead.
inline bool takeItemAhead(ItemKind kind, void* address) {
    if (kind != ItemKind::Real4 && kind != ItemKind::Integer4) return false;
    ItemsAhead& ahead = itemsAhead;
    const std::size_t i = ahead.next;
    if (i >= ahead.end || ahead.kinds[i] != static_cast<std::uint8_t>(kind)) return false;
    std::memcpy(address, &ahead.values[i], sizeof ahead.values[i]);
    ahead.next = i + 1;
    return true;
}

}  // namespace io

// A formatted READ's place along the plan of its format's fields, and the
// values it has scanned ahead for its next items. readItem takes such a
// value in line, as a character is taken from a stream's buffer; every other
// item takes the call into the layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/format/field_plan.h"
#include "io/types.h"

namespace io {

struct Unit;

// The record after a READ's own, scanned with it: its values wait in
// entries count..2 count - 1 of the READ's `values` and `kinds` for the next
// READ, which takes them if it starts at `at`, at file offset `offset`, of
// the same unit with the same plan. Any other scan, and every statement but
// a formatted READ, forgets them.
struct ScannedNextRecord {
    const Unit* unit = nullptr;  // none scanned
    const unsigned char* at = nullptr;
    std::int64_t offset = 0;
    std::uint64_t compilation = 0;  // the plan's
    bool blanksAreZeros = false;
    std::size_t count = 0;     // its fields
    std::size_t declined = 0;  // those the scanner declined
};

// One record, owned by the formatted transfer; resetReadAhead is its one
// reset, wherever a statement starts, ends or meets a condition. It keeps
// the next record's values (forgetNextRecord).
struct ReadAhead {
    // `next` lies between fields that an item taken ahead does not read: a
    // compiler that loaded it with a neighbour in one wide load would load
    // the `next` just stored, item after item, at a stall each.
    std::size_t end = 0;      // items next..end - 1 are taken from `values`; none off the plan
    std::size_t scanned = 0;  // fields 0..scanned - 1 of the record were scanned
    std::size_t next = 0;     // the READ's next item
    std::size_t synced = 0;   // the unit stands after field synced - 1 (at the READ's start for 0)
    bool onPlan = false;      // the READ goes along its plan, which holds its edit state
    // With room for the scanner's last step.
    std::uint8_t kinds[kMaxPlannedFields + kScanLanes];    // the item kind each value is for, or kNotScanned
    std::uint32_t values[kMaxPlannedFields + kScanLanes];  // the item's bytes
    ScannedNextRecord nextRecord;
};

inline void resetReadAhead(ReadAhead& ahead) {
    ahead.onPlan = false;
    ahead.next = ahead.end = ahead.scanned = ahead.synced = 0;
}

inline void forgetNextRecord(ReadAhead& ahead) { ahead.nextRecord = ScannedNextRecord{}; }

// The item, when its value was scanned ahead for an item of its kind: true
// with the item stored. Only 4-byte reals and integers are scanned ahead.
inline bool takeItemAhead(ReadAhead& ahead, ItemKind kind, void* address) {
    if (kind != ItemKind::Real4 && kind != ItemKind::Integer4) return false;
    const std::size_t i = ahead.next;
    if (i >= ahead.end || ahead.kinds[i] != static_cast<std::uint8_t>(kind)) return false;
    std::memcpy(address, &ahead.values[i], sizeof ahead.values[i]);
    ahead.next = i + 1;
    return true;
}

}  // namespace io

#include "ketlap/class_index.h"

#include <algorithm>

namespace ketlap {

Total totalOfClass(std::int32_t classCode) {
    switch (classCode) {
    case 1: return Class1;
    case 2: return Class2;
    case 3: return Class3;
    case 0: case 4: return Class0Or4;
    default: return kTotalCount;
    }
}

namespace {

// Fibonacci hashing: the identifier times 2^32 / golden ratio, whose high
// bits spread neighbouring and strided identifiers alike.
std::uint32_t slotOf(std::int32_t identifier, std::uint32_t mask) {
    return (static_cast<std::uint32_t>(identifier) * 0x9E3779B9u >> 8) & mask;
}

// The slot of the identifier, or the empty slot where it would go.
ClassIndex::Slot& slotFor(ClassIndex& index, std::int32_t identifier) {
    std::uint32_t s = slotOf(identifier, index.mask);
    while (index.slots[s].count != 0 && index.slots[s].identifier != identifier) s = (s + 1) & index.mask;
    return index.slots[s];
}

// A number of 24 bits in a slot's `near`: while the index is built, how many
// totals the identifier has; in a spilled slot, its entry of `spilled`.
std::uint32_t nearNumber(const ClassIndex::Slot& slot) {
    return slot.near[0] | std::uint32_t{slot.near[1]} << 8 | std::uint32_t{slot.near[2]} << 16;
}

void setNearNumber(ClassIndex::Slot& slot, std::uint32_t number) {
    for (std::uint32_t k = 0; k < ClassIndex::kNearTotals; ++k) slot.near[k] = static_cast<std::uint8_t>(number >> (8 * k));
}

// A near total not yet filled in.
constexpr std::uint8_t kUnfilled = kTotalCount;

}  // namespace

void buildClassIndex(ClassIndex& index, std::span<const std::int32_t> identifiers,
                     std::span<const std::int32_t> classCodes) {
    index.totals.clear();
    index.spilled.clear();
    std::size_t size = 16;
    while (size < 2 * identifiers.size()) size *= 2;
    index.slots.assign(size, ClassIndex::Slot{});
    index.mask = static_cast<std::uint32_t>(size - 1);

    // Three passes, none of which sorts: each identifier with totals takes
    // a slot and counts them; the identifiers with more than kNearTotals get
    // their room in `totals`; every entry fills in its total, in table order.
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
        if (totalOfClass(classCodes[i]) == kTotalCount) continue;
        ClassIndex::Slot& slot = slotFor(index, identifiers[i]);
        slot.identifier = identifiers[i];
        slot.count = 1;  // taken; the count of its totals is in `near` (below 2^24: one per entry)
        setNearNumber(slot, nearNumber(slot) + 1);
    }
    for (ClassIndex::Slot& slot : index.slots) {
        if (slot.count == 0) continue;
        const std::uint32_t count = nearNumber(slot);
        if (count <= ClassIndex::kNearTotals) {
            slot.count = static_cast<std::uint8_t>(count);
            std::fill_n(slot.near, ClassIndex::kNearTotals, kUnfilled);
        } else {
            setNearNumber(slot, static_cast<std::uint32_t>(index.spilled.size()));
            index.spilled.push_back({static_cast<std::uint32_t>(index.totals.size()), 0});
            index.totals.resize(index.totals.size() + count);
            slot.count = ClassIndex::kSpilled;
        }
    }
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
        const Total total = totalOfClass(classCodes[i]);
        if (total == kTotalCount) continue;
        ClassIndex::Slot& slot = slotFor(index, identifiers[i]);
        if (slot.count != ClassIndex::kSpilled) {
            *std::find(slot.near, slot.near + slot.count, kUnfilled) = total;
        } else {
            ClassIndex::Spilled& spilled = index.spilled[nearNumber(slot)];
            index.totals[spilled.first + spilled.count++] = total;
        }
    }
}

void prefetchSlot(const ClassIndex& index, std::int32_t identifier) {
    if (!index.slots.empty()) __builtin_prefetch(&index.slots[slotOf(identifier, index.mask)]);
}

std::span<const std::uint8_t> totalsOf(const ClassIndex& index, std::int32_t identifier) {
    if (index.slots.empty()) return {};
    for (std::uint32_t s = slotOf(identifier, index.mask);; s = (s + 1) & index.mask) {
        const ClassIndex::Slot& slot = index.slots[s];
        if (slot.count == 0) return {};
        if (slot.identifier != identifier) continue;
        if (slot.count != ClassIndex::kSpilled) return {slot.near, slot.count};
        const ClassIndex::Spilled& spilled = index.spilled[nearNumber(slot)];
        return {index.totals.data() + spilled.first, spilled.count};
    }
}

}  // namespace ketlap

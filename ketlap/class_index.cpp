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

void insert(ClassIndex& index, std::int32_t identifier, std::uint32_t first, std::uint32_t count) {
    std::uint32_t s = slotOf(identifier, index.mask);
    while (index.slots[s].count != 0) s = (s + 1) & index.mask;
    ClassIndex::Slot& slot = index.slots[s];
    slot.identifier = identifier;
    if (count <= ClassIndex::kNearTotals) {
        slot.count = static_cast<std::uint8_t>(count);
        std::copy_n(index.totals.data() + first, count, slot.near);
        return;
    }
    const auto entry = static_cast<std::uint32_t>(index.spilled.size());  // below 2^24: one per identifier
    index.spilled.push_back({first, count});
    slot.count = ClassIndex::kSpilled;
    for (std::uint32_t k = 0; k < ClassIndex::kNearTotals; ++k) {
        slot.near[k] = static_cast<std::uint8_t>(entry >> (8 * k));
    }
}

}  // namespace

void buildClassIndex(ClassIndex& index, std::span<const std::int32_t> identifiers,
                     std::span<const std::int32_t> classCodes) {
    auto& totals = index.totals;
    totals.clear();
    index.spilled.clear();
    std::size_t size = 16;
    while (size < 2 * identifiers.size()) size *= 2;
    index.slots.assign(size, ClassIndex::Slot{});
    index.mask = static_cast<std::uint32_t>(size - 1);

    // The entries in the order of their identifiers, and of the table among
    // equal ones: each key holds the identifier, its sign flipped to sort
    // unsigned, above the entry's place.
    std::vector<std::uint64_t> order(identifiers.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = std::uint64_t{static_cast<std::uint32_t>(identifiers[i]) ^ 0x80000000u} << 32 | i;
    }
    std::sort(order.begin(), order.end());
    const auto entryOf = [&](std::size_t i) { return static_cast<std::uint32_t>(order[i]); };
    for (std::size_t i = 0; i < order.size();) {
        const std::int32_t id = identifiers[entryOf(i)];
        const auto first = static_cast<std::uint32_t>(totals.size());
        for (; i < order.size() && identifiers[entryOf(i)] == id; ++i) {
            const Total t = totalOfClass(classCodes[entryOf(i)]);
            if (t != kTotalCount) totals.push_back(t);
        }
        const auto count = static_cast<std::uint32_t>(totals.size()) - first;
        if (count > 0) insert(index, id, first, count);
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
        const ClassIndex::Spilled& spilled =
            index.spilled[slot.near[0] | std::uint32_t{slot.near[1]} << 8 | std::uint32_t{slot.near[2]} << 16];
        return {index.totals.data() + spilled.first, spilled.count};
    }
}

}  // namespace ketlap

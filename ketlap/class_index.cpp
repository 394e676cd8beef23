#include "ketlap/class_index.h"

#include <algorithm>
#include <numeric>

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
    slot.count = count;
    slot.first = first;
    if (count <= ClassIndex::kNearTotals) std::copy_n(index.totals.data() + first, count, slot.near);
}

}  // namespace

void buildClassIndex(ClassIndex& index, std::span<const std::int32_t> identifiers,
                     std::span<const std::int32_t> classCodes) {
    auto& totals = index.totals;
    totals.clear();
    std::size_t size = 16;
    while (size < 2 * identifiers.size()) size *= 2;
    index.slots.assign(size, ClassIndex::Slot{});
    index.mask = static_cast<std::uint32_t>(size - 1);

    std::vector<std::uint32_t> order(identifiers.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return identifiers[a] < identifiers[b]; });
    for (std::size_t i = 0; i < order.size();) {
        const std::int32_t id = identifiers[order[i]];
        const auto first = static_cast<std::uint32_t>(totals.size());
        for (; i < order.size() && identifiers[order[i]] == id; ++i) {
            const Total t = totalOfClass(classCodes[order[i]]);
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
        if (slot.identifier == identifier) {
            return {slot.count <= ClassIndex::kNearTotals ? slot.near : index.totals.data() + slot.first, slot.count};
        }
    }
}

}  // namespace ketlap

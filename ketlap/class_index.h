// The class table and its index from identifier to entries.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ketlap {

inline constexpr std::int32_t kClassTableCapacity = 50000;

// The four totals, in output order.
enum Total : std::uint8_t { Class1, Class2, Class3, Class0Or4, kTotalCount };

// For every identifier, the totals its entries add to, in table order (an
// entry whose class code has no total is left out). Matching a record costs
// one lookup in a flat open-addressing table (one cache line, as a rule),
// whatever the size of the class table, and the additions happen in the same
// order as a scan of the whole table would make them.
struct ClassIndex {
    // An identifier's totals lie in its slot when there are few of them; a
    // slot takes 8 bytes, so that the table stays in the cache as far as it can.
    static constexpr std::uint8_t kNearTotals = 3;
    static constexpr std::uint8_t kSpilled = 0xFF;  // more totals: `near` holds their entry of `spilled`
    struct Slot {
        std::int32_t identifier = 0;
        std::uint8_t count = 0;                // 0: an empty slot; kSpilled
        std::uint8_t near[kNearTotals] = {};  // its totals, when at most kNearTotals
    };
    struct Spilled {
        std::uint32_t first;  // its first total in `totals`
        std::uint32_t count;
    };
    std::vector<Slot> slots;  // a power of two, at least twice the identifiers
    std::uint32_t mask = 0;   // slots.size() - 1
    std::vector<std::uint8_t> totals;  // the Total values of spilled identifiers, grouped by identifier
    std::vector<Spilled> spilled;
};

void buildClassIndex(ClassIndex& index, std::span<const std::int32_t> identifiers,
                     std::span<const std::int32_t> classCodes);
std::span<const std::uint8_t> totalsOf(const ClassIndex& index, std::int32_t identifier);

// Starts loading the slot where totalsOf(identifier) looks first, so that
// the lookup finds it in the cache when the record has been read.
void prefetchSlot(const ClassIndex& index, std::int32_t identifier);

// The total a class code adds to, or kTotalCount for none.
Total totalOfClass(std::int32_t classCode);

}  // namespace ketlap

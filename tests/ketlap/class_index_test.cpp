/*
 * Tests ClassIndex by building it from parallel tables of identifiers and class codes and asking
 * totalsOf for the totals recorded under one identifier. The expected list for an identifier holds
 * totalOfClass of each matching entry's code in table order, with entries whose code maps to
 * kTotalCount left out. Hand-written lists, a seeded pseudo-random table and crowded identifier
 * patterns are each checked, the last two against a linear scan.
 */
#include "ketlap/class_index.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using namespace ketlap;

// Copies the span from totalsOf into a vector so results compare with EXPECT_EQ and print on
// failure.
std::vector<std::uint8_t> totalsFor(const ClassIndex& index, std::int32_t id) {
    auto span = totalsOf(index, id);
    return {span.begin(), span.end()};
}

TEST(ClassIndex, EveryMatchingEntryAddsOnceInTableOrder) {
    // Identifier 7 sits at positions 0, 2 and 10 with codes 3, 1 and 0, so its totals come in that
    // order; codes 0 and 4 share Class0Or4, while 5, 7 and -1 add nothing.
    const std::int32_t ids[] = {7, 8, 7, 9, 8, 10, 11, 12, 13, 14, 7};
    const std::int32_t codes[] = {3, 2, 1, 5, 2, 0, 4, -1, 7, 1, 0};
    ClassIndex index;
    buildClassIndex(index, ids, codes);
    EXPECT_EQ(totalsFor(index, 7), (std::vector<std::uint8_t>{Class3, Class1, Class0Or4}));
    EXPECT_EQ(totalsFor(index, 8), (std::vector<std::uint8_t>{Class2, Class2}));
    EXPECT_TRUE(totalsFor(index, 9).empty());   // code 5 has no total
    EXPECT_EQ(totalsFor(index, 10), (std::vector<std::uint8_t>{Class0Or4}));
    EXPECT_EQ(totalsFor(index, 11), (std::vector<std::uint8_t>{Class0Or4}));
    EXPECT_TRUE(totalsFor(index, 12).empty());  // -1
    EXPECT_TRUE(totalsFor(index, 13).empty());  // 7
    EXPECT_EQ(totalsFor(index, 14), (std::vector<std::uint8_t>{Class1}));
    EXPECT_TRUE(totalsFor(index, 99).empty());  // unmatched identifier
}

// Every identifier asked for, and its neighbours, gets what a scan of the
// whole table finds.
void expectLinearScanAgrees(const std::vector<std::int32_t>& ids, const std::vector<std::int32_t>& codes) {
    ClassIndex index;
    buildClassIndex(index, ids, codes);
    // Each identifier's neighbours one below and one above are also asked for, skipping the step
    // that would overflow at INT32_MIN or INT32_MAX; a neighbour absent from the table must find
    // nothing.
    std::vector<std::int32_t> asked = ids;
    for (std::int32_t id : ids) {
        if (id > INT32_MIN) asked.push_back(id - 1);
        if (id < INT32_MAX) asked.push_back(id + 1);
    }
    int failures = 0;
    for (std::int32_t id : asked) {
        std::vector<std::uint8_t> scan;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            if (ids[k] == id && totalOfClass(codes[k]) != kTotalCount) scan.push_back(totalOfClass(codes[k]));
        }
        // Failures are counted but only the first ten are reported, so a broken index on a large
        // table does not flood the output.
        if (totalsFor(index, id) != scan && ++failures <= 10) ADD_FAILURE() << "identifier " << id;
    }
}

TEST(ClassIndex, AgreesWithALinearScanOnALargeTable) {
    std::vector<std::int32_t> ids, codes;
    std::uint32_t seed = 12345;
    for (int k = 0; k < 50000; ++k) {
        // A fixed seed makes the 50000 entries the same on every run; the top 12 bits less 2000
        // give identifiers from -2000 to 2095, and codes run from -2 to 6, so some have a total
        // and some do not.
        seed = seed * 1103515245u + 12345u;
        ids.push_back(static_cast<std::int32_t>(seed >> 20) - 2000);
        codes.push_back(static_cast<std::int32_t>((seed >> 8) % 9) - 2);
    }
    ClassIndex index;
    buildClassIndex(index, ids, codes);
    // Asking from -2100 to 2199 in steps of 7 also covers identifiers below and above the
    // generated range.
    for (std::int32_t id = -2100; id < 2200; id += 7) {
        std::vector<std::uint8_t> scan;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            if (ids[k] == id && totalOfClass(codes[k]) != kTotalCount) scan.push_back(totalOfClass(codes[k]));
        }
        EXPECT_EQ(totalsFor(index, id), scan) << id;
    }
}

TEST(ClassIndex, IdentifiersThatCrowdTogether) {
    // Strides of powers of two, the ends of the range and a long run of
    // neighbours: all must be found however they share slots.
    std::vector<std::int32_t> ids, codes;
    for (std::int32_t k = 0; k < 1000; ++k) {
        ids.push_back(k * 65536);
        ids.push_back(-k * 4096);
        ids.push_back(1000000 + k);
    }
    ids.insert(ids.end(), {INT32_MIN, INT32_MAX, 0, -1, INT32_MIN + 1});
    for (std::size_t k = 0; k < ids.size(); ++k) codes.push_back(static_cast<std::int32_t>(k % 6));
    expectLinearScanAgrees(ids, codes);
}

// Both a default-constructed index and one built from empty tables return an empty span.
TEST(ClassIndex, EmptyTableFindsNothing) {
    ClassIndex index;
    EXPECT_TRUE(totalsFor(index, 7).empty());
    buildClassIndex(index, {}, {});
    EXPECT_TRUE(totalsFor(index, 7).empty());
}

}  // namespace

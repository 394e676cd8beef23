// A scanned value stored into a single-precision item, against the 80-bit
// road it stands for (the digits, their trailing zeros moved into the power
// of ten, made a double by the table products, then rounded to single): the
// same bits for every value, near the points halfway between two singles
// above all, where a single rounding of the decimal value would differ.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "io/errors/run_time_error.h"
#include "io/number/convert.h"
#include "io/number/real80.h"

namespace io {
namespace {

// The single's bits, or the number of the error.
std::uint32_t byTheRoad(bool negative, std::uint64_t digits, std::int32_t e) {
    while (digits != 0 && digits % 10 == 0) {
        digits /= 10;
        ++e;
    }
    RealStatus status = RealStatus::Fine;
    const double value = doubleFromDecimal(negative, digits, digits == 0 ? 0 : e, status);
    if (std::fabs(value) > 0x1.fffffe0000001p+127) return 6104;
    const float single = static_cast<float>(value);
    std::uint32_t bits;
    std::memcpy(&bits, &single, sizeof bits);
    return bits;
}

std::uint32_t stored(bool negative, std::uint64_t digits, std::int32_t e) {
    const ScannedReal scanned{negative, digits, digits == 0 ? 0 : e};
    std::uint32_t bits = 0xDEADBEEF;
    try {
        convertScannedReal(scanned, ItemKind::Real4, &bits);
    } catch (const IoCondition& condition) {
        return static_cast<std::uint32_t>(condition.number);
    }
    return bits;
}

void expectSameBits(bool negative, std::uint64_t digits, std::int32_t e, int& failures) {
    const std::uint32_t got = stored(negative, digits, e);
    const std::uint32_t expected = byTheRoad(negative, digits, e);
    if (got != expected && ++failures <= 10) {
        ADD_FAILURE() << (negative ? "-" : "") << digits << "e" << e << ": stored " << std::hex << got
                      << ", the road gives " << expected;
    }
}

TEST(ScannedSingle, RandomValuesHaveTheBitsOfTheRoad) {
    std::mt19937_64 random(20261212);
    int failures = 0;
    for (int i = 0; i < 4000000; ++i) {
        const int length = 1 + static_cast<int>(random() % 17);
        std::uint64_t limit = 1;
        for (int j = 0; j < length; ++j) limit *= 10;
        const std::uint64_t digits = random() % limit;
        const auto e = static_cast<std::int32_t>(random() % 51) - 25;
        expectSameBits((random() & 1) != 0, digits, e, failures);
    }
    EXPECT_EQ(failures, 0);
}

// Decimal values within a few units of the last double place of a point
// halfway between two singles, with digits below 2^53 and a power of ten of
// -22 to 22 (the range of the one-product way): for each such point m, the
// digits nearest m x 10^f and their neighbours, so that some lie on either
// side of m and some round to m itself as a double.
TEST(ScannedSingle, ValuesNearlyHalfwayBetweenSinglesHaveTheBitsOfTheRoad) {
    std::mt19937_64 random(5);
    int failures = 0;
    for (int i = 0; i < 300000; ++i) {
        const auto f = static_cast<std::int32_t>(random() % 45) - 22;  // the value is digits x 10^-f
        const auto digits0 = static_cast<long double>((1ULL << 52) | (random() & ((1ULL << 52) - 1)));
        const long double power = std::pow(10.0L, static_cast<long double>(f));
        const auto single = static_cast<float>(digits0 / power);
        const long double halfway = static_cast<long double>(single) +
                                    (static_cast<long double>(std::nextafter(single, std::numeric_limits<float>::infinity())) - single) / 2;
        const auto nearest = static_cast<std::int64_t>(std::llroundl(halfway * power));
        for (std::int64_t step = -4; step <= 4; ++step) {
            const std::int64_t digits = nearest + step;
            if (digits > 0) expectSameBits(false, static_cast<std::uint64_t>(digits), -f, failures);
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(ScannedSingle, EdgesOfTheDirectRange) {
    int failures = 0;
    const std::uint64_t digitCases[] = {0, 1, 5, 16777217, 16777216000000000, (1ULL << 53) - 1, 1ULL << 53,
                                        (1ULL << 53) + 1, 9999999999999999999u, 33554431, 340282356779733661u};
    for (const std::uint64_t digits : digitCases) {
        for (std::int32_t e = -24; e <= 24; ++e) {
            expectSameBits(false, digits, e, failures);
            expectSameBits(true, digits, e, failures);
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace io

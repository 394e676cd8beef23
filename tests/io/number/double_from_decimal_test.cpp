// The conversion of a scanned value (digits and a power of ten) against the
// general steps it stands for: the integer made an 80-bit real, scaled by the
// table powers of ten, rounded to double. Same bits and status for every
// value, whichever way the routine takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "io/number/real80.h"

namespace io {
namespace {

struct Result {
    std::uint64_t bits;
    RealStatus status;
    bool operator==(const Result&) const = default;
};

Result general(bool negative, std::uint64_t digits, std::int32_t e) {
    Real80 x = real80FromInteger(digits);
    x.negative = negative;
    RealStatus status = RealStatus::Fine;
    const double value = doubleFromReal80(scaleByPowerOfTen(x, e), status);
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return {bits, status};
}

Result direct(bool negative, std::uint64_t digits, std::int32_t e) {
    RealStatus status = RealStatus::Fine;
    const double value = doubleFromDecimal(negative, digits, e, status);
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return {bits, status};
}

TEST(DoubleFromDecimal, AgreesWithTheGeneralSteps) {
    std::mt19937_64 random(1979);
    int failures = 0;
    for (int i = 0; i < 3000000 && failures < 10; ++i) {
        // Digits of every length from 1 to 19, powers of ten around the
        // one-product range and now and then far out.
        const int length = 1 + static_cast<int>(random() % 19);
        std::uint64_t limit = 1;
        for (int j = 0; j < length; ++j) limit *= 10;
        std::uint64_t digits = random() % limit;
        if (random() % 16 == 0) digits = ~std::uint64_t{0} >> (random() % 64);  // long runs of ones
        const std::int32_t e = random() % 8 == 0 ? static_cast<std::int32_t>(random() % 10401) - 5200
                                                 : static_cast<std::int32_t>(random() % 19) - 9;
        const bool negative = (random() & 1) != 0;
        if (direct(negative, digits, e) != general(negative, digits, e)) {
            ++failures;
            ADD_FAILURE() << (negative ? "-" : "") << digits << "e" << e;
        }
    }
    EXPECT_EQ(failures, 0);
}

// The 80-bit value itself, where a difference in the last bit would not
// always reach the double.
TEST(DoubleFromDecimal, ScaledIntegerHasTheGeneralBits) {
    std::mt19937_64 random(7);
    int failures = 0;
    for (int i = 0; i < 3000000 && failures < 10; ++i) {
        const std::uint64_t digits = random() >> (random() % 64);
        const std::int32_t e = static_cast<std::int32_t>(random() % 17) - 8;
        const Real80 got = scaleInteger(digits, e);
        const Real80 expected = scaleByPowerOfTen(real80FromInteger(digits), e);
        if (got.exponent != expected.exponent || got.mantissa != expected.mantissa || got.negative) {
            ++failures;
            ADD_FAILURE() << digits << "e" << e;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(DoubleFromDecimal, EdgesOfTheOneProductRange) {
    const std::uint64_t digitCases[] = {1, 9, 10, 99999999, 1234567, 9999999999999999999u, 18446744073709551615u,
                                        9007199254740993u, 4503599627370497u, 16777217};
    for (const std::uint64_t digits : digitCases) {
        for (std::int32_t e = -8; e <= 8; ++e) {
            EXPECT_EQ(direct(false, digits, e), general(false, digits, e)) << digits << "e" << e;
            EXPECT_EQ(direct(true, digits, e), general(true, digits, e)) << "-" << digits << "e" << e;
        }
    }
}

}  // namespace
}  // namespace io

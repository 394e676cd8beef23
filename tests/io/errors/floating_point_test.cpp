/*
 * Tests io::addSingle, a single-precision addition that rounds to nearest and passes infinities
 * and quiet NaNs through unchanged. An overflowing sum, an infinity minus an infinity, or a
 * signalling NaN operand ends the run with exit code 1 and a MATH run-time report on standard
 * error. Death tests compare that report byte for byte.
 */
#include "io/errors/floating_point.h"

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "io/initialize.h"

namespace {

constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The report as a death test sees it: GoogleTest on Windows reads the dying
// child's standard error as text, so each CR LF arrives as LF.
std::string reportAsCaptured(std::string report) {
#ifdef _WIN32
    // Every CR is removed, so the expected text matches what the parent reads.
    std::erase(report, '\r');
#endif
    return report;
}

TEST(AddSingle, RoundsToNearestLikePlainAddition) {
    EXPECT_EQ(io::addSingle(1.0f, 2.5f), 3.5f);
    EXPECT_EQ(io::addSingle(16777216.0f, 1.0f), 16777216.0f);
    // One is far below half a unit in the last place of kMax, so the exact sum rounds back to kMax
    // instead of overflowing.
    EXPECT_EQ(io::addSingle(kMax, 1.0f), kMax);  // rounds back to the largest finite value
}

TEST(AddSingle, CarriesInfinitiesAndQuietNaNsAlong) {
    EXPECT_EQ(io::addSingle(kInf, 1.0f), kInf);
    EXPECT_EQ(io::addSingle(kInf, kInf), kInf);
    EXPECT_TRUE(std::isnan(io::addSingle(1.0f, std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(io::addSingle(std::numeric_limits<float>::quiet_NaN(), kInf)));
}

TEST(AddSingle, TrapsWhatTheHardwareWouldTrap) {
    io::initializeIo();
    const std::string overflow =
        reportAsCaptured("\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n");
    const std::string invalid =
        reportAsCaptured("\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n");
    EXPECT_EXIT(io::addSingle(kMax, kMax), testing::ExitedWithCode(1), testing::StrEq(overflow));
    // The sum of two large negatives, about -6.4e38, overflows too and gives the same M6104 report
    // as the positive case.
    EXPECT_EXIT(io::addSingle(-kMax, -3e38f), testing::ExitedWithCode(1), testing::StrEq(overflow));
    EXPECT_EXIT(io::addSingle(kInf, -kInf), testing::ExitedWithCode(1), testing::StrEq(invalid));
    // All exponent bits are set and the mantissa is nonzero with its top bit clear, which is a
    // signalling NaN; either operand order is checked.
    float signalling = std::bit_cast<float>(0x7F800001u);
    EXPECT_EXIT(io::addSingle(1.0f, signalling), testing::ExitedWithCode(1), testing::StrEq(invalid));
    EXPECT_EXIT(io::addSingle(signalling, 1.0f), testing::ExitedWithCode(1), testing::StrEq(invalid));
}

}  // namespace

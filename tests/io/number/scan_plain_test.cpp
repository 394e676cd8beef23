// What the one-pass scan makes of a field: the significant digits as the
// text rule collects them (leading and trailing zeros out), the power of ten
// they are short of, the sign, and how many characters the field takes; or
// false for a field it leaves to the general reading.
#include "io/number/scan_plain.h"

#include <gtest/gtest.h>

#include <string_view>

namespace io {
namespace {

TEST(ScanPlainReal, DigitsExponentSignAndTaken) {
    struct Case {
        std::string_view field;
        bool blanksAreZeros;
        std::int32_t k;
        std::int32_t d;
        bool plain;
        bool negative;
        std::uint64_t digits;
        std::int32_t exponent;
        std::int32_t taken;
    };
    const Case cases[] = {
        {"  1234.567", false, 0, 3, true, false, 1234567, -3, 10},
        {"    1.500 ", false, 0, 3, true, false, 15, -1, 10},       // trailing zeros leave the digits
        {"  1200    ", false, 0, 0, true, false, 12, 2, 10},
        {"  1200    ", false, 0, 2, true, false, 12, 0, 10},        // no point: d digits are implied
        {" -0.00012 ", false, 0, 3, true, true, 12, -5, 10},
        {"      12.5", false, 2, 0, true, false, 125, -3, 10},      // the scale factor divides
        {"  -       ", false, 0, 3, true, true, 0, 0, 10},
        {"          ", false, 0, 3, true, false, 0, 0, 10},
        {"  3.5\r\n  ", false, 0, 3, true, false, 35, -1, 5},      // the record ends in the field
        {" 1 5      ", false, 0, 0, true, false, 15, 0, 10},        // an inner blank is passed over
        {" 1 5      ", true, 0, 0, true, false, 105, 6, 10},        // or is a zero
        {"9999999999999999999", false, 0, 0, true, false, 9999999999999999999u, 0, 19},
        {"99999999999999999999", false, 0, 0, false, false, 0, 0, 0},  // 20 digits
        {"1000000000000000000000", false, 0, 0, true, false, 1, 21, 22},
        {"   1.5E3  ", false, 0, 0, false, false, 0, 0, 0},
        {"   1-2    ", false, 0, 0, false, false, 0, 0, 0},
        {"   1.2.3  ", false, 0, 0, false, false, 0, 0, 0},
        {"   1,5    ", false, 0, 0, false, false, 0, 0, 0},
        {"   15     ", false, 0, 6000, false, false, 0, 0, 0},     // a far-out power of ten
    };
    for (const Case& c : cases) {
        const std::span<const unsigned char> field(reinterpret_cast<const unsigned char*>(c.field.data()),
                                                   c.field.size());
        ScannedReal scanned;
        std::int32_t taken = 0;
        const bool plain = scanPlainReal(field, c.blanksAreZeros, c.k, c.d, scanned, taken);
        EXPECT_EQ(plain, c.plain) << "[" << c.field << "]";
        if (!plain || !c.plain) continue;
        EXPECT_EQ(scanned.negative, c.negative) << "[" << c.field << "]";
        EXPECT_EQ(scanned.digits, c.digits) << "[" << c.field << "]";
        EXPECT_EQ(scanned.exponent, c.exponent) << "[" << c.field << "]";
        EXPECT_EQ(taken, c.taken) << "[" << c.field << "]";
    }
}

}  // namespace
}  // namespace io

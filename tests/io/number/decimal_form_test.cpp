/*
 * Checks decimalForm, which splits a double into a sign flag, a digit string with trailing zeros
 * dropped and an exponent placing the decimal point before the first digit. For example, 100.0
 * gives "1" with exponent 3, and every case keeps at most 17 significant digits.
 */
#include "io/number/decimal_form.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(DecimalForm, SeventeenDigitsDecidedByTheTrueEighteenth) {
    struct Case {
        double value;
        const char* digits;
        int exponent;
        bool negative;
    };
    // -0.0 gives negative false, exactly as 0.0 does.
    const Case cases[] = {
        {0.0, "0", 0, false},
        {-0.0, "0", 0, false},
        {0.5, "5", 0, false},
        {100.0, "1", 3, false},
        {-16777217.0, "16777217", 8, true},
        {0.1, "10000000000000001", 0, false},
        // an exact tie in the 18th digit rounds up
        {123456789012345.125, "12345678901234513", 15, false},
        {1e23, "99999999999999992", 23, false},
        // 0.999999999999999988...e-14: the carry runs through all 17 digits
        {1e-14, "1", -13, false},
        {1e98, "1", 99, false},
        {std::numeric_limits<double>::denorm_min(), "49406564584124654", -323, false},
        {std::numeric_limits<double>::max(), "17976931348623157", 309, false},
        {static_cast<double>(0.1f), "10000000149011612", 0, false},
    };
    for (const Case& c : cases) {
        io::DecimalForm form = io::decimalForm(c.value);
        EXPECT_EQ(std::string(form.digits, form.count), c.digits) << c.value;
        EXPECT_EQ(form.exponent, c.exponent) << c.value;
        EXPECT_EQ(form.negative, c.negative) << c.value;
    }
}

}  // namespace

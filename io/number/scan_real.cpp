// One pass over a real field in plain form: blanks, sign, digits and point
// classified together, the digits gathered into an integer as they come.
#include "io/number/scan_real.h"

#include <array>

#include "io/number/parse_decimal.h"

namespace io {

namespace {

enum class Byte : std::uint8_t { Other, Digit, Blank, Sign, Point, RecordEnd };

constexpr auto kBytes = [] {
    std::array<Byte, 256> classes{};
    for (int c = '0'; c <= '9'; ++c) classes[c] = Byte::Digit;
    classes[' '] = classes['\t'] = Byte::Blank;
    classes['+'] = classes['-'] = Byte::Sign;
    classes['.'] = Byte::Point;
    classes['\n'] = classes['\r'] = Byte::RecordEnd;
    return classes;
}();

constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

constexpr int kMaxDigits = 19;  // 10^19 - 1 fits in 64 bits

}  // namespace

bool scanPlainReal(std::span<const unsigned char> field, bool blanksAreZeros, std::int32_t k, std::int32_t d,
                   ScannedReal& out, std::int32_t& taken) {
    bool begun = false;     // a sign, point or digit was seen
    bool point = false;
    bool negative = false;
    std::uint64_t digits = 0;
    int significant = 0;    // digits in `digits`
    int zerosPending = 0;   // zeros after the last non-zero digit, not yet in `digits`
    int afterPoint = 0;     // digits after the point, zeros included
    std::size_t i = 0;
    for (; i < field.size(); ++i) {
        const unsigned char c = field[i];
        int digit;
        switch (kBytes[c]) {
        case Byte::RecordEnd: goto end;
        case Byte::Blank:
            if (!blanksAreZeros || !begun) continue;
            digit = 0;
            break;
        case Byte::Sign:
            if (begun) return false;
            begun = true;
            negative = c == '-';
            continue;
        case Byte::Point:
            if (point) return false;
            begun = point = true;
            continue;
        case Byte::Digit:
            digit = c - '0';
            break;
        default:
            return false;
        }
        begun = true;
        afterPoint += point ? 1 : 0;
        if (digit == 0) {
            if (significant > 0) ++zerosPending;
            continue;
        }
        significant += zerosPending + 1;
        if (significant > kMaxDigits) return false;
        digits = digits * kPowersOfTen[zerosPending + 1] + static_cast<std::uint64_t>(digit);
        zerosPending = 0;
    }
end:
    std::int64_t exponent = std::int64_t{zerosPending} - afterPoint - k - (point ? 0 : std::int64_t{d});
    if (exponent > kLargestDecimalExponent || exponent < -kLargestDecimalExponent) return false;
    out.negative = negative;
    out.digits = digits;
    out.exponent = digits == 0 ? 0 : static_cast<std::int32_t>(exponent);
    taken = static_cast<std::int32_t>(i);
    return true;
}

}  // namespace io

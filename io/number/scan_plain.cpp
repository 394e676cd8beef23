// One pass over a numeric field in plain form: blanks, sign, digits and
// point classified together, the digits gathered into an integer as they come.
#include "io/number/scan_plain.h"

#include <array>
#include <bit>
#include <cstring>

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

// Passes blanks (0x20) eight at a time while eight bytes of the field remain.
const unsigned char* pastLeadingSpaces(const unsigned char* p, const unsigned char* end) {
    while (end - p >= 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, p, sizeof bytes);
        const std::uint64_t others = bytes ^ 0x2020202020202020u;  // zero bytes where the blanks are
        if (others != 0) {
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(others) : std::countl_zero(others);
            return p + bit / 8;
        }
        p += 8;
    }
    return p;
}

// Passes the leading blanks, a sign and the leading zeros of a field.
const unsigned char* pastBlanksSignAndZeros(const unsigned char* p, const unsigned char* end, bool& negative) {
    p = pastLeadingSpaces(p, end);
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    while (p < end && *p == '0') ++p;
    return p;
}

// The usual shape, read with few branches: leading blanks, a sign, digits
// with at most one point, then only blanks (or the record end) to the field's
// end. False for any other shape, which the byte-by-byte reading takes.
bool scanUsualShape(std::span<const unsigned char> field, std::int32_t k, std::int32_t d, ScannedReal& out,
                    std::int32_t& taken) {
    const unsigned char* const end = field.data() + field.size();
    bool negative = false;
    const unsigned char* p = pastBlanksSignAndZeros(field.data(), end, negative);
    std::uint64_t digits = 0;
    const unsigned char* firstDigit = p;
    while (p < end && static_cast<unsigned>(*p - '0') < 10) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    int significant = static_cast<int>(p - firstDigit);
    int afterPoint = 0;
    bool point = false;
    if (p < end && *p == '.') {
        point = true;
        ++p;
        const unsigned char* fraction = p;
        if (significant == 0) {
            while (p < end && *p == '0') ++p;  // zeros that only move the point
        }
        const unsigned char* fractionDigits = p;
        while (p < end && static_cast<unsigned>(*p - '0') < 10) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
        significant += static_cast<int>(p - fractionDigits);
        afterPoint = static_cast<int>(p - fraction);
    }
    if (significant > kMaxDigits) return false;
    const bool endsInZero = significant > 0 && p[-1] == '0';
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && *p != '\n' && *p != '\r') return false;
    // Trailing zeros leave the digits before they become a binary value.
    int trailingZeros = 0;
    while (endsInZero && digits != 0 && digits % 10 == 0) {
        digits /= 10;
        ++trailingZeros;
    }
    std::int64_t exponent = std::int64_t{trailingZeros} - afterPoint - k - (point ? 0 : std::int64_t{d});
    if (exponent > kLargestDecimalExponent || exponent < -kLargestDecimalExponent) return false;
    out.negative = negative;
    out.digits = digits;
    out.exponent = digits == 0 ? 0 : static_cast<std::int32_t>(exponent);
    taken = static_cast<std::int32_t>(p - field.data());
    return true;
}

}  // namespace

bool scanPlainReal(std::span<const unsigned char> field, bool blanksAreZeros, std::int32_t k, std::int32_t d,
                   ScannedReal& out, std::int32_t& taken) {
    if (!blanksAreZeros && scanUsualShape(field, k, d, out, taken)) return true;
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

bool scanPlainInteger(std::span<const unsigned char> field, std::int32_t& value, std::int32_t& taken) {
    const unsigned char* const end = field.data() + field.size();
    bool negative = false;
    const unsigned char* p = pastBlanksSignAndZeros(field.data(), end, negative);
    const unsigned char* const firstDigit = p;
    std::uint64_t magnitude = 0;
    while (p < end && static_cast<unsigned>(*p - '0') < 10 && p - firstDigit < 10) {
        magnitude = magnitude * 10 + static_cast<unsigned>(*p++ - '0');
    }
    if (magnitude > 2147483647) return false;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && *p != '\n' && *p != '\r') return false;  // more digits, or anything else
    value = negative ? -static_cast<std::int32_t>(magnitude) : static_cast<std::int32_t>(magnitude);
    taken = static_cast<std::int32_t>(p - field.data());
    return true;
}

}  // namespace io

// One look at a 16-byte window: a bit mask per class of byte (digit, blank,
// sign, point, exponent letter, record end), from which the shape of the
// field is checked with a few bit operations, and the digit values, closed
// up over the point and right-aligned, turned into an integer eight digits
// at a time.
#include "io/number/scan_window.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace io {

namespace {

using Bytes16 = unsigned __int128;  // byte i of the window in bits 8i..8i+7

// The steps below are inlined into the two scanners, so that the classes
// stay in registers.
#define KETLAP_HOT [[gnu::always_inline]] inline

struct WindowClasses {
    std::uint32_t digit = 0, blank = 0, sign = 0, point = 0, letter = 0, recordEnd = 0;
    Bytes16 digitValues = 0;  // each digit's value in its byte, 0 in every other byte
};

#if defined(__SSE2__)
KETLAP_HOT WindowClasses classify(const unsigned char* window) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
    auto equal = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    auto bits = [](__m128i m) { return static_cast<std::uint32_t>(_mm_movemask_epi8(m)); };
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
    WindowClasses c;
    c.digit = bits(isDigit);
    c.blank = bits(_mm_or_si128(equal(' '), equal('\t')));
    c.sign = bits(_mm_or_si128(equal('+'), equal('-')));
    c.point = bits(equal('.'));
    const __m128i upper = _mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xDF)));  // letters as capitals
    c.letter = bits(_mm_or_si128(_mm_cmpeq_epi8(upper, _mm_set1_epi8('E')), _mm_cmpeq_epi8(upper, _mm_set1_epi8('D'))));
    c.recordEnd = bits(_mm_or_si128(equal('\r'), equal('\n')));
    std::uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), _mm_and_si128(offset, isDigit));
    c.digitValues = static_cast<Bytes16>(halves[1]) << 64 | halves[0];
    return c;
}
#else
KETLAP_HOT WindowClasses classify(const unsigned char* window) {
    WindowClasses c;
    for (int i = 0; i < kWindowSize; ++i) {
        const unsigned char b = window[i];
        const std::uint32_t bit = 1u << i;
        if (b >= '0' && b <= '9') {
            c.digit |= bit;
            c.digitValues |= static_cast<Bytes16>(b - '0') << (8 * i);
        }
        if (b == ' ' || b == '\t') c.blank |= bit;
        if (b == '+' || b == '-') c.sign |= bit;
        if (b == '.') c.point |= bit;
        if (b == 'E' || b == 'e' || b == 'D' || b == 'd') c.letter |= bit;
        if (b == '\r' || b == '\n') c.recordEnd |= bit;
    }
    return c;
}
#endif

// Bits 0..n-1 (n <= 16).
constexpr std::uint32_t below(int n) { return (1u << n) - 1; }

// Bytes 0..n-1 of a window (n <= 16).
constexpr Bytes16 bytesBelow(int n) { return n >= 16 ? ~Bytes16{0} : (Bytes16{1} << (8 * n)) - 1; }

// The bytes from byte n on, moved down to byte 0 (n <= 16).
constexpr Bytes16 bytesFrom(Bytes16 values, int n) { return n >= 16 ? 0 : values >> (8 * n); }

// The value of eight digits, one a byte, the first in the lowest byte:
// neighbouring digits are paired into two-digit numbers, then the four pairs
// are weighted by 10^6, 10^4, 10^2 and 1 in two products.
KETLAP_HOT std::uint64_t eightDigits(std::uint64_t chunk) {
    chunk = chunk * 10 + (chunk >> 8);  // the low byte of each 16 bits: a two-digit number
    constexpr std::uint64_t kPairs = 0x000000FF000000FFu;
    return ((chunk & kPairs) * (100 + (1000000ULL << 32)) + ((chunk >> 16) & kPairs) * (1 + (10000ULL << 32))) >> 32;
}

// The digits in bytes 0..count-1 of `values`, as an integer of up to 16
// digits; the bytes from `count` on are left out.
KETLAP_HOT std::uint64_t digitsValue(Bytes16 values, int count) {
    values <<= 8 * (kWindowSize - count);  // the last digit to byte 15
    return eightDigits(static_cast<std::uint64_t>(values)) * 100000000 + eightDigits(static_cast<std::uint64_t>(values >> 64));
}

// The field's non-blank characters, when they form one run without blanks
// and the positions before the field hold no record end; 0 for an empty or
// blank field, ~0 for one that cannot be read here.
constexpr std::uint32_t kNotUsual = ~0u;

KETLAP_HOT std::uint32_t numberRun(const WindowClasses& c, std::int32_t skip, std::int32_t w) {
    if (skip < 0 || w < 0 || skip + w > kWindowSize) return kNotUsual;
    const std::uint32_t region = below(skip + w);
    if ((c.recordEnd & region) != 0) return kNotUsual;
    const std::uint32_t run = region & ~below(skip) & ~c.blank;
    const std::uint32_t shifted = run >> (run == 0 ? 0 : std::countr_zero(run));
    return (shifted & (shifted + 1)) == 0 ? run : kNotUsual;
}

#undef KETLAP_HOT

constexpr std::int64_t kLargestScannedExponent = 5200 - kWindowSize;

}  // namespace

bool scanRealWindow(const unsigned char* window, std::int32_t skip, std::int32_t w, std::int32_t k,
                    std::int32_t d, ScannedReal& out) {
    const WindowClasses c = classify(window);
    const std::uint32_t run = numberRun(c, skip, w);
    if (run == kNotUsual) return false;
    if (run == 0) {
        out = ScannedReal{};
        return true;
    }
    const int first = std::countr_zero(run);
    const int end = 32 - std::countl_zero(run);  // just after the run
    const bool signed_ = (c.sign >> first & 1) != 0;
    const int mantissaStart = first + (signed_ ? 1 : 0);

    // The exponent begins at the first letter, or sign, after the mantissa's start.
    const std::uint32_t markers = (c.letter | c.sign) & run & ~below(mantissaStart);
    const int mantissaEnd = markers != 0 ? std::countr_zero(markers) : end;
    std::int64_t e = -std::int64_t{k};
    if (markers != 0) {
        int at = mantissaEnd;
        if ((c.letter >> at & 1) != 0) ++at;
        bool negativeExponent = false;
        if (at < end && (c.sign >> at & 1) != 0) negativeExponent = window[at++] == '-';
        const int count = end - at;
        if (count < 1 || count > 4 || (c.digit & run & ~below(at)) != (run & ~below(at))) return false;
        std::int64_t value = 0;
        for (; at < end; ++at) value = value * 10 + (window[at] - '0');
        e = negativeExponent ? -value : value;
    }

    const std::uint32_t mantissa = run & below(mantissaEnd) & ~below(mantissaStart);
    const std::uint32_t points = c.point & mantissa;
    if ((mantissa & ~(c.digit | points)) != 0 || (points & (points - 1)) != 0 || (c.digit & mantissa) == 0) {
        return false;
    }
    // The mantissa's digits: not those of the positions passed before the field.
    Bytes16 values = c.digitValues & ~bytesBelow(mantissaStart);
    int digitsEnd = mantissaEnd;
    if (points != 0) {
        const int point = std::countr_zero(points);
        values = (values & bytesBelow(point)) | bytesFrom(values, point + 1) << 8 * point;  // the point closed up
        --digitsEnd;
        e -= mantissaEnd - 1 - point;
    } else {
        e -= d;
    }
    if (e > kLargestScannedExponent || e < -kLargestScannedExponent) return false;
    const std::uint64_t digits = digitsValue(values, digitsEnd);
    out.negative = signed_ && window[first] == '-';
    out.digits = digits;
    out.exponent = digits == 0 ? 0 : static_cast<std::int32_t>(e);
    return true;
}

bool scanIntegerWindow(const unsigned char* window, std::int32_t skip, std::int32_t w, std::int32_t& value) {
    const WindowClasses c = classify(window);
    const std::uint32_t run = numberRun(c, skip, w);
    if (run == kNotUsual) return false;
    if (run == 0) {
        value = 0;
        return true;
    }
    const int first = std::countr_zero(run);
    const int end = 32 - std::countl_zero(run);
    const bool signed_ = (c.sign >> first & 1) != 0;
    const std::uint32_t digits = run & ~(signed_ ? 1u << first : 0u);
    if (digits == 0 || (digits & ~c.digit) != 0 || end - first - (signed_ ? 1 : 0) > 10) return false;
    const std::uint64_t magnitude = digitsValue(c.digitValues & ~bytesBelow(first), end);
    if (magnitude > 2147483647) return false;
    value = signed_ && window[first] == '-' ? -static_cast<std::int32_t>(magnitude) : static_cast<std::int32_t>(magnitude);
    return true;
}

}  // namespace io

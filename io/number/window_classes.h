// The classes of the bytes of a 16-byte window of the record, and the
// digit arithmetic on them, shared by the window scanners (this layer's own
// header: the steps are inlined into every scanner).
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "io/number/scan_window.h"
#include "io/number/unsigned128.h"

namespace io::window {

using Bytes16 = Unsigned128;  // byte i of the window in bits 8i..8i+7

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
    return eightDigits(static_cast<std::uint64_t>(values)) * 100000000 +
           eightDigits(static_cast<std::uint64_t>(values >> 64));
}

#undef KETLAP_HOT

}  // namespace io::window

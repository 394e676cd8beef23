// The steps from a field in the form F, E or I editing writes to the bytes
// of its item, shared by the scan of one field and the scan of a run of
// them (this layer's own header: the steps are inlined into both).
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "io/number/scan_field_form.h"
#include "io/number/single_by_product.h"

namespace io::form {

#define KETLAP_HOT [[gnu::always_inline]] inline

// A byte '+' or '-'.
KETLAP_HOT bool isSign(unsigned c) { return ((c - '+') & 0xFDu) == 0; }

#if defined(__SSE2__)
KETLAP_HOT __m128i loadWindow(const unsigned char* window) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
}

// The 16 digit values of a window, the first the most significant, as an
// integer: pairs, fours and eights of digits formed by three multiply-adds.
KETLAP_HOT std::uint64_t sixteenDigits(__m128i digits) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i tens = _mm_setr_epi16(10, 1, 10, 1, 10, 1, 10, 1);
    const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(digits, zero), tens),
                                          _mm_madd_epi16(_mm_unpackhi_epi8(digits, zero), tens));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
    const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours),
                                          _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
    const auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
    return (both & 0xFFFFFFFF) * 100000000 + (both >> 32);
}

// The digits of a field in its form, as one integer. In the form, every
// byte of the field that is no digit lies below '0'; the point is closed up
// by moving the digits before it one byte on, which right-aligns all of them.
KETLAP_HOT std::uint64_t digitsInForm(__m128i bytes, const FieldForm& form) {
    const __m128i field = _mm_load_si128(reinterpret_cast<const __m128i*>(form.fieldBytes));
    const __m128i stay = _mm_load_si128(reinterpret_cast<const __m128i*>(form.fractionBytes));
    const __m128i values = _mm_and_si128(_mm_subs_epu8(bytes, _mm_set1_epi8('0')), field);
    return sixteenDigits(_mm_or_si128(_mm_and_si128(values, stay), _mm_andnot_si128(stay, _mm_slli_si128(values, 1))));
}

// Whether the field has a minus sign (in the form, only as its sign).
KETLAP_HOT bool hasMinus(__m128i bytes, const FieldForm& form) {
    return (static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')))) &
            form.fieldBits) != 0;
}
#else
using Window = const unsigned char*;
KETLAP_HOT Window loadWindow(const unsigned char* window) { return window; }

KETLAP_HOT std::uint64_t digitsInForm(Window window, const FieldForm& form) {
    std::uint64_t digits = 0;
    for (int i = 0; i < kWindowSize; ++i) {
        const unsigned char from = form.digitOrder[i];
        const unsigned char b = from < kWindowSize ? window[from] : 0;
        digits = digits * 10 + (b >= '0' ? b - '0' : 0);
    }
    return digits;
}

KETLAP_HOT bool hasMinus(Window window, const FieldForm& form) {
    for (int i = 0; i < kWindowSize; ++i) {
        if (window[i] == '-' && (form.fieldBits >> i & 1) != 0) return true;
    }
    return false;
}
#endif

// An exponent of a letter E or D (either case), a sign and `digits` digits
// at `at`: whether it has that form, and its value.
KETLAP_HOT bool readExponent(const unsigned char* at, std::int32_t digits, std::int32_t& value) {
    const unsigned letter = at[0] & 0xDFu;  // as a capital
    bool inForm = (letter == 'E') | (letter == 'D');
    inForm &= isSign(at[1]);
    std::int32_t magnitude;
    if (digits == 2) {  // as E editing writes when no Ee is given
        const unsigned tens = at[2] - static_cast<unsigned>('0');
        const unsigned ones = at[3] - static_cast<unsigned>('0');
        inForm &= (tens <= 9) & (ones <= 9);
        magnitude = static_cast<std::int32_t>(tens * 10 + ones);
    } else {
        magnitude = 0;
        for (std::int32_t i = 2; i < digits + 2; ++i) {
            const unsigned digit = at[i] - static_cast<unsigned>('0');
            inForm &= digit <= 9;
            magnitude = magnitude * 10 + static_cast<std::int32_t>(digit);
        }
    }
    value = at[1] == '-' ? -magnitude : magnitude;
    return inForm;
}

// The factor of the field's digits: 10 to the power the form and the
// exponent (of an E field ending at `fieldEnd`) give; false where no one
// product gives the value. With `checked`, the exponent is known to be in
// its form.
KETLAP_HOT bool factorInForm(const unsigned char* fieldEnd, const FieldForm& form, bool checked, double& factor) {
    if (form.hasFactor) {
        factor = form.factor;
        return true;
    }
    if (form.exponentWidth == 0) return false;
    std::int32_t exponent;
    return (readExponent(fieldEnd - form.exponentWidth, form.exponentWidth - 2, exponent) || checked) &&
           powerOfTen(form.exponent + exponent, factor);
}

// The bytes of the item for a field in its form: a single, or a 4-byte
// integer; false where its value must be found another way.
KETLAP_HOT bool storeInForm(const FieldForm& form, bool negative, std::uint64_t digits, double factor,
                            std::uint32_t& bits) {
    if (form.integer) {
        if (digits > 2147483647) return false;
        const auto value = static_cast<std::uint32_t>(digits);
        bits = negative ? 0u - value : value;
        return true;
    }
    // At most 15 digits (a window holds the point too): below 2^53.
    float single;
    if (!singleByFactor(false, digits, factor, single)) return false;
    std::memcpy(&bits, &single, sizeof bits);
    bits ^= static_cast<std::uint32_t>(negative) << 31;  // rounding is the same on both sides of zero
    return true;
}

#undef KETLAP_HOT

}  // namespace io::form

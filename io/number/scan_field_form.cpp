// The forms F, E and I editing write, checked with bit masks of the window's
// byte classes against the places the form fixes: digits fill the fraction,
// the point stands before it, and before the point (or the field's end) come
// blanks, perhaps a sign, and a run of digits up to it; an exponent, read
// first, ends an E field. The point is closed
// up by moving the digits before it one byte on, which right-aligns all of
// them at once.
#include "io/number/scan_field_form.h"

#include <algorithm>
#include <cstring>

#include "io/number/single_by_product.h"
#include "io/number/window_classes.h"

namespace io {

namespace {

using namespace window;

constexpr std::uint32_t bitsFrom(int first, int end) { return (1u << end) - (1u << first); }

constexpr std::int64_t kLargestExponent = 5200 - kWindowSize;

// The lead: the field's first bytes blanks, no record end among the
// positions before the field. Only those bytes are read.
[[gnu::always_inline]] inline bool checkLead(const unsigned char* lead, const FieldForm& form) {
    for (std::uint32_t bits = form.leadBlankBits; bits != 0; bits &= bits - 1) {
        const unsigned char c = lead[std::countr_zero(bits)];
        if (c != ' ' && c != '\t') return false;
    }
    for (std::uint32_t bits = form.leadSkipBits; bits != 0; bits &= bits - 1) {
        const unsigned char c = lead[std::countr_zero(bits)];
        if (c == '\r' || c == '\n') return false;
    }
    return true;
}

// Whether the digit and blank masks show the form; the sign it has.
[[gnu::always_inline]] inline bool checkForm(const unsigned char* window, const FieldForm& form,
                                             std::uint32_t digit, std::uint32_t blank, bool& negative) {
    if ((digit & form.fractionBits) != form.fractionBits || (!form.integer && window[form.point] != '.')) {
        return false;
    }
    for (std::uint32_t skip = form.skipBits; skip != 0; skip &= skip - 1) {
        const unsigned char c = window[std::countr_zero(skip)];
        if (c == '\r' || c == '\n') return false;
    }
    if ((form.leadSkipBits | form.leadBlankBits) != 0 && !checkLead(window - kWindowSize, form)) return false;
    // Digits up to the point, and before them blanks and perhaps one sign
    // right before the first digit (or the point). A field with no digit at
    // all reads as zero, as it does every other way.
    const std::uint32_t integerDigits = digit & form.integerBits;
    const std::uint32_t firstDigit = integerDigits & (0u - integerDigits);
    if (integerDigits != 0 && integerDigits + firstDigit != form.pointBit) return false;
    const std::uint32_t others = form.integerBits & ~integerDigits & ~blank;
    negative = false;
    if (others != 0) {
        const std::uint32_t signBit = (integerDigits != 0 ? firstDigit : form.pointBit) >> 1;
        const unsigned char sign = window[std::countr_zero(others)];
        if (others != signBit || (sign != '-' && sign != '+')) return false;
        negative = sign == '-';
    }
    return true;
}

#if defined(__SSE2__)
// The 16 digit values of a window, the first the most significant, as an
// integer: pairs, fours and eights of digits formed by three multiply-adds.
[[gnu::always_inline]] inline std::uint64_t sixteenDigits(__m128i digits) {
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

[[gnu::always_inline]] inline bool scanForm(const unsigned char* window, const FieldForm& form, bool& negative,
                                            std::uint64_t& digits) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
    const auto digit = static_cast<std::uint32_t>(_mm_movemask_epi8(isDigit));
    const auto blank = static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')))));
    if (!checkForm(window, form, digit, blank, negative)) return false;
    const __m128i field = _mm_load_si128(reinterpret_cast<const __m128i*>(form.fieldBytes));
    const __m128i stay = _mm_load_si128(reinterpret_cast<const __m128i*>(form.fractionBytes));
    const __m128i values = _mm_and_si128(_mm_and_si128(offset, isDigit), field);
    const __m128i closed = _mm_or_si128(_mm_and_si128(values, stay), _mm_andnot_si128(stay, _mm_slli_si128(values, 1)));
    digits = sixteenDigits(closed);
    return true;
}
#else
[[gnu::always_inline]] inline bool scanForm(const unsigned char* window, const FieldForm& form, bool& negative,
                                            std::uint64_t& digits) {
    const WindowClasses c = classify(window);
    if (!checkForm(window, form, c.digit, c.blank, negative)) return false;
    Bytes16 field, stay;
    std::memcpy(&field, form.fieldBytes, sizeof field);
    std::memcpy(&stay, form.fractionBytes, sizeof stay);
    const Bytes16 values = c.digitValues & field;
    digits = digitsValue((values & stay) | (values << 8 & ~stay), kWindowSize);
    return true;
}
#endif

constexpr std::int32_t kLargestExponentDigits = 4;

// An exponent of a letter E or D (either case), a sign and `digits` digits
// at `at`; its value.
[[gnu::always_inline]] inline bool readExponent(const unsigned char* at, std::int32_t digits, std::int32_t& value) {
    const unsigned char letter = at[0] & 0xDF;  // as a capital
    if ((letter != 'E' && letter != 'D') || (at[1] != '+' && at[1] != '-')) return false;
    value = 0;
    for (std::int32_t i = 2; i < digits + 2; ++i) {
        const unsigned digit = at[i] - static_cast<unsigned>('0');
        if (digit > 9) return false;
        value = value * 10 + static_cast<std::int32_t>(digit);
    }
    if (at[1] == '-') value = -value;
    return true;
}

// The mantissa of an Ew.dEe field is an Fw.d field that ends where its
// exponent begins: the window ending there, and the power of ten.
[[gnu::always_inline]] inline bool mantissaInForm(const unsigned char*& window, const FieldForm& form,
                                                  std::int32_t& exponent) {
    exponent = form.exponent;
    if (form.exponentWidth == 0) return true;
    std::int32_t value;
    if (!readExponent(window + kWindowSize - form.exponentWidth, form.exponentWidth - 2, value)) return false;
    exponent += value;
    window -= form.exponentWidth;
    return true;
}

// The field's value as the bytes of its item: a single, or a 4-byte integer.
[[gnu::always_inline]] inline bool valueInForm(const unsigned char* window, const FieldForm& form,
                                               std::uint32_t& bits) {
    bool negative;
    std::uint64_t digits;
    std::int32_t exponent;
    if (!mantissaInForm(window, form, exponent) || !scanForm(window, form, negative, digits)) return false;
    if (form.integer) {
        if (digits > 2147483647) return false;
        const auto value = static_cast<std::int32_t>(digits);
        const std::int32_t item = negative ? -value : value;
        std::memcpy(&bits, &item, sizeof bits);
        return true;
    }
    // At most 15 digits (a window holds the point too): below 2^53.
    double factor = form.factor;
    if (form.exponentWidth == 0 ? !form.hasFactor : !powerOfTen(exponent, factor)) return false;
    float single;
    if (!singleByFactor(negative, digits, factor, single)) return false;
    std::memcpy(&bits, &single, sizeof bits);
    return true;
}

// The parts of a form that both kinds of field share.
// Bits first..end-1 of a window, the part of them that lies in it.
constexpr std::uint32_t bitsWithin(int first, int end) {
    return bitsFrom(std::clamp(first, 0, kWindowSize), std::clamp(end, 0, kWindowSize));
}

// Positions are counted from the window's first byte; the lead's are -16..-1.
void placeField(std::int32_t skip, std::int32_t w, std::int32_t end, FieldForm& form) {
    const int fieldStart = kWindowSize - w;
    form.width = skip + w;
    form.skipBits = bitsWithin(fieldStart - skip, fieldStart);
    form.integerBits = bitsWithin(fieldStart, end);
    form.pointBit = 1u << end;
    form.leadSkipBits = bitsWithin(fieldStart - skip + kWindowSize, fieldStart + kWindowSize);
    form.leadBlankBits = bitsWithin(fieldStart + kWindowSize, kWindowSize);
    for (int i = 0; i < kWindowSize; ++i) form.fieldBytes[i] = i >= fieldStart ? 0xFF : 0;
}

constexpr std::int32_t kLongestField = 2 * kWindowSize;  // with the positions before it

}  // namespace

std::int32_t windowReach(const FieldForm& form) { return kWindowSize + form.exponentWidth; }

bool fixedPointForm(std::int32_t skip, std::int32_t w, std::int32_t d, std::int32_t k, FieldForm& form) {
    if (skip < 0 || d < 0 || d >= std::min(w, kWindowSize) || skip + w > kLongestField) return false;
    const std::int64_t exponent = -std::int64_t{d} - k;
    if (exponent < -kLargestExponent || exponent > kLargestExponent) return false;
    const int point = kWindowSize - 1 - d;
    placeField(skip, w, point, form);
    form.integer = false;
    form.itemKind = ItemKind::Real4;
    form.exponentWidth = 0;
    form.exponent = static_cast<std::int32_t>(exponent);
    form.hasFactor = powerOfTen(form.exponent, form.factor);
    form.point = point;
    form.fractionBits = bitsFrom(point + 1, kWindowSize);
    for (int i = 0; i < kWindowSize; ++i) form.fractionBytes[i] = i > point ? 0xFF : 0;
    return true;
}

bool exponentForm(std::int32_t skip, std::int32_t w, std::int32_t d, std::int32_t e, FieldForm& form) {
    // With an exponent in the field, the scale factor plays no part.
    if (e < 1 || e > kLargestExponentDigits || w <= e + 2 || !fixedPointForm(skip, w - (e + 2), d, 0, form)) {
        return false;
    }
    form.exponentWidth = e + 2;
    form.width = skip + w;
    return true;
}

bool integerForm(std::int32_t skip, std::int32_t w, FieldForm& form) {
    if (skip < 0 || w < 1 || skip + w > kLongestField) return false;
    placeField(skip, w, kWindowSize, form);
    form.integer = true;
    form.itemKind = ItemKind::Integer4;
    form.exponentWidth = 0;
    form.exponent = 0;
    form.point = kWindowSize;
    form.fractionBits = 0;
    for (unsigned char& b : form.fractionBytes) b = 0xFF;  // no point to close up
    return true;
}

bool scanFieldForm(const unsigned char* window, const FieldForm& form, ScannedReal& out) {
    bool negative;
    std::uint64_t digits;
    std::int32_t exponent;
    if (form.integer || !mantissaInForm(window, form, exponent) || !scanForm(window, form, negative, digits)) {
        return false;
    }
    out.negative = negative;
    out.digits = digits;
    out.exponent = digits == 0 ? 0 : exponent;
    return true;
}

void readFieldsInForm(const unsigned char* position, std::int32_t taken, std::int32_t loaded,
                      std::span<const FieldForm> forms, std::uint32_t* values, std::uint8_t* kinds) {
    std::int32_t end = 0;  // of the field before, from `position`
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const FieldForm& form = forms[i];
        end += form.width;
        const bool read = taken + end >= windowReach(form) && end <= loaded &&
                          valueInForm(position + end - kWindowSize, form, values[i]);
        kinds[i] = read ? static_cast<std::uint8_t>(form.itemKind) : kNotRead;
    }
}

}  // namespace io

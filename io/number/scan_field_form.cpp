// The forms F, E and I editing write, checked with bit masks of the window's
// byte classes against the places the form fixes: blanks, perhaps a sign,
// digits to the field's end with the point in its place; an exponent, read
// first, ends an E field.
#include "io/number/scan_field_form.h"

#include <algorithm>
#include <cstring>

#include "io/number/form_steps.h"

namespace io {

namespace {

using namespace window;
using form::isSign;

constexpr std::uint32_t bitsFrom(int first, int end) { return (1u << end) - (1u << first); }

constexpr std::int64_t kLargestExponent = 5200 - kWindowSize;

// Whether the masks of the window's digits and blanks show the form: the
// field's bytes are blanks, then perhaps a sign, then digits up to the
// field's end, with the point in its place for Fw.d; the sign it has. A
// field of blanks (or of a sign alone) is an Iw field of value zero, as it
// is every other way; an Fw.d field needs its fraction's digits.
[[gnu::always_inline]] inline bool checkForm(const unsigned char* window, const FieldForm& form, std::uint32_t digit,
                                             std::uint32_t blank, bool& negative) {
    const std::uint32_t nonblank = form.fieldBits & ~blank;
    const std::uint32_t first = nonblank & (0u - nonblank);
    const std::uint32_t others = nonblank & ~digit;  // the point, and a sign first
    negative = false;
    if (((nonblank + first) & bitsFrom(0, kWindowSize)) != 0 ||  // the nonblank bytes run to the end, if any
        (others | first) != (form.pointBit | first) || ((window[form.point] ^ '.') & form.pointByte) != 0) {
        return false;
    }
    if (const std::uint32_t sign = others & ~form.pointBit; sign != 0) {
        const unsigned signByte = window[std::countr_zero(sign)];
        if (!isSign(signByte)) return false;
        negative = signByte == '-';
    }
    return true;
}

// The positions before the field and the field's bytes in the lead: no
// record end among the first, blanks all of the second. Only those bytes
// are read.
[[gnu::always_inline]] inline bool checkEdges(const unsigned char* window, const FieldForm& form) {
    for (std::uint32_t skip = form.skipBits; skip != 0; skip &= skip - 1) {
        const unsigned char c = window[std::countr_zero(skip)];
        if (c == '\r' || c == '\n') return false;
    }
    const unsigned char* lead = window - kWindowSize;
    for (std::uint32_t bits = form.leadBlankBits; bits != 0; bits &= bits - 1) {
        if (lead[std::countr_zero(bits)] != ' ') return false;
    }
    for (std::uint32_t bits = form.leadSkipBits; bits != 0; bits &= bits - 1) {
        const unsigned char c = lead[std::countr_zero(bits)];
        if (c == '\r' || c == '\n') return false;
    }
    return true;
}

// The window's masks of digits and of blanks (only ' ': a field with a tab
// is read another way).
#if defined(__SSE2__)
[[gnu::always_inline]] inline void classify(__m128i bytes, std::uint32_t& digit, std::uint32_t& blank) {
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    digit =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset)));
    blank = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
}
#else
[[gnu::always_inline]] inline void classify(const unsigned char* window, std::uint32_t& digit, std::uint32_t& blank) {
    digit = 0;
    blank = 0;
    for (int i = 0; i < kWindowSize; ++i) {
        if (window[i] >= '0' && window[i] <= '9') digit |= 1u << i;
        if (window[i] == ' ') blank |= 1u << i;
    }
}
#endif

// The mantissa window (the one that ends where an E field's exponent
// begins) in the form: its sign and digits.
[[gnu::always_inline]] inline bool scanForm(const unsigned char* window, const FieldForm& form, bool& negative,
                                            std::uint64_t& digits) {
    const auto bytes = form::loadWindow(window);
    std::uint32_t digit, blank;
    classify(bytes, digit, blank);
    if (!checkForm(window, form, digit, blank, negative) || (form.hasEdges && !checkEdges(window, form))) {
        return false;
    }
    digits = form::digitsInForm(bytes, form);
    return true;
}

constexpr std::int32_t kLargestExponentDigits = 4;
// How far before a field's end a scan may look: its window and an exponent.
constexpr std::int32_t kLongestReach = kWindowSize + 2 + kLargestExponentDigits;

// The mantissa window of a field ending at `fieldEnd`.
[[gnu::always_inline]] inline const unsigned char* mantissaWindow(const unsigned char* fieldEnd,
                                                                  const FieldForm& form) {
    return fieldEnd - form.exponentWidth - kWindowSize;
}

// The field's value as the bytes of its item: a single, or a 4-byte integer.
[[gnu::always_inline]] inline bool valueInForm(const unsigned char* fieldEnd, const FieldForm& form,
                                               std::uint32_t& bits) {
    double factor;
    bool negative;
    std::uint64_t digits;
    return form::factorInForm(fieldEnd, form, false, factor) &&
           scanForm(mantissaWindow(fieldEnd, form), form, negative, digits) &&
           form::storeInForm(form, negative, digits, factor, bits);
}

// The run of fields read the way readFieldsInForm tells; near the buffer's
// start, a window may reach before it and the field is then not read.
template <bool kNearBufferStart>
std::size_t readRun(const unsigned char* position, std::int32_t taken, std::int32_t loaded,
                    std::span<const FieldForm> forms, std::uint32_t* values, std::uint8_t* kinds) {
    std::int32_t end = 0;  // of the field before, from `position`
    std::size_t i = 0;
    for (; i < forms.size() && forms[i].isForm; ++i) {
        const FieldForm& form = forms[i];
        end += form.width;
        const bool inView = end <= loaded && (!kNearBufferStart || taken + end >= windowReach(form));
        kinds[i] = inView && valueInForm(position + end, form, values[i]) ? static_cast<std::uint8_t>(form.itemKind)
                                                                          : kNotRead;
    }
    return i;
}

// The parts of a form that both kinds of field share.
// Bits first..end-1 of a window, the part of them that lies in it.
constexpr std::uint32_t bitsWithin(int first, int end) {
    return bitsFrom(std::clamp(first, 0, kWindowSize), std::clamp(end, 0, kWindowSize));
}

// Positions are counted from the window's first byte; the lead's are -16..-1.
void placeField(std::int32_t skip, std::int32_t w, FieldForm& form) {
    const int fieldStart = kWindowSize - w;
    form.isForm = true;
    form.width = skip + w;
    form.skip = skip;
    form.skipBits = bitsWithin(fieldStart - skip, fieldStart);
    form.fieldBits = bitsWithin(fieldStart, kWindowSize);
    form.leadSkipBits = bitsWithin(fieldStart - skip + kWindowSize, fieldStart + kWindowSize);
    form.leadBlankBits = bitsWithin(fieldStart + kWindowSize, kWindowSize);
    form.hasEdges = (form.skipBits | form.leadSkipBits | form.leadBlankBits) != 0;
    for (int i = 0; i < kWindowSize; ++i) form.fieldBytes[i] = i >= fieldStart ? 0xFF : 0;
}

// The digits' order once the point is closed up: those after it stay, those
// before it move one byte on; bytes before the field are none.
void orderDigits(FieldForm& form) {
    for (int i = 0; i < kWindowSize; ++i) {
        const int from = form.fractionBytes[i] != 0 ? i : i - 1;
        form.digitOrder[i] = from >= 0 && form.fieldBytes[from] != 0 ? static_cast<unsigned char>(from) : 0x80;
    }
}

constexpr std::int32_t kLongestField = 2 * kWindowSize;  // with the positions before it

}  // namespace

std::int32_t windowReach(const FieldForm& form) { return kWindowSize + form.exponentWidth; }

bool fixedPointForm(std::int32_t skip, std::int32_t w, std::int32_t d, std::int32_t k, FieldForm& form) {
    if (skip < 0 || d < 0 || d >= std::min(w, kWindowSize) || skip + w > kLongestField) return false;
    const std::int64_t exponent = -std::int64_t{d} - k;
    if (exponent < -kLargestExponent || exponent > kLargestExponent) return false;
    const int point = kWindowSize - 1 - d;
    placeField(skip, w, form);
    form.integer = false;
    form.itemKind = ItemKind::Real4;
    form.exponentWidth = 0;
    form.exponent = static_cast<std::int32_t>(exponent);
    form.hasFactor = powerOfTen(form.exponent, form.factor);
    form.four = form.hasFactor ? FieldForm::kSingleFour | FieldForm::kFixedFour : FieldForm::kSingleFour;
    form.point = point;
    form.pointByte = 0xFF;
    form.pointBit = 1u << point;
    for (int i = 0; i < kWindowSize; ++i) form.fractionBytes[i] = i > point ? 0xFF : 0;
    orderDigits(form);
    return true;
}

bool exponentForm(std::int32_t skip, std::int32_t w, std::int32_t d, std::int32_t e, FieldForm& form) {
    // With an exponent in the field, the scale factor plays no part.
    if (e < 1 || e > kLargestExponentDigits || w <= e + 2 || !fixedPointForm(skip, w - (e + 2), d, 0, form)) {
        return false;
    }
    form.exponentWidth = e + 2;
    form.hasFactor = false;  // the exponent tells
    form.four = FieldForm::kSingleFour;
    form.width = skip + w;
    return true;
}

bool integerForm(std::int32_t skip, std::int32_t w, FieldForm& form) {
    if (skip < 0 || w < 1 || skip + w > kLongestField) return false;
    placeField(skip, w, form);
    form.integer = true;
    form.itemKind = ItemKind::Integer4;
    form.exponentWidth = 0;
    form.exponent = 0;
    form.hasFactor = true;  // the digits are the value
    form.four = 0;
    form.factor = 1;
    form.point = kWindowSize - 1;
    form.pointByte = 0;
    form.pointBit = 0;
    for (unsigned char& b : form.fractionBytes) b = 0xFF;  // no point to close up
    orderDigits(form);
    return true;
}

bool scanFieldForm(const unsigned char* window, const FieldForm& form, ScannedReal& out) {
    bool negative;
    std::uint64_t digits;
    std::int32_t exponent = form.exponent;
    if (form.exponentWidth != 0) {
        std::int32_t value;
        if (!form::readExponent(window + kWindowSize - form.exponentWidth, form.exponentWidth - 2, value)) return false;
        exponent += value;
    }
    if (form.integer || !scanForm(mantissaWindow(window + kWindowSize, form), form, negative, digits)) return false;
    out.negative = negative;
    out.digits = digits;
    out.exponent = digits == 0 ? 0 : exponent;
    return true;
}

std::size_t readFieldsInForm(const unsigned char* position, std::int32_t taken, std::int32_t loaded,
                             std::span<const FieldForm> forms, std::uint32_t* values, std::uint8_t* kinds) {
    return taken >= kLongestReach ? readRun<false>(position, taken, loaded, forms, values, kinds)
                                  : readRun<true>(position, taken, loaded, forms, values, kinds);
}

}  // namespace io

// The forms F, E and I editing write, checked with bit masks of the window's
// byte classes against the places the form fixes: blanks, perhaps a sign,
// digits to the field's end with the point in its place; an exponent, read
// first, ends an E field.
#include "io/number/scan_field_form.h"

#include <algorithm>
#include <cstring>

#include "io/number/single_by_product.h"


namespace io {

namespace {

constexpr std::int64_t kLargestExponent = 5200 - kWindowSize;
constexpr std::int32_t kLargestExponentDigits = 4;

constexpr std::uint32_t bitsFrom(int first, int end) { return (1u << end) - (1u << first); }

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

}  // namespace io

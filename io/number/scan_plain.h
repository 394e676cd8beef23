// Scanning numeric input fields in their plain form straight from the record.
#pragma once

#include <cstdint>
#include <span>

#include "io/number/convert.h"

namespace io {

// A field in plain form holds blanks, a sign before its first digit or
// point, digits with at most one point, and at most 19 significant digits;
// it ends at its width or at a CR or LF. Such a field is read here in one
// pass, to the same value its copied text would give; a field in any other
// form (an exponent, a comma, Ctrl-Z, a second sign or point, a character
// that is no part of a number, a far-out power of ten) gives false and is
// read the general way. Blanks are zeros after the first sign, point or digit
// when `blanksAreZeros`, else they are passed over; k is the scale factor and
// d the implied decimal digits. `taken` is the count of the field's
// characters, which stops before a record end.
bool scanPlainReal(std::span<const unsigned char> field, bool blanksAreZeros, std::int32_t k, std::int32_t d,
                   ScannedReal& out, std::int32_t& taken);

// An integer field in plain form: blanks, a sign, digits, blanks, a value
// within -2147483647..2147483647, blanks passed over. It ends at its width or
// at a CR or LF. False for any other field, which is read the general way.
bool scanPlainInteger(std::span<const unsigned char> field, std::int32_t& value, std::int32_t& taken);

}  // namespace io

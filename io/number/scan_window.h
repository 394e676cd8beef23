// Scanning a numeric field of up to 16 characters in one look at a 16-byte
// window of the record: every byte classified at once, the digits gathered
// eight at a time.
#pragma once

#include <cstdint>

#include "io/number/convert.h"

namespace io {

inline constexpr std::int32_t kWindowSize = 16;

// `window` points at 16 readable bytes. The field is window[skip, skip + w)
// with skip + w <= 16; the `skip` bytes before it are positions passed on the
// way to it (X editing), which must not hold a record end. Blanks are passed
// over (BN editing), k is the scale factor and d the implied decimal digits.
//
// A field in the usual shape gives true with its value: blanks, a number
// written without blanks inside it, blanks. A real number is a sign, digits
// with at most one point, and perhaps an exponent (a letter E or D in either
// case, a sign, or both, then at most four digits). An integer is a sign and
// at most ten digits within -2147483647..2147483647. The field is then taken
// whole. Any other field (a record end, a comma or Ctrl-Z in it, a blank
// inside the number, a far-out power of ten, ...) gives false and is read
// another way.
bool scanRealWindow(const unsigned char* window, std::int32_t skip, std::int32_t w, std::int32_t k,
                    std::int32_t d, ScannedReal& out);
bool scanIntegerWindow(const unsigned char* window, std::int32_t skip, std::int32_t w, std::int32_t& value);

}  // namespace io

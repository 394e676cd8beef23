// Scanning a real field in the form that Fw.d editing writes: blanks, a sign,
// the digits before the point, the point in its place and exactly d digits
// after it, which ends the field. Nearly every field of a file that a program
// wrote has this form, and its known place of the point makes the scan short.
#pragma once

#include <cstdint>
#include <span>

#include "io/number/convert.h"

namespace io {

// Where the parts of such a field lie in a 16-byte window that ends where
// the field ends: bit i (byte i) stands for byte i of the window.
struct FixedPointLayout {
    std::int32_t width = 0;          // the positions before the field and the field's
    std::int32_t exponent = 0;       // the power of ten of the digits: -d - k
    std::int32_t point = 0;          // the point's byte
    std::uint32_t skipBits = 0;      // the positions passed before the field
    std::uint32_t integerBits = 0;   // blanks, a sign, the digits before the point
    std::uint32_t pointBit = 0;
    std::uint32_t fractionBits = 0;  // the d digits after the point
    alignas(16) unsigned char fieldBytes[16] = {};     // 0xFF in the field's bytes
    alignas(16) unsigned char fractionBytes[16] = {};  // 0xFF in the fraction's bytes
};

// The layout of a field of width w with d digits after the point and scale
// factor k, preceded by `skip` positions; false where the field and those
// positions do not fit a window, where d leaves no place for the point, or
// where the power of ten is far out.
bool fixedPointLayout(std::int32_t skip, std::int32_t w, std::int32_t d, std::int32_t k, FixedPointLayout& layout);

// `window` points at the 16 bytes that end where the field ends. True, with
// the value, when the field has the form: the same value as every other way
// of reading it gives. False when it has not; the field is then read another
// way. A record end among the positions passed before the field, or in the
// field, is not of the form.
bool scanFixedPointWindow(const unsigned char* window, const FixedPointLayout& layout, ScannedReal& out);

// The same scan, and the value stored into a single-precision item, when the
// field has the form and one double product surely gives its bits (nearly
// always); false, with the item unchanged, when not.
bool readFixedPointSingle(const unsigned char* window, const FixedPointLayout& layout, float& item);

// readFixedPointSingle for a run of fields that follow one another in a
// record: field i ends layouts[i].width positions after field i - 1 ends,
// field 0 that many after `position`, which has `taken` bytes before it and
// `loaded` bytes from it on in the buffer. read[i] tells whether values[i]
// holds field i's single; a field out of view is not read.
void readFixedPointSingles(const unsigned char* position, std::int32_t taken, std::int32_t loaded,
                           std::span<const FixedPointLayout> layouts, float* values, bool* read);

}  // namespace io

// Real values on their way out: a single widened bit for bit, and the
// shortest exact-enough decimal digits of a double.
#pragma once

#include <bit>
#include <cstdint>

namespace io {

// The decimal form of a value: magnitude = 0.d1d2d3... x 10^exponent, at most
// 17 digits without trailing zeros; zero is "0", exponent 0, plus.
struct DecimalForm {
    bool negative = false;
    char digits[18] = {};
    int count = 0;
    int exponent = 0;
};
DecimalForm decimalForm(double value);

// A single-precision value widened bit for bit: a signalling NaN stays
// signalling (a hardware conversion would quiet it).
inline double widenSingle(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    if ((bits & 0x7F800000u) != 0x7F800000u) return static_cast<double>(value);
    const std::uint64_t sign = static_cast<std::uint64_t>(bits >> 31) << 63;
    const std::uint64_t fraction = static_cast<std::uint64_t>(bits & 0x007FFFFFu) << 29;
    return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52) | fraction);
}

}  // namespace io

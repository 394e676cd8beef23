// A single-precision value from its decimal digits and power of ten by one
// double product: the way nearly every value of a data file takes.
#pragma once

#include <cstdint>
#include <cstring>

namespace io {

inline constexpr std::int32_t kLargestExactPower = 22;  // of the doubles below
inline constexpr std::uint64_t kExactDigitsLimit = 1ULL << 53;

// 10^e for e = -22 to 22 as doubles, at [e + 22]: exact for e >= 0, rounded
// for e < 0, so that a product with one of them is two roundings off.
inline constexpr double kDoublePowersOfTen[2 * kLargestExactPower + 1] = {
    1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8,
    1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,  1e7,
    1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21, 1e22};

// The single-precision value of digits x 10^e found with one double product,
// when that surely gives the same bits as the 80-bit road; false elsewhere.
//
// Digits below 2^53 are an exact double; so is 10^e for 0 <= e <= 22, and
// 10^e for -22 <= e < 0 is that power rounded. Their product q is thus the
// exact value x rounded once or twice: within two units of the last double
// place (ulp). The 80-bit road's double lies within half an ulp of its 80-bit
// value, which lies within 2^-72 x of x: so within 2.6 ulp of q. Rounding to
// single can only tell the two apart when a point halfway between two
// singles lies between them, that is when q lies within 2.6 ulp of such a
// point: q's lowest 29 significand bits are then near 2^28. Outside a margin
// of 16 ulp (all values but one in ten million) q rounds to the very single
// the 80-bit road gives. x lies between 1e-22 and 2^53 x 1e22, far inside the
// single range, so nothing is out of range.
//
// singleByOneProduct takes these steps in turn: powerOfTen finds the factor,
// singleByFactor the product and the single.
[[gnu::always_inline]] inline bool powerOfTen(std::int32_t exponent, double& factor) {
    if (static_cast<std::uint32_t>(exponent + kLargestExactPower) > 2 * kLargestExactPower) return false;
    factor = kDoublePowersOfTen[exponent + kLargestExactPower];
    return true;
}

// The margin around the points halfway between two singles, in a double's
// bits: the bits below a single's last place, their value at a halfway
// point, and how near it (either way) one product is not trusted.
inline constexpr std::uint64_t kBelowSinglePlace = (1ULL << 29) - 1;
inline constexpr std::uint64_t kHalfwayBetweenSingles = 1ULL << 28;
inline constexpr std::uint64_t kHalfwayMargin = 16;

// Whether the double of these bits lies within the margin of a point
// halfway between two singles: for one double, or for each lane of a
// vector of them (all ones where it does).
template <class Bits>
[[gnu::always_inline]] inline auto nearHalfwayBetweenSingles(const Bits& bits) {
    return (bits & kBelowSinglePlace) - (kHalfwayBetweenSingles - kHalfwayMargin) <= 2 * kHalfwayMargin;
}

// `digits` below 2^53; `factor` from powerOfTen.
[[gnu::always_inline]] inline bool singleByFactor(bool negative, std::uint64_t digits, double factor, float& single) {
    const double q = static_cast<double>(static_cast<std::int64_t>(digits)) * factor;  // the digits exactly
    std::uint64_t bits;
    std::memcpy(&bits, &q, sizeof bits);
    if (nearHalfwayBetweenSingles(bits)) return false;
    bits |= static_cast<std::uint64_t>(negative) << 63;
    double signedQ;
    std::memcpy(&signedQ, &bits, sizeof signedQ);
    single = static_cast<float>(signedQ);
    return true;
}

[[gnu::always_inline]] inline bool singleByOneProduct(bool negative, std::uint64_t digits, std::int32_t exponent,
                                                      float& single) {
    double factor;
    return digits < kExactDigitsLimit && powerOfTen(exponent, factor) &&
           singleByFactor(negative, digits, factor, single);
}

}  // namespace io

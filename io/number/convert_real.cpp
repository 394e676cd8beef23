// The real rule: decimal text -> 80-bit real -> double, and for a
// single-precision item one more rounding to single precision.
#include <cstring>

#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "io/number/convert.h"
#include "io/number/parse_decimal.h"

namespace io {

namespace {

constexpr std::uint64_t kDoubleSignBit = 1ULL << 63;
// One unit of the last double place above the largest single
// (0x1.fffffe0000001p+127); values up to it still become the largest single.
constexpr std::uint64_t kSingleBoundBits = 0x47EFFFFFE0000001ULL;

// m / 2^shift rounded to nearest, ties to even.
std::uint64_t shiftRoundingToEven(std::uint64_t m, int shift) {
    if (shift >= 64) return 0;
    const std::uint64_t kept = m >> shift;
    const std::uint64_t rest = m & ((1ULL << shift) - 1);
    const std::uint64_t half = 1ULL << (shift - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) return kept + 1;
    return kept;
}

// Rounds a double within the single bound to single precision, to nearest
// with ties to even; values below the single range become denormals or zero.
std::uint32_t singleBitsFromDouble(std::uint64_t bits) {
    const std::uint32_t sign = static_cast<std::uint32_t>(bits >> 32) & 0x80000000u;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0) return sign;  // zero, or a double far below the single range
    const std::uint64_t significand = (1ULL << 52) | (bits & ((1ULL << 52) - 1));
    const int exponent = biased - 1023;
    if (exponent >= -126) {
        // 24 significant bits; a carry out of them moves into the exponent field.
        const std::uint64_t kept = shiftRoundingToEven(significand, 29);
        // Within the bound this never passes the largest single.
        const std::uint32_t top = static_cast<std::uint32_t>(exponent + 126) << 23;
        return sign | (top + static_cast<std::uint32_t>(kept));
    }
    // A denormal single counts units of 2^-149.
    return sign | static_cast<std::uint32_t>(shiftRoundingToEven(significand, -97 - exponent));
}

// Stores the double, or for a single-precision item its rounding to single
// precision after the range check (6104).
void storeReal(double value, ItemKind kind, void* address) {
    if (kind == ItemKind::Real8 || kind == ItemKind::Complex16) {
        std::memcpy(address, &value, sizeof value);
        return;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if ((bits & ~kDoubleSignBit) > kSingleBoundBits) raiseRunTimeError(err::SingleRange);
    const std::uint32_t single = singleBitsFromDouble(bits);
    std::memcpy(address, &single, sizeof single);
}

}  // namespace

void convertReal(std::string_view text, std::int32_t k, std::int32_t d, ItemKind kind, void* address) {
    const DecimalParse parse = parseDecimal(text, k, d);
    RealStatus status = RealStatus::Fine;
    double value = 0.0;
    if (parse.status != RealStatus::NoDigits) value = doubleFromReal80(parse.value, status);
    if (parse.status == RealStatus::Overflow || status == RealStatus::Overflow) {
        raiseRunTimeError(err::RealOverflow);
    }
    if (parse.consumed != text.size()) raiseRunTimeError(err::InvalidReal);
    storeReal(value, kind, address);
}

namespace {

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int32_t kLargestExactPower = 22;
constexpr std::uint64_t kExactDigitsLimit = 1ULL << 53;

// The single-precision item of digits x 10^e found with one double division
// or product, when that surely gives the same bits as the 80-bit road.
//
// Digits below 2^53 and 10^|e| for |e| <= 22 are exact doubles, so q, their
// quotient or product, is the exact value x rounded once: within half a unit
// of the last double place (ulp). The 80-bit road's double lies within half
// an ulp of its 80-bit value, which lies within 2^-72 x of x: so within just
// over one ulp of q. Rounding to single can only tell the two apart when a
// point halfway between two singles lies between them, that is when q is
// within about one ulp of such a point: q's lowest 29 significand bits are
// then near 2^28. Outside a margin of a few ulps (nearly every value) q
// rounds to the very single the 80-bit road gives. x lies between 1e-22 and
// 2^53 x 1e22, far inside the single range, so nothing is out of range.
[[gnu::always_inline]] inline bool singleByDoubleArithmetic(const ScannedReal& s, float& single) {
    if (s.digits >= kExactDigitsLimit || s.exponent < -kLargestExactPower || s.exponent > kLargestExactPower) {
        return false;
    }
    const double digits = static_cast<double>(static_cast<std::int64_t>(s.digits));  // below 2^53: exact
    const double q = s.exponent < 0 ? digits / kExactPowersOfTen[-s.exponent] : digits * kExactPowersOfTen[s.exponent];
    std::uint64_t bits;
    std::memcpy(&bits, &q, sizeof bits);
    constexpr std::uint64_t kBelowSinglePlace = (1ULL << 29) - 1;
    constexpr std::uint64_t kHalfwayBetweenSingles = 1ULL << 28;
    constexpr std::uint64_t kMargin = 4;
    if ((bits & kBelowSinglePlace) - (kHalfwayBetweenSingles - kMargin) <= 2 * kMargin) return false;
    single = static_cast<float>(s.negative ? -q : q);
    return true;
}

}  // namespace

bool storeSingleDirectly(const ScannedReal& scanned, void* address) {
    float single;
    if (!singleByDoubleArithmetic(scanned, single)) return false;
    std::memcpy(address, &single, sizeof single);
    return true;
}

void convertScannedReal(const ScannedReal& scanned, ItemKind kind, void* address) {
    if (kind == ItemKind::Real4 && storeSingleDirectly(scanned, address)) return;
    // The road takes the digits without their trailing zeros.
    std::uint64_t digits = scanned.digits;
    std::int32_t exponent = scanned.exponent;
    while (digits != 0 && digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    RealStatus status = RealStatus::Fine;
    const double value = doubleFromDecimal(scanned.negative, digits, digits == 0 ? 0 : exponent, status);
    if (status == RealStatus::Overflow) raiseRunTimeError(err::RealOverflow);
    storeReal(value, kind, address);
}

}  // namespace io

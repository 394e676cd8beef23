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

bool isBeyondSingleRange(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & ~kDoubleSignBit) > kSingleBoundBits;
}

// Stores the double, or for a single-precision item its rounding to single
// precision after the range check (6104).
void storeReal(double value, ItemKind kind, void* address) {
    if (kind == ItemKind::Real8 || kind == ItemKind::Complex16) {
        std::memcpy(address, &value, sizeof value);
        return;
    }
    if (isBeyondSingleRange(value)) raiseRunTimeError(err::SingleRange);
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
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
// 10^-n rounded to double: a product with one of these is two roundings off.
constexpr double kNegativePowersOfTen[] = {1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                           1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                           1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
constexpr std::int32_t kLargestExactPower = 22;
constexpr std::uint64_t kExactDigitsLimit = 1ULL << 53;

// The single-precision item of digits x 10^e found with one double product,
// when that surely gives the same bits as the 80-bit road.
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
[[gnu::always_inline]] inline bool singleByDoubleArithmetic(const ScannedReal& s, float& single) {
    if (s.digits >= kExactDigitsLimit || s.exponent < -kLargestExactPower || s.exponent > kLargestExactPower) {
        return false;
    }
    const double digits = static_cast<double>(static_cast<std::int64_t>(s.digits));  // below 2^53: exact
    const double q = digits * (s.exponent < 0 ? kNegativePowersOfTen[-s.exponent] : kExactPowersOfTen[s.exponent]);
    std::uint64_t bits;
    std::memcpy(&bits, &q, sizeof bits);
    constexpr std::uint64_t kBelowSinglePlace = (1ULL << 29) - 1;
    constexpr std::uint64_t kHalfwayBetweenSingles = 1ULL << 28;
    constexpr std::uint64_t kMargin = 16;
    if ((bits & kBelowSinglePlace) - (kHalfwayBetweenSingles - kMargin) <= 2 * kMargin) return false;
    single = static_cast<float>(s.negative ? -q : q);
    return true;
}

// The double the 80-bit road gives a scanned value, which it takes without
// its digits' trailing zeros.
double roadDouble(const ScannedReal& scanned, RealStatus& status) {
    std::uint64_t digits = scanned.digits;
    std::int32_t exponent = scanned.exponent;
    while (digits != 0 && digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    status = RealStatus::Fine;
    return doubleFromDecimal(scanned.negative, digits, digits == 0 ? 0 : exponent, status);
}

}  // namespace

bool storeScannedReal(const ScannedReal& scanned, ItemKind kind, void* address) {
    if (kind == ItemKind::Real4) {
        float single;
        if (singleByDoubleArithmetic(scanned, single)) {
            std::memcpy(address, &single, sizeof single);
            return true;
        }
    }
    RealStatus status;
    const double value = roadDouble(scanned, status);
    if (status == RealStatus::Overflow || ((kind == ItemKind::Real4 || kind == ItemKind::Complex8) && isBeyondSingleRange(value))) {
        return false;
    }
    storeReal(value, kind, address);
    return true;
}

void convertScannedReal(const ScannedReal& scanned, ItemKind kind, void* address) {
    if (storeScannedReal(scanned, kind, address)) return;
    RealStatus status;
    roadDouble(scanned, status);
    raiseRunTimeError(status == RealStatus::Overflow ? err::RealOverflow : err::SingleRange);
}

}  // namespace io

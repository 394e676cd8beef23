// The real rule: decimal text -> 80-bit real -> double, and for a
// single-precision item one more rounding to single precision.
#include <cmath>
#include <cstring>
#include <limits>

#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "io/number/convert.h"
#include "io/number/parse_decimal.h"
#include "io/number/single_by_product.h"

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

// The double the 80-bit road gives a scanned value, which it takes without
// its digits' trailing zeros. A field's exponent may reach far beyond the
// powers of ten the road holds (E18.8E4 writes up to 9999): as for a value's
// text, one beyond 10^5200 overflows and one below 10^-5200 is zero.
double roadDouble(const ScannedReal& scanned, RealStatus& status) {
    std::uint64_t digits = scanned.digits;
    std::int32_t exponent = scanned.exponent;
    while (digits != 0 && digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    status = RealStatus::Fine;
    if (digits == 0 || exponent < -kLargestDecimalExponent) return scanned.negative ? -0.0 : 0.0;
    if (exponent > kLargestDecimalExponent) {
        status = RealStatus::Overflow;
        return std::copysign(std::numeric_limits<double>::infinity(), scanned.negative ? -1.0 : 1.0);
    }
    return doubleFromDecimal(scanned.negative, digits, exponent, status);
}

}  // namespace

bool storeScannedReal(const ScannedReal& scanned, ItemKind kind, void* address) {
    if (kind == ItemKind::Real4) {
        float single;
        if (singleByOneProduct(scanned.negative, scanned.digits, scanned.exponent, single)) {
            std::memcpy(address, &single, sizeof single);
            return true;
        }
    }
    RealStatus status;
    const double value = roadDouble(scanned, status);
    const bool single = kind == ItemKind::Real4 || kind == ItemKind::Complex8;
    if (status == RealStatus::Overflow || (single && isBeyondSingleRange(value))) return false;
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

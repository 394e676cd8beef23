// The 80-bit arithmetic of decimal-to-binary conversion: exact digit
// strings, table products and the rounding to double precision.
#include "io/number/real80.h"

#include <bit>
#include <cstring>

#include "io/number/power_of_ten_table.h"

namespace io {

namespace {

using Wide = Unsigned128;

constexpr std::int32_t kProductLowestExponent = 0x3FBF;  // at or below: zero
constexpr std::int32_t kProductHighestExponent = 0xBFFD;  // above: infinity
constexpr std::int32_t kProductBias = 0x3FFE;
constexpr Wide kBit95 = static_cast<Wide>(1) << 95;
constexpr Wide kLow96 = (static_cast<Wide>(1) << 96) - 1;

Real80 infinity(bool negative) {
    return Real80{negative, kReal80InfinityExponent, kMantissaTopBit};
}

Real80 zero(bool negative) { return Real80{negative, 0, 0}; }

double doubleFromBits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace

Real80 real80FromInteger(std::uint64_t value) {
    if (value == 0) return zero(false);
    const int shift = 16 + std::countl_zero(value);
    return Real80{false, static_cast<std::uint16_t>(kReal80Bias + 79 - shift), static_cast<Mantissa80>(value) << shift};
}

Real80 digitsToReal80(const std::uint8_t* digits, int count) {
    // Up to 19 digits fit in 64 bits; the rest (at most 24 in all) in 80.
    const int head = count < 19 ? count : 19;
    std::uint64_t low = 0;
    for (int i = 0; i < head; ++i) low = low * 10 + digits[i];
    Mantissa80 value = low;
    for (int i = head; i < count; ++i) value = value * 10 + digits[i];
    if (value == 0) return zero(false);
    // Shift the leading 1 up to bit 79.
    const std::uint64_t high = static_cast<std::uint64_t>(value >> 64);
    const int shift = high != 0 ? std::countl_zero(high) - 48 : 16 + std::countl_zero(static_cast<std::uint64_t>(value));
    value <<= shift;
    return Real80{false, static_cast<std::uint16_t>(kReal80Bias + 79 - shift), value};
}

// The arithmetic proper, inlined into every caller in this file so that the
// 80-bit values of one conversion stay in registers.
#define KETLAP_HOT [[gnu::always_inline]] inline

KETLAP_HOT Real80 product(const Real80& a, const Real80& b) {
    const bool negative = a.negative != b.negative;
    std::int32_t e = static_cast<std::int32_t>(a.exponent) + b.exponent;
    if (a.exponent == kReal80InfinityExponent || b.exponent == kReal80InfinityExponent ||
        e > kProductHighestExponent) {
        return infinity(negative);
    }
    if (e <= kProductLowestExponent) return zero(negative);
    if (a.exponent == 0) {
        ++e;
        if (a.mantissa == 0) return zero(negative);
    }
    if (b.exponent == 0) {
        ++e;
        if (b.mantissa == 0) return zero(negative);
    }

    // The product divided by 2^64, leaving out the 16-bit partial products
    // a_i * b_j that lie wholly below that (i + j < 4). Summed by the pieces
    // b_j of b, the kept products of b_j are b_j * floor(a / 2^(16 (4 - j))):
    // with a = ah * 2^64 + al (ah of 16 bits), three products that fit in 64
    // bits and two of 64 by 64 bits.
    const std::uint64_t al = static_cast<std::uint64_t>(a.mantissa);
    const std::uint64_t ah = static_cast<std::uint64_t>(a.mantissa >> 64) & 0xFFFF;
    const std::uint64_t bl = static_cast<std::uint64_t>(b.mantissa);
    const std::uint64_t b0 = bl & 0xFFFF, b1 = (bl >> 16) & 0xFFFF, b2 = (bl >> 32) & 0xFFFF, b3 = bl >> 48;
    const std::uint64_t b4 = static_cast<std::uint64_t>(b.mantissa >> 64) & 0xFFFF;
    Wide sum = static_cast<Wide>(b0 * ah) + b1 * (ah << 16 | al >> 48) + static_cast<Wide>(b2 * (ah << 32 | al >> 32));
    sum += static_cast<Wide>(ah << 48 | al >> 16) * b3;
    sum += static_cast<Wide>(al) * b4 + (static_cast<Wide>(ah * b4) << 64);

    e -= kProductBias;
    while (e > 0 && (sum & kBit95) == 0) {
        sum <<= 1;
        --e;
    }
    if (e <= 0) {
        // Below the normal range: kept with exponent 0, which ends as zero.
        return Real80{negative, 0, (sum >> 16) & kMantissaMask};
    }
    if ((sum & 0xFFFF) > 0x8000) {
        sum += 0x10000;
        if (sum > kLow96) {
            sum = kBit95;
            ++e;
        }
    }
    if (e >= kReal80InfinityExponent) return infinity(negative);
    return Real80{negative, static_cast<std::uint16_t>(e), (sum >> 16) & kMantissaMask};
}

KETLAP_HOT Real80 scaled(Real80 x, std::int32_t e) {
    if (e == 0) return x;
    // The digits enter the products with 64 significant bits.
    x.mantissa &= ~static_cast<Mantissa80>(0xFFFF);
    const Real80* table = e > 0 ? kPositivePowersOfTen : kNegativePowersOfTen;
    std::uint32_t rest = static_cast<std::uint32_t>(e > 0 ? e : -e);
    for (int k = 0; rest != 0; ++k, rest >>= 3) {
        const int digit = static_cast<int>(rest & 7);
        if (digit != 0) x = product(x, table[7 * k + digit - 1]);
    }
    return x;
}

KETLAP_HOT double roundedToDouble(const Real80& x, RealStatus& status) {
    const std::uint64_t sign = x.negative ? 1ULL << 63 : 0;
    status = RealStatus::Fine;
    if (x.exponent == 0) {
        if (x.mantissa != 0) status = RealStatus::Underflow;
        return doubleFromBits(sign);
    }
    std::int32_t exponent = static_cast<std::int32_t>(x.exponent) - kReal80Bias;

    // Keep bits 0..52 (from the top); round up only when the dropped bits
    // 53..79 are above one half.
    std::uint64_t significand = static_cast<std::uint64_t>(x.mantissa >> 27);
    const std::uint64_t dropped = static_cast<std::uint64_t>(x.mantissa) & ((1ULL << 27) - 1);
    if (dropped > (1ULL << 26)) {
        ++significand;
        if (significand == 1ULL << 53) {
            significand = 1ULL << 52;
            ++exponent;
        }
    }

    if (exponent >= 1024) {
        status = RealStatus::Overflow;
        return doubleFromBits(sign | 0x7FF0000000000000ULL);
    }
    if (exponent < -1076) {
        status = RealStatus::Underflow;
        return doubleFromBits(sign);
    }
    if (exponent <= -1023) {
        // A denormal: one rounding of the full mantissa at the last denormal
        // place, again rounding up only above one half.
        status = RealStatus::Underflow;
        const int shift = 27 + (-1022 - static_cast<int>(x.exponent) + kReal80Bias);  // 28..81
        const Mantissa80 full = x.mantissa;
        std::uint64_t fraction = static_cast<std::uint64_t>(full >> shift);
        const Mantissa80 rest = full & ((static_cast<Mantissa80>(1) << shift) - 1);
        const Mantissa80 half = static_cast<Mantissa80>(1) << (shift - 1);
        if (rest > half) ++fraction;  // a carry into bit 52 makes the smallest normal
        return doubleFromBits(sign | fraction);
    }
    const std::uint64_t biased = static_cast<std::uint64_t>(exponent + 1023);
    return doubleFromBits(sign | (biased << 52) | (significand & ((1ULL << 52) - 1)));
}

#undef KETLAP_HOT

Real80 multiplyReal80(const Real80& a, const Real80& b) { return product(a, b); }

Real80 scaleByPowerOfTen(Real80 x, std::int32_t e) { return scaled(x, e); }

double doubleFromReal80(const Real80& x, RealStatus& status) { return roundedToDouble(x, status); }

namespace {

// digits x 10^e for 1 <= |e| <= 7: one table product, of an operand whose
// 64 significant bits are the digits themselves, so that the low 16 bits of
// its mantissa are zero and no product can leave the normal range. The same
// steps as `product` for such operands, with what cannot happen left out.
[[gnu::always_inline]] inline Real80 oneProduct(std::uint64_t digits, std::int32_t e) {
    const Real80& b = (e > 0 ? kPositivePowersOfTen : kNegativePowersOfTen)[(e > 0 ? e : -e) - 1];
    const int leadingZeros = std::countl_zero(digits);
    const std::uint64_t n = digits << leadingZeros;  // the mantissa is n * 2^16
    const std::uint64_t bl = static_cast<std::uint64_t>(b.mantissa);
    const std::uint64_t b0 = bl & 0xFFFF, b1 = (bl >> 16) & 0xFFFF, b2 = (bl >> 32) & 0xFFFF, b3 = bl >> 48;
    const std::uint64_t b4 = static_cast<std::uint64_t>(b.mantissa >> 64) & 0xFFFF;
    Wide sum = static_cast<Wide>(b0 * (n >> 48) + b1 * (n >> 32)) + static_cast<Wide>(b2 * (n >> 16)) +
               static_cast<Wide>(n) * b3 + (static_cast<Wide>(n) * b4 << 16);
    std::int32_t exponent = kReal80Bias + 63 - leadingZeros + b.exponent - kProductBias;
    while ((sum & kBit95) == 0) {
        sum <<= 1;
        --exponent;
    }
    if ((sum & 0xFFFF) > 0x8000) {
        sum += 0x10000;
        if (sum > kLow96) {
            sum = kBit95;
            ++exponent;
        }
    }
    return Real80{false, static_cast<std::uint16_t>(exponent), (sum >> 16) & kMantissaMask};
}

[[gnu::always_inline]] inline Real80 scaledIntegerInline(std::uint64_t digits, std::int32_t e) {
    if (digits != 0 && e != 0 && e >= -7 && e <= 7) return oneProduct(digits, e);
    return scaled(real80FromInteger(digits), e);
}

}  // namespace

Real80 scaleInteger(std::uint64_t digits, std::int32_t e) { return scaledIntegerInline(digits, e); }

double doubleFromDecimal(bool negative, std::uint64_t digits, std::int32_t e, RealStatus& status) {
    Real80 x = scaledIntegerInline(digits, e);
    x.negative = negative;
    return roundedToDouble(x, status);
}

}  // namespace io

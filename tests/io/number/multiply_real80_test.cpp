// The 80-bit product against its definition: the 16-bit partial products
// a_i * b_j with i + j >= 4 summed column by column, as the conversion rules
// state it. The product routine takes them in fewer, wider steps and must
// give the same bits for every pair of operands.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "io/number/real80.h"

namespace io {
namespace {

using Wide = Unsigned128;

// The sum of the kept partial products, column by column.
Wide keptPartialProducts(Mantissa80 a, Mantissa80 b) {
    std::uint64_t ai[5], bi[5];
    for (int i = 0; i < 5; ++i) {
        ai[i] = static_cast<std::uint64_t>(a >> (16 * i)) & 0xFFFF;
        bi[i] = static_cast<std::uint64_t>(b >> (16 * i)) & 0xFFFF;
    }
    Wide sum = 0;
    for (int column = 0; column < 5; ++column) {
        std::uint64_t c = 0;
        for (int i = 0; i < 5; ++i) {
            const int j = 4 + column - i;
            if (j >= 0 && j < 5) c += ai[i] * bi[j];
        }
        sum += static_cast<Wide>(c) << (16 * column);
    }
    return sum;
}

// The product by the rules: exponents added, the kept sum normalized to bit
// 95, rounded up only when its low 16 bits are above one half.
Real80 referenceProduct(const Real80& a, const Real80& b) {
    const bool negative = a.negative != b.negative;
    const Real80 infinity{negative, kReal80InfinityExponent, kMantissaTopBit};
    const Real80 zero{negative, 0, 0};
    std::int32_t e = std::int32_t{a.exponent} + b.exponent;
    if (a.exponent == kReal80InfinityExponent || b.exponent == kReal80InfinityExponent || e > 0xBFFD) return infinity;
    if (e <= 0x3FBF) return zero;
    if (a.exponent == 0 && (++e, a.mantissa == 0)) return zero;
    if (b.exponent == 0 && (++e, b.mantissa == 0)) return zero;
    Wide sum = keptPartialProducts(a.mantissa, b.mantissa);
    const Wide bit95 = static_cast<Wide>(1) << 95;
    e -= 0x3FFE;
    while (e > 0 && (sum & bit95) == 0) {
        sum <<= 1;
        --e;
    }
    if (e <= 0) return Real80{negative, 0, (sum >> 16) & kMantissaMask};
    if ((sum & 0xFFFF) > 0x8000) {
        sum += 0x10000;
        if (sum > (static_cast<Wide>(1) << 96) - 1) {
            sum = bit95;
            ++e;
        }
    }
    if (e >= kReal80InfinityExponent) return infinity;
    return Real80{negative, static_cast<std::uint16_t>(e), (sum >> 16) & kMantissaMask};
}

bool sameBits(const Real80& x, const Real80& y) {
    return x.negative == y.negative && x.exponent == y.exponent && x.mantissa == y.mantissa;
}

std::string show(const Real80& x) {
    char text[64];
    std::snprintf(text, sizeof text, "%c%04x:%04llx%016llx", x.negative ? '-' : '+', x.exponent,
                  static_cast<unsigned long long>(x.mantissa >> 64), static_cast<unsigned long long>(x.mantissa));
    return text;
}

Mantissa80 mantissa(std::uint16_t high, std::uint64_t low) { return (static_cast<Wide>(high) << 64) | low; }

TEST(MultiplyReal80, EdgesOfTheOperands) {
    const Mantissa80 top = kMantissaTopBit;
    const Mantissa80 full = kMantissaMask;
    const Real80 cases[][2] = {
        {{false, 0x3FFF, top}, {false, 0x3FFF, top}},                          // 1 x 1
        {{false, 0x3FFF, full}, {false, 0x3FFF, full}},                        // all ones: carries through every column
        {{true, 0x4000, mantissa(0xFFFF, 0)}, {false, 0x3FF0, full}},          // low halves empty
        {{false, 0x3FFF, mantissa(0x8000, 0x8000)}, {false, 0x3FFF, mantissa(0x8000, 0x8000)}},
        {{false, 0x3FFF, mantissa(0x8000, 0xFFFF)}, {false, 0x3FFF, mantissa(0xFFFF, 0xFFFF000000000000)}},
        {{false, 0x5FFE, full}, {false, 0x5FFF, full}},                        // near the top: infinity
        {{false, 0x1FE0, top}, {false, 0x1FE0, top}},                          // near the bottom: zero
        {{false, 0x2000, full}, {false, 0x1FFF, full}},                        // below the normal range
        {{false, 0, mantissa(0x0001, 5)}, {false, 0x7000, full}},              // exponent 0 with a mantissa
        {{false, 0x7FFF, top}, {true, 0x3FFF, top}},                           // infinity
        {{false, 0x4005, 0}, {false, 0x3FFF, top}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(sameBits(multiplyReal80(c[0], c[1]), referenceProduct(c[0], c[1])))
            << show(c[0]) << " x " << show(c[1]) << ": " << show(multiplyReal80(c[0], c[1])) << " against "
            << show(referenceProduct(c[0], c[1]));
    }
}

TEST(MultiplyReal80, MillionsOfRandomOperands) {
    std::mt19937_64 random(80);
    int failures = 0;
    for (int i = 0; i < 4000000 && failures < 10; ++i) {
        Real80 x[2];
        for (Real80& r : x) {
            r.negative = (random() & 1) != 0;
            // Mostly normalized mantissas, some with zero pieces, some short.
            Mantissa80 m = mantissa(static_cast<std::uint16_t>(random()), random());
            switch (random() % 8) {
            case 0: m &= ~static_cast<Mantissa80>(0xFFFF); break;   // digits entering a product
            case 1: m &= mantissa(0xFFFF, 0xFFFF0000FFFF0000); break;
            case 2: m >>= random() % 80; break;
            default: break;
            }
            if (random() % 8 != 2) m |= kMantissaTopBit;
            r.mantissa = m & kMantissaMask;
            // Exponents around 1, and now and then near the ends of the range.
            const std::uint64_t pick = random() % 16;
            r.exponent = static_cast<std::uint16_t>(pick == 0   ? random() % 0x8000
                                                    : pick == 1 ? 0x1FC0 + random() % 0x80
                                                    : pick == 2 ? 0x5FC0 + random() % 0x80
                                                                : 0x3F00 + random() % 0x200);
        }
        const Real80 got = multiplyReal80(x[0], x[1]);
        const Real80 expected = referenceProduct(x[0], x[1]);
        if (!sameBits(got, expected)) {
            ++failures;
            ADD_FAILURE() << show(x[0]) << " x " << show(x[1]) << ": " << show(got) << " against " << show(expected);
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace io

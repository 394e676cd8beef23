// The field scanner in 16-byte vectors of SSE2 (this file is compiled for
// it): a field's window a register; its digits closed up by moving those
// before the point up one byte, weighed, then divided by the power of ten
// of the bytes after them.
#include "io/number/kernels/kernels.h"

#if defined(KETLAP_KERNEL_SSE2)
#include <emmintrin.h>

#include <algorithm>

#include "io/number/kernels/scan_fields.h"

namespace io::kernels_of {

namespace {

// The 16 bytes from kLowBytes + 16 - n mask the first n bytes, n = 0 to 16.
alignas(32) constexpr unsigned char kLowBytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// x^-1 modulo 2^64 for odd x, by Newton's steps (each doubles the bits
// that are right; x itself has three).
constexpr std::uint64_t inverseModulo64(std::uint64_t x) {
    std::uint64_t inverse = x;
    for (int step = 0; step < 5; ++step) inverse *= 2 - x * inverse;
    return inverse;
}

struct InversePowersOfFive {
    std::uint64_t of[kScanReach + 1];
};

constexpr InversePowersOfFive inversePowersOfFive() {
    InversePowersOfFive table{};
    std::uint64_t power = 1;
    for (int n = 0; n <= kScanReach; ++n) {
        table.of[n] = inverseModulo64(power);
        power *= 5;
    }
    return table;
}

constexpr InversePowersOfFive kInversePowersOfFive = inversePowersOfFive();

struct Sse2Lanes : LaneByLane {
    static constexpr std::size_t kLanes = 8;
    static constexpr std::size_t kWideLanes = 4;

    [[gnu::always_inline]] static __m128i load(const unsigned char* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    }

    [[gnu::always_inline]] static std::uint32_t bits(__m128i mask) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(mask));
    }

    [[gnu::always_inline]] static __m128i equal(__m128i bytes, unsigned char c) {
        return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(c)));
    }

    [[gnu::always_inline]] static __m128i digitBytes(__m128i offset) {
        return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
    }

    [[gnu::always_inline]] static std::int32_t recordEnd(const unsigned char* bytes, std::int32_t length) {
        for (std::int32_t at = 0; at < length; at += 16) {
            const __m128i block = load(bytes + at);
            const std::uint32_t ends = bits(_mm_or_si128(equal(block, kCarriageReturn), equal(block, kLineFeed)));
            if (ends != 0) return std::min(length, at + __builtin_ctz(ends));
        }
        return length;
    }

    [[gnu::always_inline]] static Masks classify(const Windows& at) {
        Masks m;
        for (std::size_t j = 0; j < kLanes; ++j) {
            const __m128i bytes = load(at[j]);
            const __m128i lower = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
            m.digit[j] = bits(digitBytes(_mm_sub_epi8(bytes, _mm_set1_epi8('0'))));
            m.blank[j] = bits(_mm_or_si128(equal(bytes, kBlankSpace), equal(bytes, kBlankTab)));
            m.point[j] = bits(equal(bytes, '.'));
            m.sign[j] = bits(_mm_or_si128(equal(bytes, '+'), equal(bytes, '-')));
            m.minus[j] = bits(equal(bytes, '-'));
            m.letter[j] = bits(_mm_or_si128(equal(lower, 'e'), equal(lower, 'd')));
        }
        return m;
    }


    [[gnu::always_inline]] static std::uint32_t lanesSet(const U32x8& lanes) {
        __m128i halves[2];
        __builtin_memcpy(halves, &lanes, sizeof halves);
        return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(halves[0]))) |
               static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(halves[1]))) << 4;
    }

    // The digits before byte `end` weighed 10^15 for byte 0 down to 1 for
    // byte 15, those before the point moved up one byte, then the weight of
    // the last one divided out.
    [[gnu::always_inline]] static std::uint64_t closedUp(const unsigned char* at, std::uint32_t pointAt,
                                                         std::uint32_t end) {
        const __m128i offset = _mm_sub_epi8(load(at), _mm_set1_epi8('0'));
        __m128i values = _mm_and_si128(_mm_and_si128(offset, digitBytes(offset)), load(kLowBytes + 16 - end));
        const __m128i upToPoint = load(kLowBytes + 16 - (pointAt < 16 ? pointAt + 1 : 0));
        values = _mm_or_si128(_mm_and_si128(upToPoint, _mm_slli_si128(values, 1)), _mm_andnot_si128(upToPoint, values));
        const __m128i pairs = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(values, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
                                            _mm_srli_epi16(values, 8));
        const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x10064));  // words 100, 1
        const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x12710));  // 10000, 1
        const auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(eights));
        const auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
        const std::uint64_t weighed = std::uint64_t{high} * 100000000 + low;
        // A multiple of 10^k by 10^k: by 2^k, then by 5^k's inverse.
        const std::uint32_t k = 16 - end;
        return (weighed >> k) * kInversePowersOfFive.of[k];
    }

    [[gnu::always_inline]] static void closedDigits(const Windows& at, const U32x8& pointAt,
                                                    const U32x8& end, std::uint64_t digits[kLanes]) {
        for (std::size_t j = 0; j < kLanes; ++j) digits[j] = closedUp(at[j], pointAt[j], end[j]);
    }
};

}  // namespace

DeclinedFields scanRecordSse2(const unsigned char* bytes, const RecordEnds& ends, const FieldTable& table,
                              std::size_t first, std::size_t end, std::uint32_t* values, std::uint8_t* kinds) {
    return scanRecordWith<Sse2Lanes>(bytes, ends, table, first, end, values, kinds);
}

std::int32_t recordEndSse2(const unsigned char* bytes, std::int32_t length) {
    return Sse2Lanes::recordEnd(bytes, length);
}

}  // namespace io::kernels_of
#endif

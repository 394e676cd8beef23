// The field scanner in AVX2, with the bit instructions of its processors
// (this file is compiled for them, and runs only where the processor has
// them): two fields' windows a register; a field's digits closed up and set
// at the register's end by one shuffle, chosen by where its point and its
// mantissa's end are, then weighed two fields at a time.
#include "io/number/kernels/kernels.h"

#if defined(KETLAP_KERNEL_AVX2)
#include <immintrin.h>

#include <algorithm>

#include "io/number/kernels/scan_fields.h"

namespace io::kernels_of {

namespace {

// The shuffle that closes up a window's digits before byte `end` over the
// point at byte `pointAt` (16: none) and sets them at its end, at
// [pointAt][end]: where a byte comes from, or 0x80 for a zero.
struct ClosingOrders {
    alignas(16) unsigned char of[17][17][16];
};

constexpr ClosingOrders closingOrders() {
    ClosingOrders table{};
    for (int pointAt = 0; pointAt <= 16; ++pointAt) {
        for (int end = 0; end <= 16; ++end) {
            int from = end - 1;
            for (int to = 15; to >= 0; --to) {
                if (from == pointAt) --from;
                table.of[pointAt][end][to] = from >= 0 ? static_cast<unsigned char>(from) : 0x80;
                --from;
            }
        }
    }
    return table;
}

constexpr ClosingOrders kClosingOrders = closingOrders();

struct Avx2Lanes : LaneByLane {
    static constexpr std::size_t kLanes = 8;
    static constexpr std::size_t kWideLanes = 4;

    [[gnu::always_inline]] static __m256i loadTwo(const unsigned char* low, const unsigned char* high) {
        return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high), reinterpret_cast<const __m128i*>(low));
    }

    [[gnu::always_inline]] static __m256i equal(__m256i bytes, unsigned char c) {
        return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(c)));
    }

    [[gnu::always_inline]] static std::uint32_t bits(__m256i mask) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(mask));
    }

    [[gnu::always_inline]] static __m256i digitBytes(__m256i offset) {
        return _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(9)), offset);
    }

    [[gnu::always_inline]] static std::int32_t recordEnd(const unsigned char* bytes, std::int32_t length) {
        for (std::int32_t at = 0; at < length; at += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
            const auto ends = static_cast<std::uint32_t>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kCarriageReturn))),
                                               _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kLineFeed))))));
            if (ends != 0) return std::min(length, at + __builtin_ctz(ends));
        }
        return length;
    }

    // Lane j of eight from the masks of four pairs of windows (the first of
    // a pair in the low 16 bits).
    [[gnu::always_inline]] static U32x8 lanesOf(const std::uint32_t pairs[4]) {
        const __m256i lanes = _mm256_cvtepu16_epi32(_mm_setr_epi32(static_cast<int>(pairs[0]), static_cast<int>(pairs[1]),
                                                                   static_cast<int>(pairs[2]), static_cast<int>(pairs[3])));
        U32x8 result;
        __builtin_memcpy(&result, &lanes, sizeof result);
        return result;
    }

    [[gnu::always_inline]] static Masks classify(const Windows& at) {
        std::uint32_t digit[4], blank[4], point[4], sign[4], minus[4], letter[4];
        for (int k = 0; k < 4; ++k) {
            const __m256i bytes = loadTwo(at[2 * k], at[2 * k + 1]);
            const __m256i lower = _mm256_or_si256(bytes, _mm256_set1_epi8(0x20));
            const __m256i isMinus = equal(bytes, '-');
            digit[k] = bits(digitBytes(_mm256_sub_epi8(bytes, _mm256_set1_epi8('0'))));
            blank[k] = bits(_mm256_or_si256(equal(bytes, kBlankSpace), equal(bytes, kBlankTab)));
            point[k] = bits(equal(bytes, '.'));
            sign[k] = bits(_mm256_or_si256(equal(bytes, '+'), isMinus));
            minus[k] = bits(isMinus);
            letter[k] = bits(_mm256_or_si256(equal(lower, 'e'), equal(lower, 'd')));
        }
        return {lanesOf(digit), lanesOf(blank), lanesOf(point), lanesOf(sign), lanesOf(minus), lanesOf(letter)};
    }

    [[gnu::always_inline]] static U32x8 wordsAt(const unsigned char* bytes, const U32x8& offsets) {
        return as<U32x8>(_mm256_i32gather_epi32(reinterpret_cast<const int*>(bytes), as<__m256i>(offsets), 1));
    }

    [[gnu::always_inline]] static std::uint32_t lanesSet(const U32x8& lanes) {
        __m256 asFloats;
        __builtin_memcpy(&asFloats, &lanes, sizeof asFloats);
        return static_cast<std::uint32_t>(_mm256_movemask_ps(asFloats));
    }

    // Two fields' numbers, each in the low 64 bits of its half: fields
    // 2k and 2k + 1, their closing orders at byte offsets `orders`.
    [[gnu::always_inline]] static __m256i twoNumbers(const Windows& at,
                                                     const std::uint32_t orders[kLanes], int k) {
        const int a = 2 * k, b = 2 * k + 1;
        const auto* table = &kClosingOrders.of[0][0][0];
        const __m256i offset = _mm256_sub_epi8(loadTwo(at[a], at[b]), _mm256_set1_epi8('0'));
        const __m256i values = _mm256_and_si256(offset, digitBytes(offset));
        const __m256i closed = _mm256_shuffle_epi8(values, loadTwo(table + orders[a], table + orders[b]));
        const __m256i pairs = _mm256_maddubs_epi16(closed, _mm256_set1_epi16(0x010A));      // bytes 10, 1
        const __m256i fours = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x10064));          // words 100, 1
        const __m256i eights = _mm256_madd_epi16(_mm256_packs_epi32(fours, fours), _mm256_set1_epi32(0x12710));  // 10000, 1
        return _mm256_add_epi64(_mm256_mul_epu32(eights, _mm256_set1_epi64x(100000000)), _mm256_srli_epi64(eights, 32));
    }

    [[gnu::always_inline]] static void closedDigits(const Windows& at, const U32x8& pointAt,
                                                    const U32x8& end, std::uint64_t digits[kLanes]) {
        const U32x8 offsets = (pointAt * 17 + end) * 16;  // of kClosingOrders.of[pointAt][end]
        std::uint32_t orders[kLanes];
        __builtin_memcpy(orders, &offsets, sizeof orders);
        for (int half = 0; half < 2; ++half) {
            // Fields 0 and 2 of the four in one register, 1 and 3 in the other: then in order.
            const __m256i mixed =
                _mm256_unpacklo_epi64(twoNumbers(at, orders, 2 * half), twoNumbers(at, orders, 2 * half + 1));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(digits + 4 * half), _mm256_permute4x64_epi64(mixed, 0xD8));
        }
    }

};

}  // namespace

DeclinedFields scanRecordAvx2(const unsigned char* bytes, const RecordEnds& ends, const FieldTable& table,
                              std::size_t first, std::size_t end, std::uint32_t* values, std::uint8_t* kinds) {
    return scanRecordWith<Avx2Lanes>(bytes, ends, table, first, end, values, kinds);
}

std::int32_t recordEndAvx2(const unsigned char* bytes, std::int32_t length) {
    return Avx2Lanes::recordEnd(bytes, length);
}

}  // namespace io::kernels_of
#endif

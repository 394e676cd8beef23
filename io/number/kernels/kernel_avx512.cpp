// The field scanner in AVX-512 with BW, VL, DQ, VBMI and GFNI, and the bit
// instructions of their processors (this file is compiled for them, and
// runs only where the processor has them): sixteen fields a step, four
// windows a register.
//   - A window's bytes are classed by one look-up in a table of 128 bytes;
//     one affine step over GF(2) turns the classes of each eight bytes into
//     eight masks of a byte; one permutation a class gathers the masks into
//     the fields' lanes.
//   - A field's digits are closed up and set at its window's end by one
//     shuffle, computed from where its point and its mantissa's end are,
//     then weighed four fields a register; an exponent's digits are weighed
//     the same way.
#include "io/number/kernels/kernels.h"

#if defined(KETLAP_KERNEL_AVX512)
// GCC 12's AVX-512 intrinsics start their undefined vectors as copies of
// themselves, which its sanitizer builds report as maybe uninitialized.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include "io/number/kernels/scan_fields.h"

namespace io::kernels_of {

namespace {

// A byte's classes, bit c for the mask of class c: the masks' order.
enum ClassOf : unsigned { kDigit, kBlank, kPoint, kSign, kMinus, kLetter, kClasses };

struct Bytes64 {
    alignas(64) unsigned char of[64];
};

struct ClassTable {
    alignas(64) unsigned char of[128];
};

constexpr ClassTable classTable() {
    ClassTable table{};
    for (int c = '0'; c <= '9'; ++c) table.of[c] = 1 << kDigit;
    table.of[kBlankSpace] = table.of[kBlankTab] = 1 << kBlank;
    table.of[static_cast<unsigned char>('.')] = 1 << kPoint;
    table.of[static_cast<unsigned char>('+')] = 1 << kSign;
    table.of[static_cast<unsigned char>('-')] = 1 << kSign | 1 << kMinus;
    for (const char letter : {'E', 'D', 'e', 'd'}) table.of[static_cast<unsigned char>(letter)] = 1 << kLetter;
    return table;
}

constexpr ClassTable kClassTable = classTable();

// Classes 2p and 2p + 1 are gathered at once, into the low and the high 16
// bits of each field's lane. Byte 4f + 2h and 4f + 2h + 1 of gather p: the
// low and the high byte of the mask of class 2p + h of field f (of the
// eight in two registers) after the affine step, which leaves the masks of
// bytes 0-7 of lane f % 4 at 16 (f % 4) + c and those of bytes 8-15 eight
// bytes on.
struct ClassGathers {
    Bytes64 of[kClasses / 2];
};

constexpr ClassGathers classGathers() {
    ClassGathers gathers{};
    for (unsigned p = 0; p < kClasses / 2; ++p) {
        for (unsigned f = 0; f < 16; ++f) {
            for (unsigned h = 0; h < 2; ++h) {
                const unsigned from = (f % 8 < 4 ? 0 : 64) + 16 * (f % 4) + 2 * p + h;
                gathers.of[p].of[4 * f + 2 * h] = static_cast<unsigned char>(from);
                gathers.of[p].of[4 * f + 2 * h + 1] = static_cast<unsigned char>(from + 8);
            }
        }
    }
    return gathers;
}

constexpr ClassGathers kClassGathers = classGathers();

// For the closing shuffle of register k (fields 4k to 4k + 3): byte t takes
// byte 0 (the end) or byte 1 (the point) of lane 4k + t / 16.
struct LaneBytes {
    Bytes64 end[4], point[4];
};

constexpr LaneBytes laneBytes() {
    LaneBytes of{};
    for (unsigned k = 0; k < 4; ++k) {
        for (unsigned t = 0; t < 64; ++t) {
            of.end[k].of[t] = static_cast<unsigned char>(4 * (4 * k + t / 16));
            of.point[k].of[t] = static_cast<unsigned char>(4 * (4 * k + t / 16) + 1);
        }
    }
    return of;
}

constexpr LaneBytes kLaneBytes = laneBytes();

// Byte t of a window: t - 16 (the byte t of the window that ends at 0).
constexpr Bytes64 fromWindowEnd() {
    Bytes64 of{};
    for (unsigned t = 0; t < 64; ++t) of.of[t] = static_cast<unsigned char>(static_cast<int>(t % 16) - 16);
    return of;
}

constexpr Bytes64 kFromWindowEnd = fromWindowEnd();

[[gnu::always_inline]] inline __m512i load64(const Bytes64& bytes) { return _mm512_load_si512(bytes.of); }

// Each four bytes' digits (a value 0 to 9 each, the first the highest) as
// one number in their 32 bits: bytes weighed by 10 and 1, then the pairs'
// words by 100 and 1.
[[gnu::always_inline]] inline __m512i fourDigitGroups(__m512i digits) {
    const __m512i pairs = _mm512_maddubs_epi16(digits, _mm512_set1_epi16(0x010A));
    return _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x10064));
}

[[gnu::always_inline]] inline __m128i load16(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// N fields a step (16, or 8 or 4 for a record's last few), four a register.
template <std::size_t N>
struct Avx512Lanes {
    static constexpr std::size_t kLanes = N;
    static constexpr std::size_t kWideLanes = 8;
    static_assert(N == 16 || N == 8 || N == 4);
    static constexpr int kRegisters = N / 4;
    using U32xN = Vector<std::uint32_t, N>;

    __m512i windows[kRegisters];
    __mmask64 digitBytes[kRegisters];

    // Lanes in the low bytes of a register.
    [[gnu::always_inline]] static __m512i asRegister(const U32xN& lanes) {
        if constexpr (N == 4) {
            return _mm512_castsi128_si512(__builtin_bit_cast(__m128i, lanes));
        } else if constexpr (N == 8) {
            return _mm512_castsi256_si512(__builtin_bit_cast(__m256i, lanes));
        } else {
            return __builtin_bit_cast(__m512i, lanes);
        }
    }

    // The lanes in the low bytes of a register.
    [[gnu::always_inline]] static U32xN fromRegister(__m512i bytes) {
        if constexpr (N == 4) {
            return __builtin_bit_cast(U32xN, _mm512_castsi512_si128(bytes));
        } else if constexpr (N == 8) {
            return __builtin_bit_cast(U32xN, _mm512_castsi512_si256(bytes));
        } else {
            return __builtin_bit_cast(U32xN, bytes);
        }
    }

    [[gnu::always_inline]] static std::int32_t recordEnd(const unsigned char* bytes, std::int32_t length) {
        for (std::int32_t at = 0; at < length; at += 64) {
            const std::int32_t left = length - at;
            const __mmask64 toLoad = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
            const __m512i block = _mm512_maskz_loadu_epi8(toLoad, bytes + at);
            const __mmask64 ends = _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(static_cast<char>(kCarriageReturn))) |
                                   _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(static_cast<char>(kLineFeed)));
            if (ends != 0) return at + __builtin_ctzll(ends);
        }
        return length;
    }

    // Windows j to j + 3.
    [[gnu::always_inline]] static __m512i loadFour(const Windows& at, std::size_t j) {
        __m512i four = _mm512_castsi128_si512(load16(at[j]));
        four = _mm512_mask_broadcast_i32x4(four, 0x00F0, load16(at[j + 1]));
        four = _mm512_mask_broadcast_i32x4(four, 0x0F00, load16(at[j + 2]));
        return _mm512_mask_broadcast_i32x4(four, 0xF000, load16(at[j + 3]));
    }

    [[gnu::always_inline]] MasksOf<N> classify(const Windows& at) {
        const __m512i tableLow = _mm512_load_si512(kClassTable.of);
        const __m512i tableHigh = _mm512_load_si512(kClassTable.of + 64);
        // Each qword's bytes reversed, so that the affine step gives bit i
        // of a mask from byte i; then mask c of the eight bytes at byte c.
        const __m512i reversed = _mm512_set4_epi32(0x08090A0B, 0x0C0D0E0F, 0x00010203, 0x04050607);
        const __m512i classBits = _mm512_set1_epi64(static_cast<long long>(0x8040201008040201ULL));
        __m512i masks[4];
        for (int k = 0; k < kRegisters; ++k) {
            windows[k] = loadFour(at, 4 * k);
            const __mmask64 ascii = _mm512_testn_epi8_mask(windows[k], _mm512_set1_epi8(static_cast<char>(0x80)));
            const __m512i classes = _mm512_maskz_permutex2var_epi8(ascii, tableLow, windows[k], tableHigh);
            digitBytes[k] = _mm512_test_epi8_mask(classes, _mm512_set1_epi8(1 << kDigit));
            masks[k] = _mm512_gf2p8affine_epi64_epi8(classBits, _mm512_shuffle_epi8(classes, reversed), 0);
        }
        const auto gather = [&](unsigned p) {
            const __m512i from = load64(kClassGathers.of[p]);
            constexpr __mmask64 kLow = 0xFFFFFFFF, kHigh = 0xFFFFFFFF00000000;
            const __m512i low = _mm512_maskz_permutex2var_epi8(kLow, masks[0], from, masks[N == 4 ? 0 : 1]);
            if constexpr (N == 4) {
                return __builtin_bit_cast(U32xN, _mm512_castsi512_si128(low));
            } else if constexpr (N == 8) {
                return __builtin_bit_cast(U32xN, _mm512_castsi512_si256(low));
            } else {
                return __builtin_bit_cast(
                    U32xN, _mm512_or_si512(low, _mm512_maskz_permutex2var_epi8(kHigh, masks[2], from, masks[3])));
            }
        };
        static_assert(kBlank == kDigit + 1 && kSign == kPoint + 1 && kLetter == kMinus + 1);
        const U32xN digitBlank = gather(kDigit / 2), pointSign = gather(kPoint / 2), minusLetter = gather(kMinus / 2);
        return {digitBlank & 0xFFFF, digitBlank >> 16, pointSign & 0xFFFF, pointSign >> 16, minusLetter & 0xFFFF,
                minusLetter >> 16};
    }

    template <std::size_t H>
    [[gnu::always_inline]] static Vector<double, H> powersOfTen(const Vector<std::uint32_t, H>& index) {
        if constexpr (H == 8) {
            return as<Vector<double, H>>(_mm512_i32gather_pd(as<__m256i>(index), kDoublePowersOfTen, 8));
        } else {
            static_assert(H == 4, "a step's doubles are taken eight or four at once");
            return as<Vector<double, H>>(_mm256_i32gather_pd(kDoublePowersOfTen, as<__m128i>(index), 8));
        }
    }

    [[gnu::always_inline]] static U32xN wordsAt(const unsigned char* bytes, const U32xN& offsets) {
        if constexpr (N == 4) {
            return as<U32xN>(_mm_i32gather_epi32(reinterpret_cast<const int*>(bytes), as<__m128i>(offsets), 1));
        } else if constexpr (N == 8) {
            return as<U32xN>(_mm256_i32gather_epi32(reinterpret_cast<const int*>(bytes), as<__m256i>(offsets), 1));
        } else {
            return as<U32xN>(_mm512_i32gather_epi32(as<__m512i>(offsets), bytes, 1));
        }
    }

    [[gnu::always_inline]] static U32xN fourDigitNumbers(const U32xN& digits) {
        return fromRegister(fourDigitGroups(asRegister(digits)));
    }

    [[gnu::always_inline]] static std::uint32_t lanesSet(const U32xN& lanes) {
        if constexpr (N == 4) {
            return _mm_movepi32_mask(__builtin_bit_cast(__m128i, lanes));
        } else if constexpr (N == 8) {
            return _mm256_movepi32_mask(__builtin_bit_cast(__m256i, lanes));
        } else {
            return _mm512_movepi32_mask(__builtin_bit_cast(__m512i, lanes));
        }
    }

    [[gnu::always_inline]] void closedDigits(const Windows&, const U32xN& pointAt,
                                             const U32xN& end, std::uint64_t digits[kLanes]) {
        // Byte 0 of a lane: the end; byte 1: the point, or -1 for none.
        const __m512i places = asRegister(end | (pointAt < 16 ? pointAt : 0xFF) << 8);
        __m512i numbers[4];
        for (int k = 0; k < kRegisters; ++k) {
            const __m512i endBytes = _mm512_permutexvar_epi8(load64(kLaneBytes.end[k]), places);
            const __m512i pointBytes = _mm512_permutexvar_epi8(load64(kLaneBytes.point[k]), places);
            // Byte t of the result takes byte end - 16 + t, one byte lower
            // from the point down; none below byte 0 (the top bit is set).
            __m512i from = _mm512_add_epi8(endBytes, load64(kFromWindowEnd));
            from = _mm512_mask_sub_epi8(from, _mm512_cmple_epi8_mask(from, pointBytes), from, _mm512_set1_epi8(1));
            const __m512i values = _mm512_maskz_sub_epi8(digitBytes[k], windows[k], _mm512_set1_epi8('0'));
            const __m512i closed = _mm512_shuffle_epi8(values, from);
            const __m512i fours = fourDigitGroups(closed);
            const __m512i eights = _mm512_madd_epi16(_mm512_packs_epi32(fours, fours), _mm512_set1_epi32(0x12710));
            numbers[k] = _mm512_add_epi64(_mm512_mul_epu32(eights, _mm512_set1_epi64(100000000)),
                                          _mm512_srli_epi64(eights, 32));
        }
        // Each register's four numbers are its even qwords.
        const __m512i evens = _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14);
        if constexpr (N == 4) {
            const __m512i four = _mm512_permutexvar_epi64(evens, numbers[0]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(digits), _mm512_castsi512_si256(four));
        } else {
            _mm512_storeu_si512(digits, _mm512_permutex2var_epi64(numbers[0], evens, numbers[1]));
        }
        if constexpr (N == 16) _mm512_storeu_si512(digits + 8, _mm512_permutex2var_epi64(numbers[2], evens, numbers[3]));
    }
};

}  // namespace

DeclinedFields scanRecordAvx512(const unsigned char* bytes, const RecordEnds& ends, const FieldTable& table,
                                std::size_t first, std::size_t end, std::uint32_t* values, std::uint8_t* kinds) {
    return scanRecordWith<Avx512Lanes<16>, Avx512Lanes<8>, Avx512Lanes<4>>(bytes, ends, table, first, end, values,
                                                                           kinds);
}

std::int32_t recordEndAvx512(const unsigned char* bytes, std::int32_t length) {
    return Avx512Lanes<16>::recordEnd(bytes, length);
}

}  // namespace io::kernels_of
#endif

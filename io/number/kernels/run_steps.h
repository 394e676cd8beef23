// The steps of the check of a run of fields that differ between instruction
// sets, this layer's own header for scan_run_form.cpp: classing 64 bytes of
// the record, and the digits, signs and singles of fields in their forms.
// Narrow: SSE2 (or plain C++); Wide: AVX2, where the processor has it.
#pragma once

#include <cstdint>

#include "io/number/kernels/form_steps.h"
#include "io/number/kernels/scan_run_form.h"

// Where the compiler can target AVX2 in one function; it is used where the
// field scanner's kernels are AVX2's (on Windows, built so that spilled
// 32-byte vectors need no aligned stack: cmake/kernels.cmake).
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KETLAP_WIDE_SCAN 1
#endif

namespace io::run {

using Word = std::uint64_t;

// The classes of 64 bytes of the record.
struct Classes {
    Word digit, blank, point, sign, letter, recordEnd;
};

// Four fields read as singles at once: where their mantissas end, and their
// factors.
struct Four {
    const unsigned char* ends[4];
    double factors[4];
};

// Field j of four, after the field ending at `fieldEnd`: bit j when its
// factor is one of the one-product factors (elsewhere 1 stands in for it).
[[gnu::always_inline]] inline unsigned takeIntoFour(const unsigned char*& fieldEnd, const FieldForm& form, Four& four,
                                                    int j) {
    fieldEnd += form.width;
    four.ends[j] = fieldEnd - form.exponentWidth;
    if (form::factorInForm(fieldEnd, form, true, four.factors[j])) return 1u << j;
    four.factors[j] = 1;
    return 0;
}

// The kinds of four singles read ahead, for each set of those stored.
struct StoredKinds {
    std::uint8_t kinds[16][4];
};

constexpr StoredKinds storedKinds() {
    StoredKinds table{};
    for (unsigned stored = 0; stored < 16; ++stored) {
        for (unsigned j = 0; j < 4; ++j) {
            table.kinds[stored][j] = (stored >> j & 1) != 0 ? static_cast<std::uint8_t>(ItemKind::Real4) : kNotScanned;
        }
    }
    return table;
}

constexpr StoredKinds kStoredKinds = storedKinds();

// The steps that differ between instruction sets: classing 64 bytes, and the
// digits of a field in its form.
#if defined(__SSE2__)
struct Narrow {
    static constexpr bool kFours = false;

    static Word bitsOf(__m128i mask, int block) {
        return static_cast<Word>(static_cast<std::uint32_t>(_mm_movemask_epi8(mask))) << (16 * block);
    }

    [[gnu::always_inline]] static void classifyBlock(const unsigned char* bytes, int block, const RunForm& run,
                                                     Classes& c) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * block));
        auto equal = [&](char x) { return _mm_cmpeq_epi8(b, _mm_set1_epi8(x)); };
        const __m128i offset = _mm_sub_epi8(b, _mm_set1_epi8('0'));
        c.digit |= bitsOf(_mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset), block);
        c.blank |= bitsOf(equal(' '), block);
        c.point |= bitsOf(equal('.'), block);
        c.sign |= bitsOf(_mm_or_si128(equal('+'), equal('-')), block);
        if (run.hasExponents) {
            const __m128i lower = _mm_or_si128(b, _mm_set1_epi8(0x20));
            c.letter |= bitsOf(
                _mm_or_si128(_mm_cmpeq_epi8(lower, _mm_set1_epi8('e')), _mm_cmpeq_epi8(lower, _mm_set1_epi8('d'))),
                block);
        }
        if (run.hasSkips) c.recordEnd |= bitsOf(_mm_or_si128(equal('\r'), equal('\n')), block);
    }

    [[gnu::always_inline]] static Classes classify(const unsigned char* bytes, const RunForm& run) {
        Classes c{};
        classifyBlock(bytes, 0, run, c);
        classifyBlock(bytes, 1, run, c);
        classifyBlock(bytes, 2, run, c);
        classifyBlock(bytes, 3, run, c);
        return c;
    }

    [[gnu::always_inline]] static std::uint64_t digits(__m128i bytes, const FieldForm& form) {
        return form::digitsInForm(bytes, form);
    }

    [[gnu::always_inline]] static bool negative(__m128i bytes, const FieldForm& form) {
        return form::hasMinus(bytes, form);
    }
};
#else
struct Narrow {
    static constexpr bool kFours = false;

    static Classes classify(const unsigned char* bytes, const RunForm&) {
        Classes c{};
        for (int i = 0; i < 64; ++i) {
            const unsigned char b = bytes[i];
            const Word bit = Word{1} << i;
            if (b >= '0' && b <= '9') c.digit |= bit;
            if (b == ' ') c.blank |= bit;
            if (b == '.') c.point |= bit;
            if (b == '+' || b == '-') c.sign |= bit;
            if ((b | 0x20) == 'e' || (b | 0x20) == 'd') c.letter |= bit;
            if (b == '\r' || b == '\n') c.recordEnd |= bit;
        }
        return c;
    }

    static std::uint64_t digits(form::Window window, const FieldForm& form) { return form::digitsInForm(window, form); }

    static bool negative(form::Window window, const FieldForm& form) { return form::hasMinus(window, form); }
};
#endif

// With AVX2, 32 bytes are classed at a time and the point is closed up in
// one shuffle.
#if defined(KETLAP_WIDE_SCAN)
#define KETLAP_WIDE [[gnu::target("avx2")]]
// The sign bits of four singles, for each set of their negatives.
struct SignLanes {
    alignas(16) std::uint32_t lanes[16][4];
};

constexpr SignLanes signLanes() {
    SignLanes table{};
    for (unsigned negatives = 0; negatives < 16; ++negatives) {
        for (unsigned j = 0; j < 4; ++j) table.lanes[negatives][j] = (negatives >> j & 1) << 31;
    }
    return table;
}

constexpr SignLanes kSignLanes = signLanes();

struct Wide {
    static constexpr bool kFours = true;

    KETLAP_WIDE static Word bitsOf(__m256i mask, int half) {
        return static_cast<Word>(static_cast<std::uint32_t>(_mm256_movemask_epi8(mask))) << (32 * half);
    }

    KETLAP_WIDE static __m256i equal(__m256i b, char x) { return _mm256_cmpeq_epi8(b, _mm256_set1_epi8(x)); }

    KETLAP_WIDE static void classifyHalf(const unsigned char* bytes, int half, const RunForm& run, Classes& c) {
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * half));
        const __m256i offset = _mm256_sub_epi8(b, _mm256_set1_epi8('0'));
        c.digit |= bitsOf(_mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(9)), offset), half);
        c.blank |= bitsOf(equal(b, ' '), half);
        c.point |= bitsOf(equal(b, '.'), half);
        c.sign |= bitsOf(_mm256_or_si256(equal(b, '+'), equal(b, '-')), half);
        if (run.hasExponents) {
            const __m256i lower = _mm256_or_si256(b, _mm256_set1_epi8(0x20));
            c.letter |= bitsOf(_mm256_or_si256(equal(lower, 'e'), equal(lower, 'd')), half);
        }
        if (run.hasSkips) c.recordEnd |= bitsOf(_mm256_or_si256(equal(b, '\r'), equal(b, '\n')), half);
    }

    KETLAP_WIDE static Classes classify(const unsigned char* bytes, const RunForm& run) {
        Classes c{};
        classifyHalf(bytes, 0, run, c);
        classifyHalf(bytes, 1, run, c);
        return c;
    }

    // Pairs of digits by one multiply-add of bytes, then fours and eights.
    KETLAP_WIDE static std::uint64_t digits(__m128i bytes, const FieldForm& form) {
        const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(form.digitOrder));
        const __m128i values = _mm_shuffle_epi8(_mm_subs_epu8(bytes, _mm_set1_epi8('0')), order);
        const __m128i pairs =
            _mm_maddubs_epi16(values, _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1));
        const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
        const __m128i eights =
            _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
        const auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
        return (both & 0xFFFFFFFF) * 100000000 + (both >> 32);
    }

    // Whether the field has a minus sign (in the form, only as its sign).
    KETLAP_WIDE static bool negative(__m128i bytes, const FieldForm& form) {
        const __m128i field = _mm_load_si128(reinterpret_cast<const __m128i*>(form.fieldBytes));
        return _mm_testz_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')), field) == 0;
    }

    // A field's digits in their closed-up order, and whether it has a minus sign.
    KETLAP_WIDE static __m128i orderedDigits(const unsigned char* end, const FieldForm& form, unsigned& negatives,
                                             int j) {
        const __m128i bytes = form::loadWindow(end - kWindowSize);
        const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(form.digitOrder));
        negatives |= static_cast<unsigned>(negative(bytes, form)) << j;
        return _mm_shuffle_epi8(_mm_subs_epu8(bytes, _mm_set1_epi8('0')), order);
    }

    // Four Fw.d or Ew.dEe fields for singles, in their forms: their singles
    // stored as storeInForm stores them, each step taken for the four at
    // once; bit j of the result is set where field j's single was stored
    // (not where the product lies too near a halfway point between singles).
    KETLAP_WIDE static unsigned fourSingles(const Four& four, const FieldForm* forms, std::uint32_t* values) {
        return fourSinglesBy(four.ends, _mm256_loadu_pd(four.factors), forms, values);
    }

    // The same for four Fw.d fields with their factors, ending at `ends`.
    KETLAP_WIDE static unsigned fourFixedSingles(const unsigned char* const ends[4], const FieldForm* forms,
                                                 std::uint32_t* values) {
        return fourSinglesBy(ends, _mm256_load_pd(forms[0].factorsFromHere), forms, values);
    }

    KETLAP_WIDE static unsigned fourSinglesBy(const unsigned char* const ends[4], __m256d factors,
                                              const FieldForm* forms, std::uint32_t* values) {
        unsigned negatives = 0;
        const __m128i digits0 = orderedDigits(ends[0], forms[0], negatives, 0);
        const __m128i digits1 = orderedDigits(ends[1], forms[1], negatives, 1);
        const __m128i digits2 = orderedDigits(ends[2], forms[2], negatives, 2);
        const __m128i digits3 = orderedDigits(ends[3], forms[3], negatives, 3);
        // Pairs and fours of digits, two fields a register; eights, four
        // fields a register (fields 0 and 2 in the low lane, 1 and 3 in the
        // high one); each field's two eights in a 64-bit lane.
        const __m256i tens = _mm256_set1_epi16(0x010A);       // bytes 10, 1
        const __m256i hundreds = _mm256_set1_epi32(0x10064);  // words 100, 1
        const __m256i fours01 = _mm256_madd_epi16(
            _mm256_maddubs_epi16(_mm256_inserti128_si256(_mm256_castsi128_si256(digits0), digits1, 1), tens), hundreds);
        const __m256i fours23 = _mm256_madd_epi16(
            _mm256_maddubs_epi16(_mm256_inserti128_si256(_mm256_castsi128_si256(digits2), digits3, 1), tens), hundreds);
        const __m256i eights =
            _mm256_madd_epi16(_mm256_packs_epi32(fours01, fours23), _mm256_set1_epi32(0x12710));  // words 10000, 1
        const __m256i wholes = _mm256_permute4x64_epi64(
            _mm256_add_epi64(_mm256_mul_epu32(eights, _mm256_set1_epi64x(100000000)), _mm256_srli_epi64(eights, 32)),
            0xD8);  // fields 0, 1, 2, 3
        // Below 2^52, the digits are a double's significand as they stand.
        const __m256d twoTo52 = _mm256_castsi256_pd(_mm256_set1_epi64x(0x4330000000000000));
        const __m256d exact =
            _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(wholes, _mm256_castpd_si256(twoTo52))), twoTo52);
        const __m256d q = _mm256_mul_pd(exact, factors);
        // nearHalfwayBetweenSingles in four lanes, its test of the unsigned
        // difference made as two signed ones (a lane below the margin wraps
        // to a negative one).
        constexpr auto kBelowPlace = static_cast<long long>(kBelowSinglePlace);
        constexpr auto kBelowHalfway = static_cast<long long>(kHalfwayBetweenSingles - kHalfwayMargin);
        constexpr auto kWidth = static_cast<long long>(2 * kHalfwayMargin);
        const __m256i below = _mm256_sub_epi64(_mm256_and_si256(_mm256_castpd_si256(q), _mm256_set1_epi64x(kBelowPlace)),
                                               _mm256_set1_epi64x(kBelowHalfway));
        const __m256d near = _mm256_castsi256_pd(_mm256_andnot_si256(
            _mm256_cmpgt_epi64(below, _mm256_set1_epi64x(kWidth)), _mm256_cmpgt_epi64(below, _mm256_set1_epi64x(-1))));
        const __m128 singles =
            _mm_xor_ps(_mm256_cvtpd_ps(q), _mm_load_ps(reinterpret_cast<const float*>(kSignLanes.lanes[negatives])));
        _mm_storeu_ps(reinterpret_cast<float*>(values), singles);
        return ~static_cast<unsigned>(_mm256_movemask_pd(near)) & 0xFu;
    }
};

// With AVX-512 (as the field scanner's kernels), 64 bytes are classed at
// once, each class straight into a mask of their bytes; the rest as with
// AVX2.
#define KETLAP_WIDEST [[gnu::target("avx2,bmi,bmi2,popcnt,avx512f,avx512bw,avx512vl,avx512dq")]]
struct Widest : Wide {
    KETLAP_WIDEST static Word equal(__m512i b, char x) { return _mm512_cmpeq_epi8_mask(b, _mm512_set1_epi8(x)); }

    KETLAP_WIDEST static Classes classify(const unsigned char* bytes, const RunForm& run) {
        const __m512i b = _mm512_loadu_si512(bytes);
        Classes c{};
        c.digit = _mm512_cmple_epu8_mask(_mm512_sub_epi8(b, _mm512_set1_epi8('0')), _mm512_set1_epi8(9));
        c.blank = equal(b, ' ');
        c.point = equal(b, '.');
        c.sign = equal(b, '+') | equal(b, '-');
        if (run.hasExponents) {
            const __m512i lower = _mm512_or_si512(b, _mm512_set1_epi8(0x20));
            c.letter = equal(lower, 'e') | equal(lower, 'd');
        }
        if (run.hasSkips) c.recordEnd = equal(b, '\r') | equal(b, '\n');
        return c;
    }
};
#endif


}  // namespace io::run

// The one algorithm of the field scanner, compiled by each kernel for its
// instruction set (this folder's own header). A kernel scans N fields at
// once (8, or 16 where its vectors hold them, with narrower steps for a
// record's last few fields): each field's first 16 bytes
// (its window) are classed into masks of one bit a byte, held in a lane of
// 32 bits of its own. A field's shape is read off its masks by the same few
// lane operations whatever the shape, and the digits of its mantissa are
// closed up and weighed in vectors.
// Everything here has internal linkage and calls no function of another
// translation unit but the exact road, so that nothing compiled for one
// instruction set is shared with code that runs without it.
//
// Lanes, the kernel's own struct, supplies (one object a scan, which may
// keep what classify loaded for closedDigits):
//   kLanes: N;
//   kWideLanes: the most 64-bit lanes (digits, doubles) it takes at once;
//   std::int32_t recordEnd(const unsigned char* bytes, std::int32_t length):
//     the offset of the first CR or LF among `length` bytes, or `length`;
//   MasksOf<N> classify(const Windows& at): the masks of the window at at[j]
//     in lane j;
//   void closedDigits(const Windows& at, const U32xN& pointAt,
//     const U32xN& end, std::uint64_t digits[N]): the number that the digits
//     before byte end[j] of the window at at[j] make, the point at byte
//     pointAt[j] passed over (16: none);
//   std::uint32_t lanesSet(const U32xN&): bit j for each lane whose top bit
//     is set;
//   U32xN wordsAt(const unsigned char* bytes, const U32xN& offsets): the four
//     bytes at bytes + offsets[j] in lane j;
//   F64xH powersOfTen<H>(const U32xH& index): kDoublePowersOfTen[index[j]]
//     in lane j, the index at most 2 x kLargestExactPower;
//   U32xN fourDigitNumbers(const U32xN& digits): the number that the four
//     digits of each lane make (byte 0 the first, a value 0 to 9 each).
// LaneByLane has the last three for Lanes that derive from it.
#pragma once

// Vectors pass only between functions that are all inlined: how a call
// would pass them by value does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "io/characters.h"
#include "io/number/convert.h"
#include "io/number/field_scan.h"
#include "io/number/single_by_product.h"
#include "io/types.h"

namespace io::kernels_of {
namespace {

#define KETLAP_HOT [[gnu::always_inline]] inline

static_assert(kScanReach == 16, "a field's window is 16 bytes: its masks fit a lane");

// Lanes of the compiler's vector types: each kernel's compiler makes of them
// the instructions of its set. A kernel scans N fields at a time.
template <class T, std::size_t N>
struct VectorOf {
    typedef T type __attribute__((vector_size(sizeof(T) * N)));
};
template <class T, std::size_t N>
using Vector = typename VectorOf<T, N>::type;

using U32x8 = Vector<std::uint32_t, 8>;
using U32x4 = Vector<std::uint32_t, 4>;

// Where the windows of a step's fields begin: at[j] for field j.
struct Windows {
    const unsigned char* bytes;
    const std::int32_t* start;
    KETLAP_HOT const unsigned char* operator[](std::size_t j) const { return bytes + start[j]; }
};

// The windows of N fields: lane j has field j's 16 bits of each class.
// blank: ' ' or a tab; sign: '+' or '-'; letter: an exponent letter, E, D,
// e or d.
template <std::size_t N>
struct MasksOf {
    Vector<std::uint32_t, N> digit, blank, point, sign, minus, letter;
};
using Masks = MasksOf<8>;

// The same bits as another type.
template <class To, class From>
KETLAP_HOT To as(const From& from) {
    return __builtin_bit_cast(To, from);
}

template <class T>
KETLAP_HOT T loadLanes(const void* at) {
    T lanes;
    __builtin_memcpy(&lanes, at, sizeof lanes);
    return lanes;
}

template <class T, std::size_t... J>
KETLAP_HOT Vector<T, sizeof...(J)> laneNumbers(std::index_sequence<J...>) {
    return Vector<T, sizeof...(J)>{J...};
}

// The place of a lane's one set bit (below 2^24): its float's exponent.
template <class U>
KETLAP_HOT U placeOfBit(const U& bit) {
    constexpr std::size_t kN = sizeof(U) / sizeof(bit[0]);
    const auto asFloat = __builtin_convertvector(as<Vector<std::int32_t, kN>>(bit), Vector<float, kN>);
    return (as<U>(asFloat) >> 23) - 127;
}

// Lanes of all ones where a condition holds.
template <class I>
KETLAP_HOT auto lanesWhere(const I& condition) {
    return as<Vector<std::uint32_t, sizeof(I) / sizeof(condition[0])>>(condition);
}

template <class U>
KETLAP_HOT U smaller(const U& a, const U& b) {
    return a < b ? a : b;
}

// The single the 80-bit road gives the number, where one product cannot
// tell it: Real4, or kNotScanned where it is out of range.
[[gnu::noinline]] std::uint8_t exactSingle(bool negative, std::uint64_t digits, std::int32_t power,
                                           std::uint32_t& value) {
    const ScannedReal scanned{negative, digits, power};
    return storeScannedReal(scanned, ItemKind::Real4, &value) ? static_cast<std::uint8_t>(ItemKind::Real4)
                                                                : kNotScanned;
}

// Loads one lane at a time: the powers of ten kDoublePowersOfTen[index[j]]
// and the four bytes at bytes + offsets[j] in lane j. What a kernel's Lanes
// derive from where they have no gather of their own.
struct LaneByLane {
    template <std::size_t... J>
    KETLAP_HOT static Vector<double, sizeof...(J)> powersOfTen(const Vector<std::uint32_t, sizeof...(J)>& index,
                                                              std::index_sequence<J...>) {
        return Vector<double, sizeof...(J)>{kDoublePowersOfTen[index[J]]...};
    }
    template <std::size_t H>
    KETLAP_HOT static Vector<double, H> powersOfTen(const Vector<std::uint32_t, H>& index) {
        return powersOfTen(index, std::make_index_sequence<H>{});
    }
    template <class U32>
    KETLAP_HOT static U32 wordsAt(const unsigned char* bytes, const U32& offsets) {
        std::uint32_t words[sizeof(U32) / 4];
        for (std::size_t j = 0; j < sizeof(U32) / 4; ++j) __builtin_memcpy(&words[j], bytes + offsets[j], 4);
        return loadLanes<U32>(words);
    }
    template <class U32>
    KETLAP_HOT static U32 fourDigitNumbers(U32 digits) {
        digits = digits * 10 + (digits >> 8);  // bytes 0 and 2: the two pairs
        return (digits & 0xFF) * 100 + (digits >> 16 & 0xFF);
    }
};

// H magnitudes of singles by one product each, as singleByOneProduct finds
// them, from the digits and the index of the power of ten in
// kDoublePowersOfTen (at most 2 x kLargestExactPower): the singles' bits,
// and all ones in the lanes where the product stands. The sign comes after:
// the double rounds to the single alike either way.
template <std::size_t H>
struct SinglesOf {
    Vector<std::uint32_t, H> bits, stand;
};

template <class Lanes, std::size_t H>
KETLAP_HOT SinglesOf<H> singlesOf(const Vector<std::uint64_t, H>& digits, const Vector<std::uint32_t, H>& factorIndex) {
    using U64 = Vector<std::uint64_t, H>;
    using F64 = Vector<double, H>;
    const F64 factors = Lanes::template powersOfTen<H>(factorIndex);
    // Below 2^52, the digits are a double's significand as they stand.
    constexpr std::uint64_t kTwoTo52Bits = 0x4330000000000000;
    const F64 q = (as<F64>(digits | kTwoTo52Bits) - 0x1p52) * factors;
    const auto fails = (digits >= (1ULL << 52)) | nearHalfwayBetweenSingles(as<U64>(q));
    return {as<Vector<std::uint32_t, H>>(__builtin_convertvector(q, Vector<float, H>)),
            __builtin_convertvector(~as<U64>(fails), Vector<std::uint32_t, H>)};
}

template <class Half, std::size_t... J>
KETLAP_HOT auto joined(const Half& low, const Half& high, std::index_sequence<J...>) {
    return __builtin_shufflevector(low, high, J...);
}
template <class Half>
KETLAP_HOT auto joined(const Half& low, const Half& high) {
    return joined(low, high, std::make_index_sequence<2 * sizeof(Half) / sizeof(low[0])>{});
}
template <std::size_t From, class Whole, std::size_t... J>
KETLAP_HOT auto halfOf(const Whole& lanes, std::index_sequence<J...>) {
    return __builtin_shufflevector(lanes, lanes, (From + J)...);
}
template <std::size_t From, std::size_t H, class Whole>
KETLAP_HOT auto halfOf(const Whole& lanes) {
    return halfOf<From>(lanes, std::make_index_sequence<H>{});
}

// A step's 64-bit lanes are taken H at a time: all N in one vector where
// the kernel's widest register holds them, else in two halves.
template <class Lanes, std::size_t N>
inline constexpr std::size_t kWideLanesAtOnce = N <= Lanes::kWideLanes ? N : N / 2;

// The singles of a step's N fields, from their digits and power indexes.
template <class Lanes, std::size_t N>
KETLAP_HOT SinglesOf<N> stepSingles(const std::uint64_t (&digits)[N], const Vector<std::uint32_t, N>& index) {
    constexpr std::size_t H = kWideLanesAtOnce<Lanes, N>;
    using U64H = Vector<std::uint64_t, H>;
    if constexpr (H == N) {
        return singlesOf<Lanes, N>(loadLanes<U64H>(digits), index);
    } else {
        const SinglesOf<H> low = singlesOf<Lanes, H>(loadLanes<U64H>(digits), halfOf<0, H>(index));
        const SinglesOf<H> high = singlesOf<Lanes, H>(loadLanes<U64H>(digits + H), halfOf<H, H>(index));
        return {joined(low.bits, high.bits), joined(low.stand, high.stand)};
    }
}

// The low 32 bits of a step's N digits, and all ones where the digits are
// an integer of at most 31 bits.
template <std::size_t N>
struct IntegersOf {
    Vector<std::uint32_t, N> magnitude, fits;
};

template <class Lanes, std::size_t N>
KETLAP_HOT IntegersOf<N> stepIntegers(const std::uint64_t (&digits)[N]) {
    constexpr std::size_t H = kWideLanesAtOnce<Lanes, N>;
    using U32H = Vector<std::uint32_t, H>;
    const auto piece = [&](std::size_t from) {
        const auto wide = loadLanes<Vector<std::uint64_t, H>>(digits + from);
        return IntegersOf<H>{__builtin_convertvector(wide, U32H),
                             as<U32H>(__builtin_convertvector(wide <= 2147483647, Vector<std::int32_t, H>))};
    };
    if constexpr (H == N) {
        return piece(0);
    } else {
        const IntegersOf<H> low = piece(0);
        const IntegersOf<H> high = piece(H);
        return {joined(low.magnitude, high.magnitude), joined(low.fits, high.fits)};
    }
}

// A step's fields once their shapes are read: what the values are made of.
template <std::size_t N>
struct ShapedFields {
    using U32 = Vector<std::uint32_t, N>;
    std::size_t i, inTableCount;
    U32 inTable, inFirstRecord, within, integer, blank, shaped, negative;
    Vector<std::int32_t, N> powers;
    std::uint64_t digits[N];
};

// The first half of a step: fields i..i + N - 1 of the table (those before
// `end`) in the records that end as `ends` tells, their shapes read and
// their digits closed up.
template <class Lanes>
KETLAP_HOT ShapedFields<Lanes::kLanes> shapeStep(const unsigned char* bytes, const RecordEnds& ends,
                                                 const FieldTable& table, std::size_t i, std::size_t end) {
    constexpr std::size_t N = Lanes::kLanes;
    static_assert(N <= kScanLanes, "the tables have room for a step's fields");
    using U32 = Vector<std::uint32_t, N>;
    using I32 = Vector<std::int32_t, N>;
    ShapedFields<N> f;
    f.i = i;
    Lanes scanner;
    // Fields beyond their record or the table's end are not scanned.
    f.inTableCount = end - i < N ? end - i : N;
    const U32 lane = laneNumbers<std::uint32_t>(std::make_index_sequence<N>{});
    f.inTable = lanesWhere(lane < static_cast<std::uint32_t>(f.inTableCount));
    const std::size_t firstRecordCount = ends.split > i ? ends.split - i : 0;
    const std::size_t inFirstCount = firstRecordCount < N ? firstRecordCount : N;
    f.inFirstRecord = lanesWhere(lane < static_cast<std::uint32_t>(inFirstCount));
    const I32 limit = f.inFirstRecord != 0 ? I32{} + ends.first : I32{} + ends.second;
    f.within = lanesWhere(loadLanes<I32>(table.needed + i) <= limit) & f.inTable;
    const Windows at{bytes, table.start + i};
    const U32 bits = loadLanes<U32>(table.bits + i);
    f.integer = loadLanes<U32>(table.integer + i);
    const MasksOf<N> m = scanner.classify(at);

    // Blanks, then the number without a blank inside it, then blanks.
    const U32 nonblank = bits & ~m.blank;
    const U32 lowest = nonblank & -nonblank;
    const U32 afterLast = nonblank + lowest;  // the bit after the number's last byte
    const U32 point = m.point & bits;
    const U32 leadSign = m.sign & lowest;
    // The exponent begins at its letter (a sign may follow it), or else
    // at a sign; its 1 to 4 digits end the number.
    const U32 rest = nonblank & ~m.digit & ~point & ~leadSign;
    const U32 exponentStart = rest & -rest;
    const U32 letterAt = m.letter & exponentStart;
    const U32 exponentSign = m.sign & ((letterAt << 1) | (exponentStart & ~m.letter));
    const U32 marks = letterAt | exponentSign;
    const U32 exponentDigitsStart = marks + exponentStart;  // the marks are adjacent
    const U32 exponentDigitBits = afterLast - exponentDigitsStart;
    const U32 hasExponent = lanesWhere(rest != 0);
    // Without an exponent, the mantissa ends with the number.
    const U32 mantissaEnd = smaller(exponentStart - 1, afterLast - 1) + 1;
    const U32 mantissa = mantissaEnd - (lowest + leadSign);
    // Bits that must all be clear, then two sets that must not be empty.
    const U32 wrong = (afterLast & nonblank) | (point & (point - 1)) | (point & ~mantissa) |
                      (loadLanes<U32>(table.blanksAreZeros + i) & (afterLast ^ (bits + 1))) |
                      (f.integer & (point | rest)) | (rest ^ marks) |
                      (hasExponent & exponentDigitBits & ~(exponentDigitsStart * 15));
    const U32 needed = smaller(m.digit & mantissa, exponentDigitBits | ~hasExponent);
    f.blank = lanesWhere(nonblank == 0) & f.within;  // a blank field is zero
    f.shaped = lanesWhere(wrong == 0) & lanesWhere(needed != 0) & f.within;

    // The number's parts.
    const U32 endAt = placeOfBit(mantissaEnd) & f.shaped;
    const U32 pointAt = point != 0 ? placeOfBit(point) : U32{} + 16;
    scanner.closedDigits(at, pointAt, endAt, f.digits);
    I32 powers = -loadLanes<I32>(table.k + i);  // without an exponent, the scale factor applies
    if (const U32 exponentLanes = hasExponent & f.shaped; Lanes::lanesSet(exponentLanes) != 0) {
        // The exponent's 1 to 4 digits, from four bytes read at their first.
        const U32 digitsFrom = placeOfBit(exponentDigitsStart) & exponentLanes;
        const U32 count = (placeOfBit(afterLast) - digitsFrom) & exponentLanes;
        U32 chunk = Lanes::wordsAt(bytes, loadLanes<U32>(table.start + i) + digitsFrom);
        chunk = (chunk - 0x30303030u) << ((4 - count) * 8 & 31);  // the digits at the top, the last highest
        const I32 e = as<I32>(Lanes::fourDigitNumbers(chunk));
        powers = exponentLanes != 0 ? ((exponentSign & m.minus) != 0 ? -e : e) : powers;
    }
    f.powers = powers - (point != 0 ? as<I32>(endAt - pointAt - 1) : loadLanes<I32>(table.d + i));
    f.negative = lanesWhere((leadSign & m.minus) != 0);
    return f;
}

// The second half of a step: the values of the fields whose shapes were
// read, stored as ScanRecord tells; how many of each record's were declined.
template <class Lanes>
KETLAP_HOT DeclinedFields valueStep(const ShapedFields<Lanes::kLanes>& f, std::uint32_t* values, std::uint8_t* kinds) {
    constexpr std::size_t N = Lanes::kLanes;
    using U32 = Vector<std::uint32_t, N>;
    const std::size_t i = f.i;
    // The values: singles by one product, integers as they stand, and
    // zero for a blank field.
    const U32 factorIndex = as<U32>(f.powers + kLargestExactPower);
    const U32 inRange = lanesWhere(factorIndex <= 2 * kLargestExactPower);
    const U32 index = factorIndex & inRange;  // the others take 10^-22, and do not stand
    const SinglesOf<N> singles = stepSingles<Lanes>(f.digits, index);
    const U32 stand = singles.stand & inRange;
    constexpr std::uint32_t kSignBit = 0x80000000;
    U32 value = (singles.bits | (f.negative & kSignBit)) & ~f.blank;
    U32 kind = U32{} + static_cast<std::uint32_t>(ItemKind::Real4);
    U32 taken = f.blank | (f.shaped & stand);
    if (Lanes::lanesSet(f.integer & f.within) != 0) {
        const IntegersOf<N> integers = stepIntegers<Lanes>(f.digits);
        const U32 integerValue = ((f.negative != 0 ? 0u - integers.magnitude : integers.magnitude)) & ~f.blank;
        value = f.integer != 0 ? integerValue : value;
        kind = f.integer != 0 ? U32{} + static_cast<std::uint32_t>(ItemKind::Integer4) : kind;
        taken = f.blank | (f.shaped & (f.integer != 0 ? integers.fits : stand));
    }
    kind = taken != 0 ? kind : U32{} + kNotScanned;
    // The entries of fields outside first..end - 1 stay as they are. The
    // kinds are merged as bytes: GCC would widen bytes to lanes one by one,
    // in scalar code.
    using U8 = Vector<std::uint8_t, N>;
    value = f.inTable != 0 ? value : loadLanes<U32>(values + i);
    __builtin_memcpy(values + i, &value, sizeof value);
    const U8 inTableBytes = as<U8>(laneNumbers<std::uint8_t>(std::make_index_sequence<N>{}) <
                                   static_cast<std::uint8_t>(f.inTableCount));
    const U8 kindBytes =
        (__builtin_convertvector(kind, U8) & inTableBytes) | (loadLanes<U8>(kinds + i) & ~inTableBytes);
    __builtin_memcpy(kinds + i, &kindBytes, sizeof kindBytes);
    // Where one product cannot tell the single, the exact road does.
    const std::uint32_t exact = Lanes::lanesSet(f.shaped & ~f.integer & ~stand);
    for (std::uint32_t lanes = exact; lanes != 0; lanes &= lanes - 1) {
        const int j = __builtin_ctz(lanes);
        if (static_cast<std::uint32_t>(f.powers[j] + kScannedPowerLimit) <= 2 * kScannedPowerLimit) {
            kinds[i + j] = exactSingle(f.negative[j] != 0, f.digits[j], f.powers[j], values[i + j]);
        }
    }
    std::uint32_t declined = Lanes::lanesSet(f.inTable & ~taken);
    for (std::uint32_t lanes = exact; lanes != 0; lanes &= lanes - 1) {
        const int j = __builtin_ctz(lanes);
        if (kinds[i + j] != kNotScanned) declined &= ~(1u << j);
    }
    const std::uint32_t firstRecord = Lanes::lanesSet(f.inFirstRecord);
    return {static_cast<std::size_t>(__builtin_popcount(declined & firstRecord)),
            static_cast<std::size_t>(__builtin_popcount(declined & ~firstRecord))};
}

// Scans fields i..i + N - 1 of the table (those before `end`) in the records
// that end as `ends` tells.
template <class Lanes>
KETLAP_HOT DeclinedFields scanStep(const unsigned char* bytes, const RecordEnds& ends, const FieldTable& table,
                                   std::size_t i, std::size_t end, std::uint32_t* values, std::uint8_t* kinds) {
    return valueStep<Lanes>(shapeStep<Lanes>(bytes, ends, table, i, end), values, kinds);
}

// Scans the last fields i..end - 1, at most Lanes::kLanes of them, with the
// narrowest step that holds them (the steps from the widest down).
template <class Lanes, class... Narrower>
KETLAP_HOT DeclinedFields scanLast(const unsigned char* bytes, const RecordEnds& ends, const FieldTable& table,
                                   std::size_t i, std::size_t end, std::uint32_t* values, std::uint8_t* kinds) {
    if constexpr (sizeof...(Narrower) != 0) {
        using Next = std::tuple_element_t<0, std::tuple<Narrower...>>;
        if (end - i <= Next::kLanes) return scanLast<Narrower...>(bytes, ends, table, i, end, values, kinds);
    }
    return scanStep<Lanes>(bytes, ends, table, i, end, values, kinds);
}

// Scans fields first..end - 1 of the table as ScanRecord tells: Lanes at a
// time, and the last few with the narrowest step that holds them.
template <class Lanes, class... Narrower>
KETLAP_HOT DeclinedFields scanRecordWith(const unsigned char* bytes, const RecordEnds& ends, const FieldTable& table,
                                         std::size_t first, std::size_t end, std::uint32_t* values,
                                         std::uint8_t* kinds) {
    DeclinedFields declined;
    const auto add = [&](const DeclinedFields& step) {
        declined.first += step.first;
        declined.second += step.second;
    };
    std::size_t i = first;
    // Two steps at a time, the second's shapes read before the first's
    // values: each step is one long chain of dependent instructions, which
    // the processor then overlaps.
    constexpr std::size_t L = Lanes::kLanes;
    for (; i < end && end - i > 2 * L; i += 2 * L) {
        const ShapedFields<L> one = shapeStep<Lanes>(bytes, ends, table, i, end);
        const ShapedFields<L> two = shapeStep<Lanes>(bytes, ends, table, i + L, end);
        add(valueStep<Lanes>(one, values, kinds));
        add(valueStep<Lanes>(two, values, kinds));
    }
    for (; i < end && end - i > L; i += L) add(scanStep<Lanes>(bytes, ends, table, i, end, values, kinds));
    if (i < end) add(scanLast<Lanes, Narrower...>(bytes, ends, table, i, end, values, kinds));
    return declined;
}

#undef KETLAP_HOT

}  // namespace
}  // namespace io::kernels_of

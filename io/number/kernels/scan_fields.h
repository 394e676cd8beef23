// The one algorithm of the field scanner, compiled by each kernel for its
// instruction set (this folder's own header). Eight fields are scanned at
// once: each field's first 16 bytes (its window) are classed into masks of
// one bit a byte, held in a lane of 32 bits of its own. A field's shape is
// read off its masks by the same few lane operations whatever the shape, and
// the digits of its mantissa are closed up and weighed in vectors.
// Everything here has internal linkage and calls no function of another
// translation unit but the exact road, so that nothing compiled for one
// instruction set is shared with code that runs without it.
//
// Lanes, the kernel's own struct, supplies:
//   std::int32_t recordEnd(const unsigned char* bytes, std::int32_t length):
//     the offset of the first CR or LF among `length` bytes, or `length`;
//   Masks classify(const unsigned char* const at[8]): the masks of the
//     window at at[j] in lane j;
//   void closedDigits(const unsigned char* const at[8], const U32x8& pointAt,
//     const U32x8& end, std::uint64_t digits[8]): the number that the digits
//     before byte end[j] of the window at at[j] make, the point at byte
//     pointAt[j] passed over (16: none);
//   std::uint32_t lanesSet(const U32x8&): bit j for each lane whose top bit
//     is set.
#pragma once

// Vectors pass only between functions that are all inlined: how a call
// would pass them by value does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <cstdint>

#include "io/characters.h"
#include "io/number/convert.h"
#include "io/number/field_scan.h"
#include "io/number/single_by_product.h"
#include "io/types.h"

namespace io::kernels_of {
namespace {

#define KETLAP_HOT [[gnu::always_inline]] inline

static_assert(kScanReach == 16 && kScanLanes == 8, "eight fields of up to 16 bytes a step");

// Lanes of the compiler's vector types: each kernel's compiler makes of them
// the instructions of its set.
using U32x8 = std::uint32_t __attribute__((vector_size(32)));
using I32x8 = std::int32_t __attribute__((vector_size(32)));
using F32x8 = float __attribute__((vector_size(32)));
using U32x4 = std::uint32_t __attribute__((vector_size(16)));
using U64x4 = std::uint64_t __attribute__((vector_size(32)));
using F64x4 = double __attribute__((vector_size(32)));
using F32x4 = float __attribute__((vector_size(16)));
using I32x4 = std::int32_t __attribute__((vector_size(16)));
using U8x8 = std::uint8_t __attribute__((vector_size(8)));

// The windows of eight fields: lane j has field j's 16 bits of each class.
// blank: ' ' or a tab; sign: '+' or '-'; letter: an exponent letter, E, D,
// e or d.
struct Masks {
    U32x8 digit, blank, point, sign, minus, letter;
};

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

// The place of a lane's one set bit (below 2^24): its float's exponent.
KETLAP_HOT U32x8 placeOfBit(const U32x8& bit) {
    const F32x8 asFloat = __builtin_convertvector(as<I32x8>(bit), F32x8);
    return (as<U32x8>(asFloat) >> 23) - 127;
}

KETLAP_HOT U32x8 lanesWhere(const I32x8& condition) { return as<U32x8>(condition); }

KETLAP_HOT U32x8 smaller(const U32x8& a, const U32x8& b) { return a < b ? a : b; }

// The 1..4 exponent digits at `at` (4 bytes are read).
KETLAP_HOT std::int32_t exponentDigits(const unsigned char* at, std::uint32_t n) {
    std::uint32_t chunk;
    __builtin_memcpy(&chunk, at, sizeof chunk);
    chunk = (chunk - 0x30303030u) << (32 - 8 * n);
    chunk = chunk * 10 + (chunk >> 8);  // bytes 0 and 2: the two pairs
    return static_cast<std::int32_t>((chunk & 0xFF) * 100 + (chunk >> 16 & 0xFF));
}

// The single the 80-bit road gives the number, where one product cannot
// tell it: Real4, or kNotScanned where it is out of range.
[[gnu::noinline]] std::uint8_t exactSingle(bool negative, std::uint64_t digits, std::int32_t power,
                                           std::uint32_t& value) {
    const ScannedReal scanned{negative, digits, power};
    return storeScannedReal(scanned, ItemKind::Real4, &value) ? static_cast<std::uint8_t>(ItemKind::Real4)
                                                                : kNotScanned;
}

// Four singles by one product each, as singleByOneProduct finds them, from
// the digits, the index of the power of ten in kDoublePowersOfTen (beyond
// 2 x kLargestExactPower: none) and the sign bits: the singles' bits, and
// all ones in the lanes where the product stands.
struct FourSingles {
    U32x4 bits, stand;
};

KETLAP_HOT FourSingles fourSingles(const U64x4& digits, const U32x4& factorIndex, const U32x4& negative) {
    const U32x4 inRange = as<U32x4>(factorIndex <= 2 * kLargestExactPower);
    const U32x4 index = factorIndex & inRange;  // the others take 10^-22, and do not stand
    const F64x4 factors{kDoublePowersOfTen[index[0]], kDoublePowersOfTen[index[1]], kDoublePowersOfTen[index[2]],
                        kDoublePowersOfTen[index[3]]};
    // Below 2^52, the digits are a double's significand as they stand.
    constexpr std::uint64_t kTwoTo52Bits = 0x4330000000000000;
    const F64x4 q = (as<F64x4>(digits | kTwoTo52Bits) - 0x1p52) * factors;
    const U64x4 bits = as<U64x4>(q) | __builtin_convertvector(negative & 1u, U64x4) << 63;
    const auto exactDigits = digits < (1ULL << 52);
    const auto near = nearHalfwayBetweenSingles(as<U64x4>(q));
    const U32x4 stand = __builtin_convertvector(as<U64x4>(exactDigits) & ~as<U64x4>(near), U32x4) & inRange;
    return {as<U32x4>(__builtin_convertvector(as<F64x4>(bits), F32x4)), stand};
}

KETLAP_HOT U32x8 joined(const U32x4& low, const U32x4& high) {
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}
KETLAP_HOT U32x4 lowHalf(const U32x8& lanes) { return __builtin_shufflevector(lanes, lanes, 0, 1, 2, 3); }
KETLAP_HOT U32x4 highHalf(const U32x8& lanes) { return __builtin_shufflevector(lanes, lanes, 4, 5, 6, 7); }

// Scans fields first..end - 1 of the table as ScanRecord tells.
template <class Lanes>
KETLAP_HOT std::size_t scanRecordWith(const unsigned char* bytes, std::int32_t length, const FieldTable& table,
                                      std::size_t first, std::size_t end, std::uint32_t* values,
                                      std::uint8_t* kinds) {
    const std::int32_t limit = Lanes::recordEnd(bytes, length);
    std::size_t declined = 0;
    for (std::size_t i = first; i < end; i += kScanLanes) {
        // Fields beyond the record or the table's end are not scanned.
        const U32x8 lane{0, 1, 2, 3, 4, 5, 6, 7};
        const U32x8 inTable = lanesWhere(lane < static_cast<std::uint32_t>(end - i));
        const U32x8 within = lanesWhere(loadLanes<I32x8>(table.needed + i) <= limit) & inTable;
        const unsigned char* at[kScanLanes];
        for (std::size_t j = 0; j < kScanLanes; ++j) at[j] = bytes + table.start[i + j];
        const U32x8 bits = loadLanes<U32x8>(table.bits + i);
        const U32x8 integer = loadLanes<U32x8>(table.integer + i);
        const Masks m = Lanes::classify(at);

        // Blanks, then the number without a blank inside it, then blanks.
        const U32x8 nonblank = bits & ~m.blank;
        const U32x8 lowest = nonblank & -nonblank;
        const U32x8 afterLast = nonblank + lowest;  // the bit after the number's last byte
        const U32x8 point = m.point & bits;
        const U32x8 leadSign = m.sign & lowest;
        // The exponent begins at its letter (a sign may follow it), or else
        // at a sign; its 1 to 4 digits end the number.
        const U32x8 rest = nonblank & ~m.digit & ~point & ~leadSign;
        const U32x8 exponentStart = rest & -rest;
        const U32x8 letterAt = m.letter & exponentStart;
        const U32x8 exponentSign = m.sign & ((letterAt << 1) | (exponentStart & ~m.letter));
        const U32x8 marks = letterAt | exponentSign;
        const U32x8 exponentDigitsStart = marks + exponentStart;  // the marks are adjacent
        const U32x8 exponentDigitBits = afterLast - exponentDigitsStart;
        const U32x8 hasExponent = lanesWhere(rest != 0);
        // Without an exponent, the mantissa ends with the number.
        const U32x8 mantissaEnd = smaller(exponentStart - 1, afterLast - 1) + 1;
        const U32x8 mantissa = mantissaEnd - (lowest + leadSign);
        // Bits that must all be clear, then two sets that must not be empty.
        const U32x8 wrong = (afterLast & nonblank) | (point & (point - 1)) | (point & ~mantissa) |
                            (loadLanes<U32x8>(table.blanksAreZeros + i) & (afterLast ^ (bits + 1))) |
                            (integer & (point | rest)) | (rest ^ marks) |
                            (hasExponent & exponentDigitBits & ~(exponentDigitsStart * 15));
        const U32x8 needed = smaller(m.digit & mantissa, exponentDigitBits | ~hasExponent);
        const U32x8 blank = lanesWhere(nonblank == 0) & within;  // a blank field is zero
        const U32x8 shaped = lanesWhere(wrong == 0) & lanesWhere(needed != 0) & within;

        // The number's parts.
        const U32x8 endAt = placeOfBit(mantissaEnd) & shaped;
        const U32x8 pointAt = point != 0 ? placeOfBit(point) : U32x8{} + 16;
        std::uint64_t digits[kScanLanes];
        Lanes::closedDigits(at, pointAt, endAt, digits);
        I32x8 powers = -loadLanes<I32x8>(table.k + i);  // without an exponent, the scale factor applies
        if (const std::uint32_t withExponent = Lanes::lanesSet(hasExponent & shaped); withExponent != 0) {
            const U32x8 digitsFrom = placeOfBit(exponentDigitsStart);
            const U32x8 digitsEnd = placeOfBit(afterLast);
            const U32x8 negativeExponent = lanesWhere((exponentSign & m.minus) != 0);
            for (std::uint32_t lanes = withExponent; lanes != 0; lanes &= lanes - 1) {
                const int j = __builtin_ctz(lanes);
                const std::int32_t e = exponentDigits(at[j] + digitsFrom[j], digitsEnd[j] - digitsFrom[j]);
                powers[j] = negativeExponent[j] != 0 ? -e : e;
            }
        }
        powers -= point != 0 ? as<I32x8>(endAt - pointAt - 1) : loadLanes<I32x8>(table.d + i);
        const U32x8 negative = lanesWhere((leadSign & m.minus) != 0);

        // The values: singles by one product, integers as they stand, and
        // zero for a blank field.
        U64x4 halves[2];
        __builtin_memcpy(halves, digits, sizeof digits);
        const U32x8 factorIndex = as<U32x8>(powers + kLargestExactPower);
        const FourSingles low = fourSingles(halves[0], lowHalf(factorIndex), lowHalf(negative));
        const FourSingles high = fourSingles(halves[1], highHalf(factorIndex), highHalf(negative));
        const U32x8 stand = joined(low.stand, high.stand);
        U32x8 value = joined(low.bits, high.bits) & ~blank;
        U32x8 kind = U32x8{} + static_cast<std::uint32_t>(ItemKind::Real4);
        U32x8 taken = blank | (shaped & stand);
        if (Lanes::lanesSet(integer & within) != 0) {
            const U32x8 magnitude =
                joined(__builtin_convertvector(halves[0], U32x4), __builtin_convertvector(halves[1], U32x4));
            const U32x8 fits = joined(as<U32x4>(__builtin_convertvector(halves[0] <= 2147483647, I32x4)),
                                      as<U32x4>(__builtin_convertvector(halves[1] <= 2147483647, I32x4)));
            const U32x8 integerValue = ((negative != 0 ? 0u - magnitude : magnitude)) & ~blank;
            value = integer != 0 ? integerValue : value;
            kind = integer != 0 ? U32x8{} + static_cast<std::uint32_t>(ItemKind::Integer4) : kind;
            taken = blank | (shaped & (integer != 0 ? fits : stand));
        }
        kind = taken != 0 ? kind : U32x8{} + kNotScanned;
        // The entries of fields outside first..end - 1 stay as they are.
        kind = inTable != 0 ? kind : __builtin_convertvector(loadLanes<U8x8>(kinds + i), U32x8);
        value = inTable != 0 ? value : loadLanes<U32x8>(values + i);
        __builtin_memcpy(values + i, &value, sizeof value);
        const auto kindBytes = __builtin_convertvector(kind, U8x8);
        __builtin_memcpy(kinds + i, &kindBytes, sizeof kindBytes);
        // Where one product cannot tell the single, the exact road does.
        const std::uint32_t exact = Lanes::lanesSet(shaped & ~integer & ~stand);
        for (std::uint32_t lanes = exact; lanes != 0; lanes &= lanes - 1) {
            const int j = __builtin_ctz(lanes);
            if (static_cast<std::uint32_t>(powers[j] + kScannedPowerLimit) <= 2 * kScannedPowerLimit) {
                kinds[i + j] = exactSingle(negative[j] != 0, digits[j], powers[j], values[i + j]);
            }
        }
        declined += static_cast<std::size_t>(__builtin_popcount(Lanes::lanesSet(inTable & ~taken)));
        for (std::uint32_t lanes = exact; lanes != 0; lanes &= lanes - 1) {
            declined -= kinds[i + __builtin_ctz(lanes)] != kNotScanned;
        }
    }
    return declined;
}

#undef KETLAP_HOT

}  // namespace
}  // namespace io::kernels_of

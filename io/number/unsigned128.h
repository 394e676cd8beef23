// A 128-bit unsigned integer: the compiler's own where it has one (64-bit
// targets), otherwise two 64-bit halves with the operators the number code
// uses (32-bit targets).
#pragma once
#include <cstdint>

#if defined(__SIZEOF_INT128__)
using Unsigned128 = unsigned __int128;
#else
// Where the compiler has no 128-bit type, the value is hi·2^64 + lo, and every operator below
// wraps modulo 2^128 as the built-in unsigned type does.
struct Unsigned128 {
    std::uint64_t lo = 0, hi = 0;
    constexpr Unsigned128() = default;
    constexpr Unsigned128(std::uint64_t v) : lo(v), hi(0) {}
    // Signed sources are sign-extended into hi, so -1 becomes 2^128 - 1 (lo and hi all ones), the
    // same value a conversion to the built-in unsigned type gives.
    constexpr Unsigned128(int v) : lo(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))), hi(v < 0 ? ~0ull : 0) {}
    constexpr Unsigned128(unsigned v) : lo(v), hi(0) {}
    constexpr Unsigned128(long v) : lo(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))), hi(v < 0 ? ~0ull : 0) {}
    constexpr Unsigned128(unsigned long v) : lo(v), hi(0) {}
    constexpr Unsigned128(long long v) : lo(static_cast<std::uint64_t>(v)), hi(v < 0 ? ~0ull : 0) {}
    // The unnamed int only tells this two-half constructor apart from the one-value ones; note the
    // order, hi before lo.
    constexpr Unsigned128(std::uint64_t h, std::uint64_t l, int) : lo(l), hi(h) {}
    // Each narrowing conversion keeps only the low bits of lo, and hi is dropped.
    constexpr explicit operator std::uint64_t() const { return lo; }
    constexpr explicit operator std::uint32_t() const { return static_cast<std::uint32_t>(lo); }
    constexpr explicit operator std::uint16_t() const { return static_cast<std::uint16_t>(lo); }
    constexpr explicit operator std::uint8_t() const { return static_cast<std::uint8_t>(lo); }
    constexpr explicit operator int() const { return static_cast<int>(lo); }
    constexpr explicit operator bool() const { return lo | hi; }
    // hi is scaled by 2^64 and lo is added, so each half is rounded to double on its own.
    constexpr explicit operator double() const { return static_cast<double>(hi) * 18446744073709551616.0 + static_cast<double>(lo); }
};
// The low sum wrapped exactly when it is below an addend. For example, lo = 2^64 - 1 plus 1 gives
// 0, so hi gains the carry.
constexpr Unsigned128 operator+(Unsigned128 a, Unsigned128 b) { Unsigned128 r(a.hi + b.hi, a.lo + b.lo, 0); if (r.lo < a.lo) ++r.hi; return r; }
// A borrow leaves the high half when a.lo < b.lo.
constexpr Unsigned128 operator-(Unsigned128 a, Unsigned128 b) { Unsigned128 r(a.hi - b.hi, a.lo - b.lo, 0); if (a.lo < b.lo) --r.hi; return r; }
// Builds the full product from four 32×32 partial products. mid adds three values below 2^32, so
// it cannot overflow, and its top bits carry into hi. For a = b = 2^32, only p11 = 1, which gives
// hi 1 and lo 0.
constexpr Unsigned128 mul64(std::uint64_t a, std::uint64_t b) {
    std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
    std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
    return Unsigned128(p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xFFFFFFFF), 0);
}
// Only the low 64 bits of each cross term reach hi. The hi·hi term lies wholly at 2^128 and above,
// so it drops out of the result.
constexpr Unsigned128 operator*(Unsigned128 a, Unsigned128 b) { Unsigned128 r = mul64(a.lo, b.lo); r.hi += a.lo * b.hi + a.hi * b.lo; return r; }
// n = 0 returns early because a.lo >> 64 would be undefined. Counts from 64 move lo into hi, and
// counts from 128 give zero.
constexpr Unsigned128 operator<<(Unsigned128 a, int n) { if (n == 0) return a; if (n >= 128) return Unsigned128(); if (n >= 64) return Unsigned128(a.lo << (n - 64), 0, 0); return Unsigned128((a.hi << n) | (a.lo >> (64 - n)), a.lo << n, 0); }
constexpr Unsigned128 operator>>(Unsigned128 a, int n) { if (n == 0) return a; if (n >= 128) return Unsigned128(); if (n >= 64) return Unsigned128(0, a.hi >> (n - 64), 0); return Unsigned128(a.hi >> n, (a.lo >> n) | (a.hi << (64 - n)), 0); }
constexpr Unsigned128 operator&(Unsigned128 a, Unsigned128 b) { return Unsigned128(a.hi & b.hi, a.lo & b.lo, 0); }
constexpr Unsigned128 operator|(Unsigned128 a, Unsigned128 b) { return Unsigned128(a.hi | b.hi, a.lo | b.lo, 0); }
constexpr Unsigned128 operator^(Unsigned128 a, Unsigned128 b) { return Unsigned128(a.hi ^ b.hi, a.lo ^ b.lo, 0); }
constexpr Unsigned128 operator~(Unsigned128 a) { return Unsigned128(~a.hi, ~a.lo, 0); }
constexpr bool operator==(Unsigned128 a, Unsigned128 b) { return a.hi == b.hi && a.lo == b.lo; }
// hi decides the order, and lo is compared only when the two hi halves are equal.
constexpr bool operator<(Unsigned128 a, Unsigned128 b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
constexpr bool operator>(Unsigned128 a, Unsigned128 b) { return b < a; }
constexpr bool operator<=(Unsigned128 a, Unsigned128 b) { return !(b < a); }
constexpr bool operator>=(Unsigned128 a, Unsigned128 b) { return !(a < b); }
constexpr bool operator!(Unsigned128 a) { return !(a.lo | a.hi); }
constexpr Unsigned128& operator+=(Unsigned128& a, Unsigned128 b) { return a = a + b; }
constexpr Unsigned128& operator-=(Unsigned128& a, Unsigned128 b) { return a = a - b; }
constexpr Unsigned128& operator&=(Unsigned128& a, Unsigned128 b) { return a = a & b; }
constexpr Unsigned128& operator|=(Unsigned128& a, Unsigned128 b) { return a = a | b; }
constexpr Unsigned128& operator<<=(Unsigned128& a, int n) { return a = a << n; }
constexpr Unsigned128& operator>>=(Unsigned128& a, int n) { return a = a >> n; }
#endif

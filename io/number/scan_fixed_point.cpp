// The form Fw.d writes, checked with bit masks of the window's byte classes
// against the places the layout fixes: digits fill the fraction, the point
// stands before it, and before the point come blanks, perhaps a sign, and a
// run of digits up to the point. The point is closed up by moving the digits
// before it one byte on, which right-aligns all of them at once.
#include "io/number/scan_fixed_point.h"

#include "io/number/window_classes.h"

namespace io {

namespace {

using namespace window;

constexpr std::uint32_t bitsFrom(int first, int end) { return (1u << end) - (1u << first); }
constexpr Bytes16 bytesFrom(int first, int end) { return bytesBelow(end) & ~bytesBelow(first); }

constexpr std::int64_t kLargestExponent = 5200 - kWindowSize;

}  // namespace

bool fixedPointLayout(std::int32_t skip, std::int32_t w, std::int32_t d, std::int32_t k, FixedPointLayout& layout) {
    if (skip < 0 || d < 0 || d >= w || skip + w > kWindowSize) return false;
    const std::int64_t exponent = -std::int64_t{d} - k;
    if (exponent < -kLargestExponent || exponent > kLargestExponent) return false;
    const int fieldStart = kWindowSize - w;
    const int point = kWindowSize - 1 - d;
    layout.w = w;
    layout.exponent = static_cast<std::int32_t>(exponent);
    layout.skipBits = bitsFrom(fieldStart - skip, fieldStart);
    layout.integerBits = bitsFrom(fieldStart, point);
    layout.pointBit = 1u << point;
    layout.fractionBits = bitsFrom(point + 1, kWindowSize);
    layout.fieldBytes = bytesFrom(fieldStart, kWindowSize);
    layout.fractionBytes = bytesFrom(point + 1, kWindowSize);
    return true;
}

bool scanFixedPointWindow(const unsigned char* window, const FixedPointLayout& layout, ScannedReal& out) {
    const WindowClasses c = classify(window);
    if ((c.digit & layout.fractionBits) != layout.fractionBits || (c.point & layout.pointBit) == 0 ||
        (c.recordEnd & layout.skipBits) != 0) {
        return false;
    }
    // Digits up to the point, and before them blanks and perhaps one sign
    // right before the first digit (or the point). A field with no digit at
    // all reads as zero, as it does every other way.
    const std::uint32_t integerDigits = c.digit & layout.integerBits;
    const std::uint32_t firstDigit = integerDigits & (0u - integerDigits);
    if (integerDigits != 0 && integerDigits + firstDigit != layout.pointBit) return false;
    const std::uint32_t signBit = (integerDigits != 0 ? firstDigit : layout.pointBit) >> 1;
    const std::uint32_t others = layout.integerBits & ~integerDigits & ~c.blank;
    if (others != 0 && (others != signBit || (c.sign & signBit) == 0)) return false;

    const Bytes16 values = c.digitValues & layout.fieldBytes;
    const Bytes16 closed = (values & layout.fractionBytes) | (values << 8 & ~layout.fractionBytes);
    const std::uint64_t digits = digitsValue(closed, kWindowSize);
    out.negative = others != 0 && window[std::countr_zero(others)] == '-';
    out.digits = digits;
    out.exponent = digits == 0 ? 0 : layout.exponent;
    return true;
}

}  // namespace io

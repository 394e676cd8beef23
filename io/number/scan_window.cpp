// One look at a 16-byte window: a bit mask per class of byte (digit, blank,
// sign, point, exponent letter, record end), from which the shape of the
// field is checked with a few bit operations, and the digit values, closed
// up over the point and right-aligned, turned into an integer eight digits
// at a time.
#include "io/number/scan_window.h"

#include <bit>

#include "io/number/window_classes.h"

namespace io {

namespace {

using namespace window;

// The field's non-blank characters, when they form one run without blanks
// and the positions before the field hold no record end; 0 for an empty or
// blank field, ~0 for one that cannot be read here.
constexpr std::uint32_t kNotUsual = ~0u;

[[gnu::always_inline]] inline std::uint32_t numberRun(const WindowClasses& c, std::int32_t skip, std::int32_t w) {
    if (skip < 0 || w < 0 || skip + w > kWindowSize) return kNotUsual;
    const std::uint32_t region = below(skip + w);
    if ((c.recordEnd & region) != 0) return kNotUsual;
    const std::uint32_t run = region & ~below(skip) & ~c.blank;
    const std::uint32_t shifted = run >> (run == 0 ? 0 : std::countr_zero(run));
    return (shifted & (shifted + 1)) == 0 ? run : kNotUsual;
}

constexpr std::int64_t kLargestScannedExponent = 5200 - kWindowSize;

}  // namespace

bool scanRealWindow(const unsigned char* window, std::int32_t skip, std::int32_t w, std::int32_t k,
                    std::int32_t d, ScannedReal& out) {
    const WindowClasses c = classify(window);
    const std::uint32_t run = numberRun(c, skip, w);
    if (run == kNotUsual) return false;
    if (run == 0) {
        out = ScannedReal{};
        return true;
    }
    const int first = std::countr_zero(run);
    const int end = 32 - std::countl_zero(run);  // just after the run
    const bool signed_ = (c.sign >> first & 1) != 0;
    const int mantissaStart = first + (signed_ ? 1 : 0);

    // The exponent begins at the first letter, or sign, after the mantissa's start.
    const std::uint32_t markers = (c.letter | c.sign) & run & ~below(mantissaStart);
    const int mantissaEnd = markers != 0 ? std::countr_zero(markers) : end;
    std::int64_t e = -std::int64_t{k};
    if (markers != 0) {
        int at = mantissaEnd;
        if ((c.letter >> at & 1) != 0) ++at;
        bool negativeExponent = false;
        if (at < end && (c.sign >> at & 1) != 0) negativeExponent = window[at++] == '-';
        const int count = end - at;
        if (count < 1 || count > 4 || (c.digit & run & ~below(at)) != (run & ~below(at))) return false;
        std::int64_t value = 0;
        for (; at < end; ++at) value = value * 10 + (window[at] - '0');
        e = negativeExponent ? -value : value;
    }

    const std::uint32_t mantissa = run & below(mantissaEnd) & ~below(mantissaStart);
    const std::uint32_t points = c.point & mantissa;
    if ((mantissa & ~(c.digit | points)) != 0 || (points & (points - 1)) != 0 || (c.digit & mantissa) == 0) {
        return false;
    }
    // The mantissa's digits: not those of the positions passed before the field.
    Bytes16 values = c.digitValues & ~bytesBelow(mantissaStart);
    int digitsEnd = mantissaEnd;
    if (points != 0) {
        const int point = std::countr_zero(points);
        values = (values & bytesBelow(point)) | bytesFrom(values, point + 1) << 8 * point;  // the point closed up
        --digitsEnd;
        e -= mantissaEnd - 1 - point;
    } else {
        e -= d;
    }
    if (e > kLargestScannedExponent || e < -kLargestScannedExponent) return false;
    const std::uint64_t digits = digitsValue(values, digitsEnd);
    out.negative = signed_ && window[first] == '-';
    out.digits = digits;
    out.exponent = digits == 0 ? 0 : static_cast<std::int32_t>(e);
    return true;
}

bool scanIntegerWindow(const unsigned char* window, std::int32_t skip, std::int32_t w, std::int32_t& value) {
    const WindowClasses c = classify(window);
    const std::uint32_t run = numberRun(c, skip, w);
    if (run == kNotUsual) return false;
    if (run == 0) {
        value = 0;
        return true;
    }
    const int first = std::countr_zero(run);
    const int end = 32 - std::countl_zero(run);
    const bool signed_ = (c.sign >> first & 1) != 0;
    const std::uint32_t digits = run & ~(signed_ ? 1u << first : 0u);
    if (digits == 0 || (digits & ~c.digit) != 0 || end - first - (signed_ ? 1 : 0) > 10) return false;
    const std::uint64_t magnitude = digitsValue(c.digitValues & ~bytesBelow(first), end);
    if (magnitude > 2147483647) return false;
    const auto magnitude32 = static_cast<std::int32_t>(magnitude);
    value = signed_ && window[first] == '-' ? -magnitude32 : magnitude32;
    return true;
}

}  // namespace io

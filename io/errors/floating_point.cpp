// Checked single-precision addition.
#include "io/errors/floating_point.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "io/errors/run_time_error.h"
#include "io/errors/termination.h"

namespace io {

namespace {

// The numbers of the floating-point traps.
constexpr int kTrapInvalid = 6101;
// These numbers go into the M-class report as the error number; they are not looked up in
// kErrorTexts, because the report carries its own message.
constexpr int kTrapDivideByZero = 6103;
constexpr int kTrapOverflow = 6104;
constexpr int kTrapStackFault = 6110;

// A signalling NaN has all exponent bits set, a nonzero mantissa and a clear quiet bit
// (0x00400000). Quiet NaNs and infinities give false.
bool isSignallingNan(float x) {
    std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0 &&
           (bits & 0x00400000u) == 0;
}

// A number with no case of its own falls back to "invalid".
std::string_view causeWord(int number) {
    switch (number) {
    case kTrapInvalid: return "invalid";
    case kTrapDivideByZero: return "divide by zero";
    case kTrapOverflow: return "overflow";
    case kTrapStackFault: return "stack overflow";
    }
    return "invalid";
}

}  // namespace

void reportFloatingPointTrap(int number) {
    std::string message = "floating-point error: ";
    message += causeWord(number);
    reportRunTimeError(number, 'M', StatementKind::Math, {}, message);
    endRun(1);  // reached only while the exit-time actions run
}

// The operands are checked before the addition, so an invalid pair is reported even though its sum
// would just be a NaN. Overflow is judged after the addition, and only when both operands are
// finite: inf + 1 carries infinity without a report, while 3e38f + 3e38f rounds to infinity and
// reports 6104.
float addSingle(float total, float value) {
    if (isSignallingNan(total) || isSignallingNan(value)) reportFloatingPointTrap(kTrapInvalid);
    if (std::isinf(total) && std::isinf(value) && std::signbit(total) != std::signbit(value))
        reportFloatingPointTrap(kTrapInvalid);
    float sum = total + value;
    if (std::isinf(sum) && std::isfinite(total) && std::isfinite(value))
        reportFloatingPointTrap(kTrapOverflow);
    return sum;
}

}  // namespace io

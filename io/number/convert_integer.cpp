// The integer rule: [sign] digits, or [sign] [radix] "#" radix-digits.
#include <cstring>

#include "io/characters.h"
#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "io/number/convert.h"

namespace io {

namespace {

// Decimal digits stop at the signed limit. A radix form may fill all 32 bits, so "16#FFFFFFFF" is
// 4294967295 and returns as -1.
constexpr std::uint64_t kLargestInteger = 2147483647;
constexpr std::uint64_t kLargestUnsigned = 4294967295;

// The digits after "#", up to the end of the text or a NUL.
std::uint64_t radixValue(std::string_view digits, std::uint64_t radix) {
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c == '\0') break;
        if (c == '#') raiseRunTimeError(err::SecondRadixMark);
        const int digit = radixDigitValue(c);
        if (digit < 0 || static_cast<std::uint64_t>(digit) >= radix) raiseRunTimeError(err::InvalidInteger);
        // Radix 10 keeps the signed limit, so "10#2147483648" overflows as the plain decimal
        // would.
        if (radix == 10) {
            value = value * 10 + static_cast<std::uint64_t>(digit);
            if (value > kLargestInteger) raiseRunTimeError(err::IntegerOverflow);
        } else {
            // Checked before multiplying: in radix 16, a ninth nonzero digit finds value above
            // 4294967295/16 = 268435455 and overflows.
            if (value > kLargestUnsigned / radix) raiseRunTimeError(err::IntegerOverflow);
            value = value * radix + static_cast<std::uint64_t>(digit);
            if (value > kLargestUnsigned) raiseRunTimeError(err::IntegerOverflow);
        }
    }
    return value;
}

}  // namespace

std::int32_t convertInteger(std::string_view text) {
    // Only this exact text gives the smallest integer. Its magnitude 2147483648 passes
    // kLargestInteger in the loop, so "-02147483648" overflows.
    if (text == "-2147483648") return INT32_MIN;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // A NUL or Ctrl-Z ends the value, and what follows is ignored. An empty text, or a lone
        // sign, gives 0.
        if (c == '\0' || c == kCtrlZ) break;
        if (c == '#') {
            // No digits before "#" (or a 0) mean radix 16: "#FF" is 255 and "-#FF" is -255, while
            // "1#0" raises BadRadix.
            const std::uint64_t radix = value == 0 ? 16 : value;
            if (radix < 2 || radix > 36) raiseRunTimeError(err::BadRadix);
            value = radixValue(text.substr(i + 1), radix);
            break;
        }
        if (c < '0' || c > '9') raiseRunTimeError(err::InvalidInteger);
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > kLargestInteger) raiseRunTimeError(err::IntegerOverflow);
    }
    // Negation is taken modulo 2^32: "-5" gives 0u - 5 = 4294967291, which is -5 as a signed
    // value.
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

void storeInteger(std::int32_t value, ItemKind kind, void* address) {
    switch (kind) {
    case ItemKind::Integer1: {
        if (value < -128 || value > 127) raiseRunTimeError(err::IntegerOverflow);
        const auto narrow = static_cast<std::int8_t>(value);
        std::memcpy(address, &narrow, sizeof narrow);
        return;
    }
    case ItemKind::Integer2: {
        if (value < -32768 || value > 32767) raiseRunTimeError(err::IntegerOverflow);
        const auto narrow = static_cast<std::int16_t>(value);
        std::memcpy(address, &narrow, sizeof narrow);
        return;
    }
    // Any other kind, Integer4 included, takes all 4 bytes unchecked.
    default:
        std::memcpy(address, &value, sizeof value);
        return;
    }
}

}  // namespace io

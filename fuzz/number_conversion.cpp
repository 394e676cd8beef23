// Number conversion: the integer rule with its stores, and the real rule for
// single and double precision. The invariants:
// - only the errors of each rule come back, and an item is unchanged by one;
// - a decimal integer has the value of a plain reading of its digits;
// - a real text is error 6103 exactly when it is not wholly of the number
//   form (unless 6102 came first);
// - a single-precision result is the double-precision one rounded once more,
//   to nearest with ties to even, or 6104 beyond the single bound;
// - a double result lies within one unit in the last place of the correctly
//   rounded value of the text.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/harness.h"
#include "io/number/convert.h"
#include "io/errors/run_time_error.h"

namespace {

using fuzz::Item;
using fuzz::require;
using io::ItemKind;

constexpr char kCtrlZ = 26;
constexpr std::int64_t kLargestInteger = 2147483647;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ---- integers ----------------------------------------------------------

// The decimal part of the integer rule read plainly. False when the text
// reaches a radix mark, which this reading leaves to the rule itself.
bool plainInteger(std::string_view text, std::int64_t& value, std::int32_t& error) {
    value = 0;
    error = 0;
    if (text == "-2147483648") {
        value = INT32_MIN;
        return true;
    }
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0' || c == kCtrlZ) break;
        if (c == '#') return false;
        if (!isDigit(c)) {
            error = 6101;
            return true;
        }
        value = value * 10 + (c - '0');
        if (value > kLargestInteger) {
            error = 6100;
            return true;
        }
    }
    if (negative) value = -value;
    return true;
}

void checkInteger(std::string_view text) {
    std::int32_t value = 0;
    std::int32_t error = 0;
    try {
        value = io::convertInteger(text);
    } catch (const io::IoCondition& c) {
        error = c.number;
    }
    require(error == 0 || error == 6100 || error == 6101 || error == 6302 || error == 6303,
            "integer rule raised " + std::to_string(error));
    std::int64_t expected = 0;
    std::int32_t expectedError = 0;
    if (plainInteger(text, expected, expectedError)) {
        require(error == expectedError, "integer error " + std::to_string(error) + ", plainly " +
                                            std::to_string(expectedError));
        if (error == 0) require(value == expected, "integer value " + std::to_string(value));
    }
    if (error != 0) return;

    struct Store {
        ItemKind kind;
        std::int64_t lowest, highest;
    };
    for (const Store s : {Store{ItemKind::Integer1, -128, 127}, Store{ItemKind::Integer2, -32768, 32767},
                          Store{ItemKind::Integer4, INT32_MIN, INT32_MAX}}) {
        Item item(s.kind, 0);
        item.remember();
        std::int32_t storeError = 0;
        try {
            io::storeInteger(value, s.kind, item.bytes.get());
        } catch (const io::IoCondition& c) {
            storeError = c.number;
        }
        const bool fits = value >= s.lowest && value <= s.highest;
        require(storeError == (fits ? 0 : 6100), "store raised " + std::to_string(storeError));
        if (storeError != 0) {
            require(item.unchanged(), "a store that failed changed its item");
            continue;
        }
        std::int64_t stored = 0;
        if (s.kind == ItemKind::Integer1) stored = static_cast<std::int8_t>(item.bytes[0]);
        if (s.kind == ItemKind::Integer2) { std::int16_t v; std::memcpy(&v, item.bytes.get(), 2); stored = v; }
        if (s.kind == ItemKind::Integer4) { std::int32_t v; std::memcpy(&v, item.bytes.get(), 4); stored = v; }
        require(stored == value, "stored " + std::to_string(stored) + " for " + std::to_string(value));
    }
}

// ---- reals -------------------------------------------------------------

// Whether the whole text is of the number form: leading blanks, tabs, CRs
// and LFs, [sign] digits ["." [digits]] or [sign] "." digits, then an
// optional exponent (E, e, D or d with [sign] digits, or a sign directly
// followed by digits); or blanks alone. When it is, `plain` receives the
// mantissa, `exponent` the exponent's value (capped far beyond any double),
// and the flags whether a point and an exponent were written.
struct NumberForm {
    std::string mantissa;
    std::int64_t exponent = 0;
    bool point = false;
    bool exponentWritten = false;
};

bool wholeNumberForm(std::string_view text, NumberForm& form) {
    std::size_t i = 0;
    auto at = [&](std::size_t j) { return j < text.size() ? text[j] : '\0'; };
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    if (i == text.size()) return true;
    if (at(i) == '+' || at(i) == '-') form.mantissa += text[i++];
    std::size_t digits = 0;
    while (isDigit(at(i))) { form.mantissa += text[i++]; ++digits; }
    if (at(i) == '.') {
        form.point = true;
        form.mantissa += text[i++];
        while (isDigit(at(i))) { form.mantissa += text[i++]; ++digits; }
    }
    if (digits == 0) return false;
    if (i == text.size()) return true;
    const char c = at(i);
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') ++i;
    else if (c != '+' && c != '-') return false;
    bool negative = false;
    if (at(i) == '+' || at(i) == '-') negative = text[i++] == '-';
    if (!isDigit(at(i))) return false;
    form.exponentWritten = true;
    while (isDigit(at(i))) {
        form.exponent = std::min<std::int64_t>(form.exponent * 10 + (text[i++] - '0'), 1000000);
    }
    if (negative) form.exponent = -form.exponent;
    return i == text.size();
}

// Within one unit in the last place of `reference`.
bool withinOneUnit(double value, double reference) {
    return value == reference || value == std::nextafter(reference, INFINITY) ||
           value == std::nextafter(reference, -INFINITY);
}

void checkReal(std::string_view text, std::int32_t k, std::int32_t d) {
    Item item8(ItemKind::Real8, 0);
    Item item4(ItemKind::Real4, 0);
    item8.remember();
    item4.remember();
    std::int32_t error8 = 0;
    std::int32_t error4 = 0;
    try {
        io::convertReal(text, k, d, ItemKind::Real8, item8.bytes.get());
    } catch (const io::IoCondition& c) {
        error8 = c.number;
    }
    try {
        io::convertReal(text, k, d, ItemKind::Real4, item4.bytes.get());
    } catch (const io::IoCondition& c) {
        error4 = c.number;
    }
    require(error8 == 0 || error8 == 6102 || error8 == 6103, "double rule raised " + std::to_string(error8));
    require(error4 == 0 || error4 == 6102 || error4 == 6103 || error4 == 6104,
            "single rule raised " + std::to_string(error4));
    if (error8 != 0) require(item8.unchanged(), "a failed double conversion changed its item");
    if (error4 != 0) require(item4.unchanged(), "a failed single conversion changed its item");

    NumberForm form;
    const bool whole = wholeNumberForm(text, form);
    if (error8 != 6102) {
        require((error8 == 6103) == !whole, whole ? "a number form gave 6103" : "a text not of the form was read");
    }
    if (error8 != 0) {
        require(error4 == error8, "single and double rules differ: " + std::to_string(error4) + " and " +
                                      std::to_string(error8));
        return;
    }
    double value;
    std::memcpy(&value, item8.bytes.get(), 8);
    require(std::isfinite(value), "a conversion without error gave no finite value");

    // The single result: the double rounded once more, or 6104 beyond the bound.
    const double bound = 0x1.fffffe0000001p+127;
    if (std::fabs(value) > bound) {
        require(error4 == 6104, "beyond the single bound without 6104");
    } else {
        require(error4 == 0, "within the single bound with " + std::to_string(error4));
        const float once = static_cast<float>(value);  // to nearest, ties to even
        require(std::memcmp(&once, item4.bytes.get(), 4) == 0, "the single is not the double rounded once more");
    }

    // The double against a correctly rounded reading of the same decimal value.
    if (!form.mantissa.empty() && std::llabs(form.exponent) <= 5200) {
        std::int64_t exponent = form.exponent;
        if (!form.exponentWritten) exponent -= k;
        if (!form.point) exponent -= d;
        const std::string plain = form.mantissa + "e" + std::to_string(exponent);
        const double reference = std::strtod(plain.c_str(), nullptr);
        if (std::isfinite(reference) && std::fabs(reference) >= DBL_MIN) {
            require(withinOneUnit(value, reference), "the double of " + plain + " is more than one unit off");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto mode = input.ConsumeIntegral<std::uint8_t>();
    const auto k = input.ConsumeIntegralInRange<std::int32_t>(-40, 40);
    const auto d = input.ConsumeIntegralInRange<std::int32_t>(0, 40);
    const std::string text = input.ConsumeRemainingBytesAsString();
    if (text.size() > 300) return 0;
    if (mode % 2 == 0) {
        checkInteger(text);
    } else {
        // The list reader reads with no scale factor and no implied digits.
        checkReal(text, mode % 4 == 1 ? 0 : k, mode % 4 == 1 ? 0 : d);
    }
    return 0;
}

// List-directed output: one record of values, each after a blank.
#include "io/list/list_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "io/number/decimal_form.h"
#include "io/records/record_writer.h"
#include "io/value_text.h"

namespace io {

namespace {

// The record being built, shared by appendReal and appendValue; writeListDirected clears it at the
// start of each statement.
std::string record;

// Reads a T from bytes that may not be aligned for T by copying them, rather than by casting the
// pointer.
template <class T>
T load(const unsigned char* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// Widens the item's integer with its sign; logicals share the layout of the integers of their
// size, and every other kind is read as 4 bytes.
std::int64_t integerValue(const CollectedItem& item) {
    switch (item.kind) {
    case ItemKind::Integer1: case ItemKind::Logical1: return load<std::int8_t>(item.data);
    case ItemKind::Integer2: case ItemKind::Logical2: return load<std::int16_t>(item.data);
    default: return load<std::int32_t>(item.data);
    }
}

// The value's significant digits (7 for single, 16 for double precision),
// as a plain decimal when its exponent is moderate, else with an exponent.
void appendReal(double value, bool isSingle) {
    if (std::isnan(value)) { record += "NaN"; return; }
    if (std::isinf(value)) { record += value < 0 ? "-Infinity" : "Infinity"; return; }
    DecimalForm form = decimalForm(value);
    int limit = isSingle ? 7 : 16;
    std::string digits(form.digits, static_cast<std::size_t>(form.count));
    int exponent = form.exponent;
    // Rounds to `limit` digits, half up on the first digit dropped: "123456789" with limit 7
    // becomes "1234568", and "99999995" carries through every 9 to "0000000".
    if (static_cast<int>(digits.size()) > limit) {
        bool up = digits[static_cast<std::size_t>(limit)] >= '5';
        digits.resize(static_cast<std::size_t>(limit));
        for (int i = limit - 1; up && i >= 0; --i) {
            if (digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
            } else {
                ++digits[static_cast<std::size_t>(i)];
                up = false;
            }
        }
        // A carry out of the top digit: "0000000" becomes "1000000" with the exponent one larger,
        // and the trailing-zero loop below leaves "1".
        if (up) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    }
    if (form.negative) record += '-';
    if (digits == "0") {
        record += "0.0";
    } else if (exponent > 0 && exponent <= limit) {
        for (int i = 0; i < exponent; ++i)
            record += i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
        record += '.';
        if (exponent < static_cast<int>(digits.size())) record.append(digits, static_cast<std::size_t>(exponent));
        else record += '0';
    } else if (exponent <= 0 && exponent > -4) {
        record += "0.";
        record.append(static_cast<std::size_t>(-exponent), '0');
        record += digits;
    } else {
        record += digits[0];
        record += '.';
        if (digits.size() > 1) record.append(digits, 1);
        else record += '0';
        record += 'E';
        record += std::to_string(exponent - 1);
    }
}

void appendValue(const CollectedItem& item) {
    switch (item.kind) {
    case ItemKind::Integer1: case ItemKind::Integer2: case ItemKind::Integer4:
        record += std::to_string(integerValue(item));
        break;
    case ItemKind::Logical1: case ItemKind::Logical2: case ItemKind::Logical4:
        record += integerValue(item) != 0 ? 'T' : 'F';
        break;
    case ItemKind::Real4: appendReal(widenSingle(load<float>(item.data)), true); break;
    case ItemKind::Real8: appendReal(load<double>(item.data), false); break;
    case ItemKind::Complex8:
        record += '(';
        appendReal(widenSingle(load<float>(item.data)), true);
        record += ',';
        appendReal(widenSingle(load<float>(item.data + 4)), true);
        record += ')';
        break;
    case ItemKind::Complex16:
        record += '(';
        appendReal(load<double>(item.data), false);
        record += ',';
        appendReal(load<double>(item.data + 8), false);
        record += ')';
        break;
    case ItemKind::Character:
        record.append(reinterpret_cast<const char*>(item.data), static_cast<std::size_t>(item.length));
        break;
    }
}

}  // namespace

void writeListDirected(Unit& unit, std::span<const CollectedItem> items) {
    record.clear();
    for (const CollectedItem& item : items) {
        // A record, like a value read, holds at most kMaxValueLength characters.
        if (record.size() + 1 + static_cast<std::size_t>(std::max(item.length, 0)) > kMaxValueLength) {
            raiseRunTimeError(err::NoMemory);
        }
        record += ' ';
        appendValue(item);
    }
    writeRecord(unit, record, true);
}

}  // namespace io

// Taking one item's field from the current record and storing its value.
#include "io/format/input_field.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "io/logical_value.h"
#include "io/number/convert.h"
#include "io/characters.h"
#include "io/records/record_reader.h"
#include "io/value_text.h"

namespace io {

[[noreturn]] void raisePairingError(ItemKind kind) {
    if (kind == ItemKind::Character) raiseRunTimeError(err::CharacterPairing);
    if (isInteger(kind)) raiseRunTimeError(err::IntegerPairing);
    if (isLogical(kind)) raiseRunTimeError(err::LogicalPairing);
    raiseRunTimeError(err::RealPairing);
}

namespace {

constexpr std::int32_t kMaxRadixWidth = 520;

bool isRealItem(ItemKind kind) { return isReal(kind) || isComplex(kind); }

// The text of numeric fields: room for 260 characters and the zeros that
// may be added to them; it grows only for a wider field.
struct FieldText {
    std::unique_ptr<char[]> data = std::make_unique<char[]>(2 * kValueTextSize);
    std::size_t capacity = 2 * kValueTextSize;

    char* grow(std::size_t used) {
        if (capacity >= kMaxValueLength) raiseRunTimeError(err::NoMemory);
        auto larger = std::make_unique<char[]>(capacity * 2);
        std::memcpy(larger.get(), data.get(), used);
        data = std::move(larger);
        capacity *= 2;
        return data.get();
    }
};

FieldText fieldText;

enum class FieldStep : std::uint8_t { Next, End, EndOfFile };

// What a character means inside a numeric field.
enum class FieldClass : std::uint8_t { Other, RecordEnd, Comma, CtrlZ, Blank, Sign, Point, Zero };

constexpr auto kFieldClasses = [] {
    std::array<FieldClass, 256> classes{};
    classes[kLineFeed] = classes[kCarriageReturn] = FieldClass::RecordEnd;
    classes[','] = FieldClass::Comma;
    classes[kCtrlZ] = FieldClass::CtrlZ;
    classes[kBlankSpace] = classes[kBlankTab] = FieldClass::Blank;
    classes['+'] = classes['-'] = FieldClass::Sign;
    classes['.'] = FieldClass::Point;
    classes['0'] = FieldClass::Zero;
    return classes;
}();

// The text of a numeric field of up to w characters. Blanks are dropped or
// stand as zeros; a real's lone sign or point gets a zero so that it reads
// as zero; an integer's leading zeros are dropped.
std::string_view takeNumericField(Unit& unit, EditState& state, std::int32_t w, ItemKind kind,
                                  StepKind descriptor) {
    char* out = fieldText.data.get();
    std::size_t n = 0;
    const bool real = isRealItem(kind);
    const bool keepLeadingZero = real || isLogical(kind);
    const bool blanksAreZeros = state.blanksAreZeros;

    // One character taken from the record (not a record end).
    auto take = [&](unsigned char c) __attribute__((always_inline)) {
        switch (kFieldClasses[c]) {
        case FieldClass::Comma: return FieldStep::End;
        case FieldClass::CtrlZ: return FieldStep::EndOfFile;
        case FieldClass::Blank:
            if (blanksAreZeros && n > 0) {
                const char last = out[n - 1];
                if ((last != 'E' && last != 'e') || descriptor == StepKind::Z) out[n++] = '0';
            }
            return FieldStep::Next;
        case FieldClass::Sign:
            out[n++] = static_cast<char>(c);
            if (real && n == 1) out[n++] = '0';
            return FieldStep::Next;
        case FieldClass::Point:
            if (real && n == 0) out[n++] = '0';
            out[n++] = '.';
            return FieldStep::Next;
        case FieldClass::Zero:
            if (n > 0 || keepLeadingZero) out[n++] = '0';
            return FieldStep::Next;
        default:
            out[n++] = static_cast<char>(c);
            return FieldStep::Next;
        }
    };

    std::int32_t taken = 0;  // characters taken from the record
    FieldStep step = FieldStep::Next;
    const std::span<const unsigned char> loaded = loadedBytes(unit);
    if (w <= kValueTextSize && loaded.size() >= static_cast<std::size_t>(w)) {
        // The whole field is loaded (and fits the text with its zeros).
        const unsigned char* p = loaded.data();
        while (taken < w && kFieldClasses[p[taken]] != FieldClass::RecordEnd) {
            step = take(p[taken++]);
            if (step != FieldStep::Next) break;
        }
        takeLoaded(unit, taken);
    } else {
        while (taken < w) {
            if (n + 2 > fieldText.capacity) out = fieldText.grow(n);
            const int c = nextChar(unit);
            if (isRecordEnd(c)) {
                stepBack(unit);
                break;
            }
            ++taken;
            step = take(static_cast<unsigned char>(c));
            if (step != FieldStep::Next) break;
        }
    }
    state.recordCharCount += taken;
    if (step == FieldStep::EndOfFile) {
        unit.endOfFileSeen = true;
        raiseEndOfFile();
    }
    return std::string_view(out, n);
}

void readInteger(Unit& unit, EditState& state, const Descriptor& descriptor, ItemKind kind,
                 void* address) {
    const std::string_view text = takeNumericField(unit, state, descriptor.w, kind, descriptor.kind);
    storeInteger(text.empty() ? 0 : convertInteger(text), kind, address);
}

void readReal(Unit& unit, EditState& state, const Descriptor& descriptor, ItemKind kind, void* address) {
    const std::string_view text = takeNumericField(unit, state, descriptor.w, kind, descriptor.kind);
    if (!text.empty()) {
        convertReal(text, state.scaleFactor, descriptor.d, kind, address);
    } else if (kind == ItemKind::Real4) {
        const float zero = 0.0f;
        std::memcpy(address, &zero, sizeof zero);
    } else {
        const double zero = 0.0;
        std::memcpy(address, &zero, sizeof zero);
    }
}

// L: an optional point and T or F as the field's first letters, the rest of
// the field ignored; a field that is empty or all blank is false.
void readLogicalField(Unit& unit, EditState& state, const Descriptor& descriptor, ItemKind kind,
                      void* address) {
    char letters[2];  // a point and the letter decide
    std::size_t kept = 0;
    for (std::int32_t i = 0; i < descriptor.w; ++i) {
        const int c = nextChar(unit);
        if (isRecordEnd(c)) {
            stepBack(unit);
            break;
        }
        ++state.recordCharCount;
        if (c == ',') break;
        if ((c == ' ' || c == '\t') && kept == 0) continue;
        if (kept < sizeof letters) letters[kept++] = static_cast<char>(c);
    }
    storeLogical(kept > 0 && logicalValue({letters, kept}), kind, address);
}

// A: the rightmost n characters of a wider field; a narrower field (or the
// rest of a short record) followed by blanks.
void readCharacters(Unit& unit, EditState& state, const Descriptor& descriptor,
                    unsigned char* item, std::int32_t n) {
    const std::int32_t w = descriptor.w > 0 ? descriptor.w : n;
    std::int32_t filled = 0;
    bool recordEnded = false;
    for (std::int32_t i = n; i < w; ++i) {
        if (isRecordEnd(nextChar(unit))) {
            stepBack(unit);
            recordEnded = true;
            break;
        }
        ++state.recordCharCount;
    }
    const std::int32_t take = std::min(w, n);
    while (!recordEnded && filled < take) {
        const int c = nextChar(unit);
        if (isRecordEnd(c) && unit.kind != RecordKind::Internal) {
            stepBack(unit);
            if (!unit.pad && unit.kind != RecordKind::Console) raiseRunTimeError(err::ShortRecordNoPad);
            break;
        }
        item[filled++] = static_cast<unsigned char>(c);
        ++state.recordCharCount;
    }
    std::memset(item + filled, ' ', static_cast<std::size_t>(n - filled));
}

int radixDigit(char c, int radix) {
    const int digit = radixDigitValue(c);
    return digit < radix ? digit : -1;
}

// Z, O, B: the digits right-aligned in 2, 3 or 8 digits per byte of the item.
void readRadix(Unit& unit, EditState& state, const Descriptor& descriptor, ItemKind kind,
               unsigned char* item, std::int32_t bytes) {
    int radix = 16, bitsPerDigit = 4, digitsPerByte = 2, error = err::BadHexDigit;
    if (descriptor.kind == StepKind::O) radix = 8, bitsPerDigit = 3, digitsPerByte = 3, error = err::BadOctalDigit;
    if (descriptor.kind == StepKind::B) radix = 2, bitsPerDigit = 1, digitsPerByte = 8, error = err::BadBinaryDigit;

    // A character item of any length: its digit count is taken in 64 bits.
    const std::int64_t itemDigits = std::int64_t{digitsPerByte} * bytes;
    const std::int32_t w =
        descriptor.w > 0 ? descriptor.w : static_cast<std::int32_t>(std::min<std::int64_t>(itemDigits, kMaxRadixWidth));
    const std::string_view text = takeNumericField(unit, state, w, kind, descriptor.kind);
    const auto length = static_cast<std::int32_t>(text.size());
    for (const char c : text) {
        if (radixDigit(c, radix) < 0) raiseRunTimeError(error);
    }
    const auto used = static_cast<std::int32_t>(std::min<std::int64_t>(length, itemDigits));

    if (radix == 8) {
        std::uint32_t value = 0;
        for (std::int32_t i = length - used; i < length; ++i)
            value = value * 8 + static_cast<std::uint32_t>(radixDigit(text[i], 8));
        std::memcpy(item, &value, static_cast<std::size_t>(std::min<std::int32_t>(bytes, 4)));
        return;
    }
    std::memset(item, 0, static_cast<std::size_t>(bytes));
    for (std::int32_t j = 0; j < used; ++j) {
        const int digit = radixDigit(text[length - 1 - j], radix);
        const std::int32_t bit = j * bitsPerDigit;
        item[bit / 8] |= static_cast<unsigned char>(digit << (bit % 8));
    }
}

// Q: the count goes to an integer or logical with the range check, to a real
// as a real value, to any other item as the bytes of a 4-byte integer.
void storeCount(std::int32_t count, ItemKind kind, void* address, std::int32_t bytes) {
    if (isInteger(kind)) {
        storeInteger(count, kind, address);
    } else if (isLogical(kind)) {
        const auto asInteger = static_cast<ItemKind>(static_cast<int>(ItemKind::Integer1) +
                                                     static_cast<int>(kind) - static_cast<int>(ItemKind::Logical1));
        storeInteger(count, asInteger, address);
    } else if (kind == ItemKind::Real4 || kind == ItemKind::Complex8) {
        const float value = static_cast<float>(count);
        std::memcpy(address, &value, sizeof value);
    } else if (kind == ItemKind::Real8 || kind == ItemKind::Complex16) {
        const double value = count;
        std::memcpy(address, &value, sizeof value);
    } else {
        std::memcpy(address, &count, static_cast<std::size_t>(std::min<std::int32_t>(bytes, 4)));
    }
}

// A field's text is looked at up to this length, blanks included.
constexpr std::size_t kLongestFieldShown = 4096;

// Where a field that could not be read stands: its line, the columns from
// `first` to those taken (the position `state` counts), and the text the
// record holds there.
FaultPlace placeOfField(const Unit& unit, const EditState& state, std::int64_t first) {
    const std::int64_t taken = state.recordCharCount - (first - 1);
    FaultPlace place;
    place.line = unit.record.linesPassed + 1;
    place.firstColumn = first;
    place.lastColumn = first + std::max<std::int64_t>(taken, 1) - 1;
    if (taken > 0) {
        place.hasText = true;
        place.text = withoutBlanks(bytesBefore(unit, taken, kLongestFieldShown));
    }
    return place;
}

void readFieldOf(Unit& unit, EditState& state, const Descriptor& descriptor, ItemKind kind, void* address,
                 std::int32_t size) {
    auto* item = static_cast<unsigned char*>(address);
    const std::int32_t bytes = elementSize(kind, size);
    switch (descriptor.kind) {
    case StepKind::I:
        readInteger(unit, state, descriptor, kind, address);
        return;
    case StepKind::F: case StepKind::D: case StepKind::E:
    case StepKind::G: case StepKind::EN: case StepKind::ES:
        readReal(unit, state, descriptor, kind, address);
        return;
    case StepKind::L:
        readLogicalField(unit, state, descriptor, kind, address);
        return;
    case StepKind::A:
        readCharacters(unit, state, descriptor, item, bytes);
        return;
    case StepKind::Z: case StepKind::O: case StepKind::B:
        readRadix(unit, state, descriptor, kind, item, bytes);
        return;
    case StepKind::Q:
        storeCount(charactersLeftInRecord(unit), kind, address, bytes);
        return;
    default:
        raisePairingError(kind);
    }
}

}  // namespace

void readField(Transfer& transfer, const Descriptor& descriptor, ItemKind kind, void* address,
               std::int32_t size) {
    Unit& unit = *transfer.unit;
    EditState& state = transfer.edit;
    const std::int64_t first = state.recordCharCount + 1;
    try {
        readFieldOf(unit, state, descriptor, kind, address, size);
    } catch (IoCondition& condition) {
        // The end of the file met inside a field is a Ctrl-Z taken in it.
        if (!condition.endOfFile || state.recordCharCount >= first) {
            FaultPlace place = placeOfField(unit, state, first);
            place.reason = std::move(condition.place.reason);  // a failed read's
            condition.place = std::move(place);
        }
        throw;
    }
}

}  // namespace io

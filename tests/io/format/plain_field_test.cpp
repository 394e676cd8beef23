// The one-pass reading of numeric fields in plain form against the general
// way (the field's text copied, then converted): the same bits, the same
// errors, the same characters taken, for fields made at random and for the
// forms at the edge of the plain one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "io/errors/run_time_error.h"
#include "io/format/input_field.h"
#include "io/records/record_reader.h"
#include "tests/support/temp_unit.h"

namespace {

using io::ItemKind;

struct Field {
    std::string text;  // the record
    std::int32_t w;
    std::int32_t d;
    std::int32_t k;
    bool blanksAreZeros;
    ItemKind kind;
};

// What reading one field gave: the item's bytes or the error, and where the
// record position and the character count ended.
struct Outcome {
    std::string result;
    std::int64_t position;
    std::int64_t charCount;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << o.result << " at " << o.position << " counting " << o.charCount;
}

Outcome readOne(testsupport::TempUnit& t, const Field& f) {
    io::Transfer transfer;
    transfer.unit = &t.unit;
    transfer.edit.blanksAreZeros = f.blanksAreZeros;
    transfer.edit.scaleFactor = f.k;
    const bool integer = io::isInteger(f.kind);
    const int size = io::itemSize(f.kind);
    io::Descriptor descriptor;
    descriptor.kind = integer ? io::StepKind::I : io::StepKind::F;
    descriptor.w = f.w;
    descriptor.hasW = true;
    descriptor.d = f.d;
    unsigned char item[8];
    std::memset(item, 0xAB, sizeof item);
    std::string result;
    try {
        io::readField(transfer, descriptor, f.kind, item, size);
        char hex[3];
        for (int i = 0; i < size; ++i) {
            std::snprintf(hex, sizeof hex, "%02x", item[i]);
            result += hex;
        }
    } catch (const io::IoCondition& condition) {
        result = "E" + std::to_string(condition.number);
    }
    return {result, t.position(), transfer.edit.recordCharCount};
}

// Reads every field twice: from a buffer that holds the whole record (the
// one-pass way where the form allows) and from a 3-byte buffer, which never
// holds a whole field of 4 or more characters (the general way).
void expectBothWaysAgree(const std::vector<Field>& fields) {
    std::string file;
    for (const Field& f : fields) file += f.text + "\n";
    testsupport::TempUnit whole(file, 1 << 16);
    testsupport::TempUnit piecemeal(file, 3);
    int failures = 0;
    for (const Field& f : fields) {
        const Outcome fast = readOne(whole, f);
        const Outcome general = readOne(piecemeal, f);
        if (fast != general && ++failures <= 20) {
            ADD_FAILURE() << "[" << f.text << "] F" << f.w << "." << f.d << " k=" << f.k
                          << (f.blanksAreZeros ? " BZ" : "") << " item kind " << static_cast<int>(f.kind)
                          << "\n  one pass: " << fast << "\n  general:  " << general;
        }
        io::advanceRecord(whole.unit);
        io::advanceRecord(piecemeal.unit);
    }
    EXPECT_EQ(failures, 0);
}

TEST(PlainRealField, FormsAtTheEdge) {
    const char* const texts[] = {
        "    ", "   -", "  +.", "   .", " -0.0", "1.5  ", " 1 5 ", "- 5 ", "1-2", "1+2 ", "1.2.3",
        "12E3", "1,5 ", "1\x1a" "5  ", "  x1", "9999999999999999999", "99999999999999999999",
        "1000000000000000000000000000000", "0.00000000000000000000000001", "12345678901234567890.5",
        "1.0000000000000000001", "3.4028235E38", "340282350000000000000000000000000000000",
        "340282356779733661637539395458142568448", "0000000000000000000000000000001", "1\r2345",
        "\t1.25", "1.\t5 ",
    };
    std::vector<Field> fields;
    for (const char* text : texts) {
        const auto w = static_cast<std::int32_t>(std::max<std::size_t>(std::strlen(text), 4));
        for (const bool bz : {false, true}) {
            for (const ItemKind kind : {ItemKind::Real4, ItemKind::Real8}) {
                fields.push_back({text, w, 2, 0, bz, kind});
                fields.push_back({text, w, 0, -2, bz, kind});
                fields.push_back({text, w - 1, 5000, 0, bz, kind});
                fields.push_back({text, w, 0, 5300, bz, kind});
            }
        }
    }
    expectBothWaysAgree(fields);
}

TEST(PlainRealField, RandomFieldsReadAlikeBothWays) {
    std::mt19937_64 random(20261211);
    // Mostly digits, with blanks, signs, points and now and then something
    // that is not of the plain form.
    const std::string alphabet = "0123456789012345678900000     ..+-\tE,x";
    auto pick = [&](std::uint64_t n) { return static_cast<std::int32_t>(random() % n); };
    std::vector<Field> fields;
    for (int i = 0; i < 200000; ++i) {
        Field f;
        const std::int32_t length = 1 + pick(24);
        for (std::int32_t j = 0; j < length; ++j) f.text += alphabet[static_cast<std::size_t>(pick(alphabet.size()))];
        f.w = 4 + pick(24);
        f.d = pick(8);
        f.k = pick(7) - 3;
        f.blanksAreZeros = pick(4) == 0;
        f.kind = pick(2) == 0 ? ItemKind::Real4 : ItemKind::Real8;
        fields.push_back(f);
    }
    expectBothWaysAgree(fields);
}

// Perhaps a sign, then fewer than maxDigits digits (leading and trailing
// zeros among them) with perhaps a point among them or after them.
template <class Pick>
std::string randomMantissa(Pick& pick, std::int32_t maxDigits) {
    std::string text;
    if (pick(3) == 0) text += pick(2) == 0 ? '-' : '+';
    const std::int32_t digits = pick(static_cast<std::uint64_t>(maxDigits));
    const std::int32_t pointAt = pick(3) == 0 ? -1 : pick(static_cast<std::uint64_t>(digits) + 1);
    for (std::int32_t j = 0; j < digits; ++j) {
        if (j == pointAt) text += '.';
        text += pick(4) == 0 ? '0' : static_cast<char>('0' + pick(10));
    }
    if (pointAt == digits) text += '.';
    return text;
}

// Real fields whose texts `makeText(pick)` makes, each as wide as its text
// less `cut` characters and perhaps one more, with random d, k, BN or BZ and
// item kind, read both ways.
template <class MakeText>
void expectRandomRealsAlike(std::uint64_t seed, std::int32_t cut, MakeText makeText) {
    std::mt19937_64 random(seed);
    auto pick = [&](std::uint64_t n) { return static_cast<std::int32_t>(random() % n); };
    std::vector<Field> fields;
    for (int i = 0; i < 200000; ++i) {
        Field f;
        f.text = makeText(pick);
        f.w = std::max<std::int32_t>(1, static_cast<std::int32_t>(f.text.size()) - cut - pick(2));
        f.d = pick(6);
        f.k = pick(5) - 2;
        f.blanksAreZeros = pick(8) == 0;
        f.kind = pick(2) == 0 ? ItemKind::Real4 : ItemKind::Real8;
        fields.push_back(f);
    }
    expectBothWaysAgree(fields);
}

TEST(PlainRealField, RandomNumbersInTheUsualShapeReadAlikeBothWays) {
    // Blanks, perhaps a sign, digits with perhaps a point (leading and
    // trailing zeros among them), blanks: the shape of nearly every real file.
    expectRandomRealsAlike(11, 0, [](auto& pick) {
        std::string text(static_cast<std::size_t>(pick(4)), ' ');
        text += randomMantissa(pick, 22);
        text.append(static_cast<std::size_t>(pick(3)), ' ');
        return text;
    });
}

TEST(PlainRealField, RandomNumbersWithExponentsReadAlikeBothWays) {
    // The usual shape with an exponent as E and D fields write it, and the
    // forms around it: a letter of either case, a sign, both or neither, none
    // to five digits; now and then a blank or a second marker in it. The
    // next field's first digit follows.
    expectRandomRealsAlike(12, 1, [](auto& pick) {
        std::string text(static_cast<std::size_t>(pick(3)), ' ');
        text += randomMantissa(pick, 9);
        if (pick(6) != 0) text += "EeDd"[pick(4)];
        if (pick(3) != 0) text += pick(2) == 0 ? '-' : '+';
        const std::int32_t exponentDigits = pick(6);
        for (std::int32_t j = 0; j < exponentDigits; ++j) text += static_cast<char>('0' + pick(10));
        if (pick(12) == 0) text.insert(static_cast<std::size_t>(pick(text.size() + 1)), 1, " E-.5"[pick(5)]);
        text.append(static_cast<std::size_t>(pick(2)), ' ');
        text += static_cast<char>('0' + pick(10));
        return text;
    });
}

TEST(PlainIntegerField, RandomIntegersReadAlikeBothWays) {
    // Blanks, a sign, digits (leading zeros among them, and values at and past
    // the ends of each integer size), blanks; now and then something else.
    std::mt19937_64 random(8);
    auto pick = [&](std::uint64_t n) { return static_cast<std::int32_t>(random() % n); };
    const ItemKind kinds[] = {ItemKind::Integer1, ItemKind::Integer2, ItemKind::Integer4};
    const char* const ends[] = {"127", "128", "-128", "-129", "32767", "32768", "-32768", "2147483647",
                                "2147483648", "-2147483648", "-2147483649", "4294967296", "00000000000012"};
    std::vector<Field> fields;
    for (int i = 0; i < 200000; ++i) {
        Field f;
        f.text.assign(static_cast<std::size_t>(pick(4)), ' ');
        if (pick(8) == 0) {
            f.text += ends[pick(std::size(ends))];
        } else {
            if (pick(3) == 0) f.text += pick(2) == 0 ? '-' : '+';
            const std::int32_t digits = pick(13);
            for (std::int32_t j = 0; j < digits; ++j) f.text += static_cast<char>('0' + pick(10));
        }
        if (pick(10) == 0) f.text.insert(static_cast<std::size_t>(pick(f.text.size() + 1)), 1, " #.x,\t"[pick(6)]);
        f.text.append(static_cast<std::size_t>(pick(3)), ' ');
        f.w = std::max<std::int32_t>(4, static_cast<std::int32_t>(f.text.size()) - pick(2));
        f.d = 0;
        f.k = 0;
        f.blanksAreZeros = pick(8) == 0;
        f.kind = kinds[pick(3)];
        fields.push_back(f);
    }
    expectBothWaysAgree(fields);
}

}  // namespace

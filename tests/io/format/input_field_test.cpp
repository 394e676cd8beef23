/*
 * Checks io::readField field by field: each case wraps its text in a TempUnit, reads one
 * descriptor into an item pre-filled with kFill, and compares three things. These are the bytes
 * stored (or left alone), the text still unread after the call, and the edit state's
 * recordCharCount. An IoCondition is turned into its error number, or kEof for end of file. The
 * parameterized table covers the ordinary descriptors. The separate tests cover PAD=NO on a file
 * and on the console, records longer than the buffer, and a B field with no width into a very long
 * character item.
 */
#include "io/format/input_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io/errors/run_time_error.h"
#include "tests/support/temp_unit.h"

namespace {

using io::Descriptor;
using io::ItemKind;
using io::StepKind;
using testsupport::TempUnit;

// An end-of-file condition carries no usable error number, so readOne reports it as -1, letting
// one int hold success (0), end of file or the error number.
constexpr int kEof = -1;
// Bytes of this value show that readField did not store into that part of the item, as kUntouched4
// does for the failing cases.
constexpr unsigned char kFill = 0xEE;

// hasW is set only for a positive w, so w = 0 means no width was given and the descriptor's
// default applies. For example, Z with no width into an Integer4 reads 8 digits. d defaults to 1
// for the F and E cases that pass no d.
Descriptor field(StepKind kind, int w = 0, int d = 1) {
    Descriptor desc;
    desc.kind = kind;
    desc.w = w;
    desc.hasW = w > 0;
    desc.d = d;
    return desc;
}

// A transfer reading the unit's current record from its start.
io::Transfer transferOn(io::Unit& unit) {
    // Only the unit is set, so every edit-state setting such as blanksAreZeros or scaleFactor
    // starts at its default unless the caller changes it afterwards.
    io::Transfer transfer;
    transfer.unit = &unit;
    return transfer;
}

// Gives the value's object representation in host byte order, which is what readField is expected
// to leave in the item for that kind.
template <typename T>
std::string bytesOf(T value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Cases are written positionally, so the member order is part of the table. The rarely used
// blanksAreZeros and scaleFactor come last so most rows can omit them.
struct FieldCase {
    const char* name;
    std::string text;
    Descriptor desc;
    ItemKind kind;
    std::string expected;  // the item's bytes afterwards
    int outcome = 0;       // 0, -1 for end of file, or the error number
    std::string rest;      // what the next field would see
    int charCount = -1;    // recordCharCount afterwards; -1 when not checked
    bool blanksAreZeros = false;
    int scaleFactor = 0;
};

struct Result {
    int outcome;
    std::string bytes;
    std::string rest;
    int charCount;
};

// The default buffer of 1024 bytes holds every record in the table whole. The loads-crossing
// behaviour is tested separately below with an 8-byte buffer.
Result readOne(const FieldCase& c, std::int32_t bufferSize = 1024) {
    TempUnit t(c.text, bufferSize);
    io::Transfer transfer = transferOn(t.unit);
    io::EditState& state = transfer.edit;
    state.blanksAreZeros = c.blanksAreZeros;
    state.scaleFactor = c.scaleFactor;
    // A character item is as long as its expected text: "A 2 from ==" reads into 2 bytes, while "A
    // 60 from 20" reads into 60 bytes, 40 of them padded with blanks.
    const std::int32_t size = c.kind == ItemKind::Character ? static_cast<std::int32_t>(c.expected.size())
                                                            : io::itemSize(c.kind);
    // 64 bytes covers the largest item in the table, the 60-byte character item. Every byte starts
    // as kFill, so a failed read shows as unchanged bytes.
    unsigned char item[64];
    std::memset(item, kFill, sizeof item);
    int outcome = 0;
    try {
        io::readField(transfer, c.desc, c.kind, item, size);
    } catch (const io::IoCondition& condition) {
        outcome = condition.endOfFile ? kEof : condition.number;
        if (condition.endOfFile) {
            // An end-of-file outcome must also be recorded on the unit, not only thrown.
            EXPECT_TRUE(t.unit.endOfFileSeen);
        }
    }
    // The unit's position after the call tells how many characters the field took. A position at
    // or past the text's end means nothing is left.
    const auto at = static_cast<std::size_t>(t.position());
    return {outcome, std::string(reinterpret_cast<const char*>(item), static_cast<std::size_t>(size)),
            at < c.text.size() ? c.text.substr(at) : std::string(), static_cast<int>(state.recordCharCount)};
}

const std::string kUntouched4(4, static_cast<char>(kFill));
// 297 zeros followed by "1.5" give exactly 300 characters, filling the F300.0 field of the "wider
// than the scratch text" case.
const std::string kZeros297(297, '0');

// Worked examples. "  12 3" under I6 is 123 with blanks ignored but 1203 with blanks as zeros,
// taking all 6 characters. "  125" under F5.1 has no point, so d = 1 places one digit after it:
// 12.5. "1.5" with scale factor 2 reads as 1.5 / 10^2 = 0.015. Z with no width into 4 bytes reads
// 8 digits, leaving "9".
const FieldCase kFieldCases[] = {
    // numeric fields: blanks, zeros, commas, record ends
    {"I blanks ignored", "  12 3\n", field(StepKind::I, 6), ItemKind::Integer4, bytesOf(123), 0, "\n", 6},
    {"I blanks are zeros", "  12 3\n", field(StepKind::I, 6), ItemKind::Integer4, bytesOf(1203), 0, "\n", 6, true},
    {"I trailing blanks are zeros", "12  x\n", field(StepKind::I, 4), ItemKind::Integer4, bytesOf(1200), 0, "x\n", 4, true},
    {"I leading zeros", "-0012\n", field(StepKind::I, 5), ItemKind::Integer4, bytesOf(-12), 0, "\n", 5},
    {"I all zeros", "000\n", field(StepKind::I, 3), ItemKind::Integer4, bytesOf(0), 0, "\n", 3},
    {"I comma ends field", "12,345\n", field(StepKind::I, 5), ItemKind::Integer4, bytesOf(12), 0, "345\n", 3},
    {"I short record", "12\n9\n", field(StepKind::I, 5), ItemKind::Integer4, bytesOf(12), 0, "\n9\n", 2},
    {"I record already ended", "\r\n9\n", field(StepKind::I, 5), ItemKind::Integer4, bytesOf(0), 0, "\r\n9\n", 0},
    {"I into one byte", "-128\n", field(StepKind::I, 4), ItemKind::Integer1, bytesOf<std::int8_t>(-128), 0, "\n"},
    {"I out of range", "128\n", field(StepKind::I, 3), ItemKind::Integer1, std::string(1, static_cast<char>(kFill)), 6100, "\n"},
    {"I not an integer", "12.5\n", field(StepKind::I, 4), ItemKind::Integer4, kUntouched4, 6101, "\n"},
    {"Ctrl-Z is end of file", "1\x1a" "2\n", field(StepKind::I, 3), ItemKind::Integer4, kUntouched4, kEof, "2\n"},
    {"F lone minus", "  -  \n", field(StepKind::F, 5, 1), ItemKind::Real4, bytesOf(-0.0f), 0, "\n", 5},
    {"F lone point", "    .\n", field(StepKind::F, 5, 1), ItemKind::Real4, bytesOf(0.0f), 0, "\n", 5},
    {"F exponent alone", "E5   \n", field(StepKind::F, 5, 1), ItemKind::Real4, kUntouched4, 6103, "\n"},
    {"F implied digits", "  125\n", field(StepKind::F, 5, 1), ItemKind::Real4, bytesOf(12.5f), 0, "\n"},
    {"F minus point", "-.5\n", field(StepKind::F, 3, 0), ItemKind::Real4, bytesOf(-0.5f), 0, "\n", 3},
    {"F empty field", "\n", field(StepKind::F, 9, 2), ItemKind::Real8, bytesOf(0.0), 0, "\n", 0},
    {"F scale factor", "1.5\n", field(StepKind::F, 3, 0), ItemKind::Real4, bytesOf(0.015f), 0, "\n", 3, false, 2},
    {"E blank after exponent letter, BZ", "1.5E +2\n", field(StepKind::E, 7, 1), ItemKind::Real8, bytesOf(150.0), 0, "\n", 7, true},
    {"E blanks as zeros in the exponent, BZ", "1.5E 1 \n", field(StepKind::E, 7, 1), ItemKind::Real8, bytesOf(1.5e10), 0, "\n", 7, true},
    {"E blank after exponent letter, BN", "1.5E 1 \n", field(StepKind::E, 7, 1), ItemKind::Real8, bytesOf(15.0), 0, "\n", 7},
    {"F wider than the scratch text", kZeros297 + "1.5\n", field(StepKind::F, 300, 0), ItemKind::Real4, bytesOf(1.5f), 0, "\n", 300},
    // Z, O, B
    {"Z default width", "1F\n", field(StepKind::Z), ItemKind::Integer4, bytesOf(0x1F), 0, "\n"},
    {"Z fills the bytes", "FF\n", field(StepKind::Z, 2), ItemKind::Integer1, bytesOf<std::uint8_t>(0xFF), 0, "\n"},
    {"Z default width is 2 per byte", "123456789\n", field(StepKind::Z), ItemKind::Integer4, bytesOf(0x12345678), 0, "9\n"},
    {"Z left digits beyond the item", "1A2b3C4d5\n", field(StepKind::Z, 9), ItemKind::Integer4, bytesOf(static_cast<std::int32_t>(0xA2B3C4D5)), 0, "\n"},
    {"Z blank after E is a zero", "E 1\n", field(StepKind::Z, 3), ItemKind::Integer4, bytesOf(0xE01), 0, "\n", 3, true},
    {"Z into a real", "3F800000\n", field(StepKind::Z), ItemKind::Real4, bytesOf(1.0f), 0, "\n"},
    {"Z bad digit", "1G\n", field(StepKind::Z), ItemKind::Integer4, kUntouched4, 6510, "\n"},
    {"O", "17\n", field(StepKind::O), ItemKind::Integer4, bytesOf(15), 0, "\n"},
    {"O bad digit", "8\n", field(StepKind::O), ItemKind::Integer4, kUntouched4, 6802, "\n"},
    {"B", "101\n", field(StepKind::B), ItemKind::Integer1, bytesOf<std::uint8_t>(5), 0, "\n"},
    {"B bad digit", "12\n", field(StepKind::B), ItemKind::Integer4, kUntouched4, 6801, "\n"},
    // Q looks ahead without taking anything
    {"Q", "abc\r\n", field(StepKind::Q), ItemKind::Integer4, bytesOf(3), 0, "abc\r\n", 0},
    {"Q lone CR counts", "a\rb\n", field(StepKind::Q), ItemKind::Integer4, bytesOf(3), 0, "a\rb\n"},
    {"Q into a real", "abcd\n", field(StepKind::Q), ItemKind::Real8, bytesOf(4.0), 0, "abcd\n"},
    {"Q empty record", "\n", field(StepKind::Q), ItemKind::Integer2, bytesOf<std::int16_t>(0), 0, "\n"},
    // L
    {"L true", "T\n", field(StepKind::L, 1), ItemKind::Logical4, bytesOf(1), 0, "\n", 1},
    {"L point false", " .false.x\n", field(StepKind::L, 8), ItemKind::Logical2, bytesOf<std::int16_t>(0), 0, "x\n", 8},
    {"L lower case true", "  t\n", field(StepKind::L, 3), ItemKind::Logical1, bytesOf<std::int8_t>(1), 0, "\n"},
    {"L blank field is false", "   \n", field(StepKind::L, 3), ItemKind::Logical4, bytesOf(0), 0, "\n"},
    {"L empty field is false", "\n", field(StepKind::L, 3), ItemKind::Logical4, bytesOf(0), 0, "\n"},
    {"L bad value", "yes\n", field(StepKind::L, 3), ItemKind::Logical4, kUntouched4, 6507, "\n"},
    // A
    {"A 2 from ==", "==\n", field(StepKind::A), ItemKind::Character, "==", 0, "\n", 2},
    {"A 2 from =", "=\n", field(StepKind::A), ItemKind::Character, "= ", 0, "\n", 1},
    {"A 2 from empty", "\n", field(StepKind::A), ItemKind::Character, "  ", 0, "\n", 0},
    {"A 2 from ===", "===\n", field(StepKind::A), ItemKind::Character, "==", 0, "=\n", 2},
    {"A 60 from 20", std::string(20, 'x') + "\n", field(StepKind::A), ItemKind::Character,
     std::string(20, 'x') + std::string(40, ' '), 0, "\n", 20},
    {"A 60 from 80", std::string(60, 'x') + std::string(20, 'y') + "\n", field(StepKind::A), ItemKind::Character,
     std::string(60, 'x'), 0, std::string(20, 'y') + "\n", 60},
    {"A wider field keeps its right end", "abcdefg\n", field(StepKind::A, 5), ItemKind::Character, "de", 0, "fg\n", 5},
    {"A wider field cut by the record", "abcd\n", field(StepKind::A, 5), ItemKind::Character, "d ", 0, "\n", 4},
    {"A record ends in the passed part", "ab\n", field(StepKind::A, 5), ItemKind::Character, "  ", 0, "\n", 2},
    {"A narrower field", "abcd\n", field(StepKind::A, 2), ItemKind::Character, "ab    ", 0, "cd\n", 2},
    {"A Ctrl-Z is a character", "\x1a" "b\n", field(StepKind::A), ItemKind::Character, "\x1a" "b", 0, "\n"},
    {"A into an integer", "abcd\n", field(StepKind::A), ItemKind::Integer4, "abcd", 0, "\n"},
};

// Lets gtest show a failing case by its name rather than by the raw bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class Fields : public testing::TestWithParam<FieldCase> {};

TEST_P(Fields, TakesTheFieldAndStoresIt) {
    const FieldCase& c = GetParam();
    const Result r = readOne(c);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.bytes, c.expected);
    EXPECT_EQ(r.rest, c.rest);
    // A charCount of -1 marks cases whose count is not asserted.
    if (c.charCount >= 0) {
        EXPECT_EQ(r.charCount, c.charCount);
    }
}

INSTANTIATE_TEST_SUITE_P(InputField, Fields, testing::ValuesIn(kFieldCases),
                         [](const testing::TestParamInfo<FieldCase>& info) {
                             std::string name = info.param.name;
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so every other character of a case's name becomes '_'.
                             for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// With pad off, a file record shorter than the A field raises error 6601. A console record of the
// same shape is padded with blanks instead.
TEST(InputField, PadNoReportsAShortRecordExceptOnTheConsole) {
    const Descriptor a = field(StepKind::A);
    TempUnit t("ab\n");
    t.unit.pad = false;
    io::Transfer transfer = transferOn(t.unit);
    char item[4];
    try {
        io::readField(transfer, a, ItemKind::Character, item, 4);
        ADD_FAILURE() << "no error";
    } catch (const io::IoCondition& condition) {
        EXPECT_EQ(condition.number, 6601);
    }
    // The two characters were taken, but the line feed stays unread.
    EXPECT_EQ(t.position(), 2);  // the line feed is left for the record skip

    TempUnit console("ab\n");
    console.unit.pad = false;
    // Only the record kind differs from the first unit, so the blanks in "ab  " come from the
    // console rule alone.
    console.unit.kind = io::RecordKind::Console;
    io::Transfer onConsole = transferOn(console.unit);
    io::readField(onConsole, a, ItemKind::Character, item, 4);
    EXPECT_EQ(std::string(item, 4), "ab  ");
}

TEST(InputField, FieldsAcrossBufferLoads) {
    // A record longer than the buffer: Q looks past the loaded bytes, and
    // the fields read on into the next load.
    const std::string record = "12345678901234567890";
    // An 8-byte buffer cannot hold the 20-character record, so the fields and Q's look-ahead must
    // run on past the first load.
    TempUnit t(record + "\r\nrest\n", 8);
    io::Transfer transfer = transferOn(t.unit);
    std::int32_t count = 0, a = 0, b = 0;
    // Traced: I3 takes "123", leaving 17 characters. Q counts those 17 without taking any. I9 then
    // takes "456789012". The record count is 3 + 9 = 12, since Q adds nothing.
    io::readField(transfer, field(StepKind::I, 3), ItemKind::Integer4, &a, 4);
    io::readField(transfer, field(StepKind::Q), ItemKind::Integer4, &count, 4);
    io::readField(transfer, field(StepKind::I, 9), ItemKind::Integer4, &b, 4);
    EXPECT_EQ(a, 123);
    EXPECT_EQ(count, 17);
    EXPECT_EQ(b, 456789012);
    EXPECT_EQ(transfer.edit.recordCharCount, 12);
}

TEST(InputField, RadixFieldWithoutWidthIntoAVeryLongCharacterItem) {
    // B without a width counts 8 digits per byte of the item: 2^31 for an
    // item of 256 MiB, which must not overflow.
    constexpr std::int32_t kLength = 1 << 28;
    std::vector<unsigned char> item(kLength, 0xEE);
    TempUnit t("101\n");
    io::Transfer transfer = transferOn(t.unit);
    io::readField(transfer, field(StepKind::B), ItemKind::Character, item.data(), kLength);
    // The three digits "101" give 5 in the first byte, and the test expects zeros in the second
    // and in the last byte.
    EXPECT_EQ(item[0], 5);
    EXPECT_EQ(item[1], 0);
    EXPECT_EQ(item[kLength - 1], 0);
}

}  // namespace

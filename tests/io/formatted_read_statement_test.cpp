// Formatted READ statements on records in the forms F, E and I editing write,
// the records a READ takes quickest: what each item receives, where a
// complex item stands among them, where the buffer's loaded bytes end inside
// a record, and which bytes next to the digits make a field wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "io/number/kernels/kernels.h"
#include "io/statement.h"
#include "tests/support/kernels_of.h"
#include "tests/support/io_test.h"

namespace {

using io::IoOutcome;
using io::ItemKind;

class FormattedReadStatement : public testsupport::IoTest {
protected:
    // Opens `text` as a file on unit 3, in blocks of `blockSize` bytes when given.
    void open(const std::string& text, std::optional<std::int32_t> blockSize = std::nullopt) {
        io::closeUnit(3, std::nullopt, io::catchAll);
        ASSERT_EQ(io::openUnit(3, {.file = file("data.txt", text), .status = "OLD", .blockSize = blockSize},
                               io::catchNone),
                  0);
    }
};

// The test under the field scanner of every instruction set, one after
// another; skipped (after the others ran) where one is missing here.
template <class Test>
void withEachInstructionSet(Test test) {
    std::string missing;
    for (const io::InstructionSet set : io::kInstructionSets) {
        testsupport::KernelsOf chosen(set);
        if (!chosen.available) {
            missing += std::string(" ") + io::instructionSetName(set);
            continue;
        }
        SCOPED_TRACE(io::instructionSetName(set));
        test();
    }
    if (!missing.empty()) GTEST_SKIP() << "not available here:" << missing;
}

// One item's value, its parts as doubles (a complex item has two).
struct Item {
    ItemKind kind;
    unsigned char bytes[16];
};

std::vector<double> partsOf(const Item& item) {
    auto at = [&](int offset, auto value) {
        std::memcpy(&value, item.bytes + offset, sizeof value);
        return static_cast<double>(value);
    };
    switch (item.kind) {
    case ItemKind::Integer4: return {at(0, std::int32_t{})};
    case ItemKind::Real4: return {at(0, float{})};
    case ItemKind::Real8: return {at(0, double{})};
    case ItemKind::Complex8: return {at(0, float{}), at(4, float{})};
    case ItemKind::Complex16: return {at(0, double{}), at(8, double{})};
    default: ADD_FAILURE() << "no such item in these tests"; return {};
    }
}

// One READ of items of `kinds` on unit 3: its first nonzero outcome (or 0),
// the items read before it and their values' parts.
struct ReadResult {
    IoOutcome outcome = 0;
    std::size_t itemsRead = 0;
    std::vector<double> parts;
};

ReadResult readStatement(const char* format, const std::vector<ItemKind>& kinds) {
    ReadResult result;
    result.outcome = io::beginRead(3, format, std::nullopt, nullptr, io::catchAll);
    for (const ItemKind kind : kinds) {
        if (result.outcome != 0) return result;
        Item item{kind, {}};
        result.outcome = io::readItem(kind, item.bytes);
        if (result.outcome != 0) return result;
        ++result.itemsRead;
        for (const double part : partsOf(item)) result.parts.push_back(part);
    }
    if (result.outcome == 0) result.outcome = io::endRead();
    return result;
}

// ---- A complex item among fields read ahead --------------------------------

// A complex item takes two fields that were read ahead for single items; the
// items after it take the fields after those two, never the values read
// ahead for the fields the complex item took.
TEST_F(FormattedReadStatement, ComplexItemAmongFieldsReadAheadLeavesTheNextFieldsToTheNextItems) {
    std::string twenty;
    std::vector<double> twentyValues;
    for (int i = 0; i < 20; ++i) {
        twenty += " " + std::to_string(i + 10) + ".25";
        twentyValues.push_back(i + 10.25);
    }
    const std::vector<ItemKind> complexThenReals = [] {
        std::vector<ItemKind> kinds{ItemKind::Complex8};
        kinds.insert(kinds.end(), 18, ItemKind::Real4);
        return kinds;
    }();
    struct Case {
        const char* format;
        std::string record;
        std::vector<ItemKind> kinds;
        std::vector<double> parts;
    };
    const Case cases[] = {
        {"(3F6.2)", "  1.25  2.50  3.75", {ItemKind::Complex8, ItemKind::Real4}, {1.25, 2.5, 3.75}},
        {"(I5,4F6.2)", "   17  1.25  2.50  3.75  4.00",
         {ItemKind::Integer4, ItemKind::Complex8, ItemKind::Real4, ItemKind::Real4}, {17, 1.25, 2.5, 3.75, 4}},
        {"(I5,4F6.2)", "   17  1.25  2.50  3.75  4.00",
         {ItemKind::Integer4, ItemKind::Real4, ItemKind::Complex16, ItemKind::Real4}, {17, 1.25, 2.5, 3.75, 4}},
        {"(F6.2,E10.3,F6.2)", "  1.25 0.250E+01  3.75", {ItemKind::Complex8, ItemKind::Real4}, {1.25, 2.5, 3.75}},
        {"(20F6.2)", twenty, complexThenReals, twentyValues},
    };
    withEachInstructionSet([&] {
        for (const Case& c : cases) {
            // Twice: the second record is read after a READ that read ahead.
            open(c.record + "\n" + c.record + "\n");
            for (int r = 0; r < 2; ++r) {
                const ReadResult read = readStatement(c.format, c.kinds);
                EXPECT_EQ(read.outcome, 0) << c.format;
                EXPECT_EQ(read.parts, c.parts) << c.format << ", record " << r;
            }
        }
    });
}

// ---- Records across the end of the loaded bytes ----------------------------

// A record's fields in form, with the values their texts stand for.
struct Field {
    std::string text;
    double value;
    bool integer;
};

// Right-aligned as I8 writes it, or left-aligned.
Field integerField(int value, bool leftAligned = false) {
    char text[32];
    std::snprintf(text, sizeof text, leftAligned ? "%-8d" : "%8d", value);
    return {text, static_cast<double>(value), true};
}

// With 3 digits after the point, the form F10.3 writes; with fewer, a
// number of the usual shape in that field.
Field fixedField(int thousandths, int digitsAfterPoint = 3) {
    char text[32];
    std::snprintf(text, sizeof text, "%10.*f", digitsAfterPoint, thousandths / 1000.0);
    return {text, std::strtof(text, nullptr), false};
}

// The form E12.4 writes: 0.dddd and a signed two-digit exponent.
Field exponentField(int digits, int exponent) {
    char text[32];
    std::snprintf(text, sizeof text, " %s0.%04dE%+03d", digits < 0 ? "-" : " ", std::abs(digits), exponent);
    return {text, std::strtof(text, nullptr), false};
}

// Records read through a buffer of 512 bytes, with a first line of every
// length up to a record's, so that the loaded bytes end at every place of a
// record: inside a field, on its last byte, just after it and on the line
// end. The file ends with a line end, without one, or one byte short of its
// last record (its last field then lacks its last digit, and the bytes left
// in the buffer beyond the file's end are those of an earlier load). Every
// value must be the one its text stands for: a field reached one byte past
// the loaded bytes reads a byte that is not the file's, which the sanitizer
// run also reports where it lies beyond the buffer.
TEST_F(FormattedReadStatement, LoadedBytesEndingAnywhereInARecordGiveTheSameValues) {
    struct Layout {
        const char* format;
        int reals;              // F10.3 fields after the I8 field
        int digitsAfterPoint;   // in their texts; with fewer than 3, the I8 field is left-aligned
        bool exponent;          // and one E12.4 field last
    };
    const Layout layouts[] = {
        {"(I8,19F10.3)", 19, 3, false}, {"(I8,19F10.3)", 19, 2, false}, {"(I8,3F10.3,E12.4)", 3, 3, true}};
    enum class FileEnd { LineEnd, NoLineEnd, LastByteCut };
    withEachInstructionSet([&] {
        for (const Layout& layout : layouts) {
            std::string records;
            std::vector<std::vector<Field>> expected;
            for (int r = 0; r < 12; ++r) {
                std::vector<Field> fields{integerField(r * 7919 - 40000, layout.digitsAfterPoint < 3)};
                for (int i = 0; i < layout.reals; ++i) fields.push_back(fixedField((r * 31 + i) * 104729 % 9000000 - 4500000, layout.digitsAfterPoint));
                if (layout.exponent) fields.push_back(exponentField(((r * 1237) % 9000 + 1000) * (r % 2 == 0 ? 1 : -1), r % 7 - 3));
                for (const Field& f : fields) records += f.text;
                records += "\n";
                expected.push_back(fields);
            }
            const std::size_t recordLength = records.find('\n') + 1;
            for (std::size_t lead = 0; lead <= recordLength; ++lead) {
                for (const FileEnd end : {FileEnd::LineEnd, FileEnd::NoLineEnd, FileEnd::LastByteCut}) {
                    SCOPED_TRACE(std::string(layout.format) + " with " + std::to_string(layout.digitsAfterPoint) +
                                 " digits after the point, first line of " + std::to_string(lead) + ", end " +
                                 std::to_string(static_cast<int>(end)));
                    std::vector<std::vector<Field>> fileFields = expected;
                    std::string file = std::string(lead, 'x') + "\n" + records;
                    if (end != FileEnd::LineEnd) file.pop_back();
                    if (end == FileEnd::LastByteCut) {
                        file.pop_back();
                        Field& last = fileFields.back().back();
                        last.text.pop_back();
                        last.value = std::strtof(last.text.c_str(), nullptr);
                    }
                    open(file, 512);
                    ASSERT_EQ(readStatement("(A1)", {}).outcome, 0);  // past the first line
                    for (const std::vector<Field>& fields : fileFields) {
                        std::vector<ItemKind> kinds;
                        std::vector<double> values;
                        for (const Field& f : fields) {
                            kinds.push_back(f.integer ? ItemKind::Integer4 : ItemKind::Real4);
                            values.push_back(f.value);
                        }
                        const ReadResult read = readStatement(layout.format, kinds);
                        ASSERT_EQ(read.outcome, 0);
                        ASSERT_EQ(read.parts, values);
                    }
                    EXPECT_EQ(readStatement(layout.format, {ItemKind::Integer4}).outcome, -1);
                }
            }
        }
    });
}

// ---- Bytes next to the digits ----------------------------------------------

// '/' and ':' lie on either side of the digits, ';' and '@' near them: in
// place of any character of an I, F or E field they make the field wrong
// (6101 for an integer, 6103 for a real), wherever the field stands in a
// record whose other fields are in form, and the fields before it keep
// their values.
TEST_F(FormattedReadStatement, BytesNextToTheDigitsMakeAFieldWrong) {
    struct Layout {
        const char* format;
        Field (*real)(int i);
    };
    const Layout layouts[] = {
        {"(I8,19F10.3)", [](int i) { return fixedField(i * 271828 % 900000 - 450000); }},
        {"(I8,19E12.4)", [](int i) { return exponentField(1000 + i * 431, i % 5 - 2); }},
    };
    withEachInstructionSet([&] {
        for (const Layout& layout : layouts) {
            std::vector<Field> fields{integerField(-1234567)};
            for (int i = 0; i < 19; ++i) fields.push_back(layout.real(i));
            for (const std::size_t wrong : {0, 1, 7, 19}) {
                for (std::size_t at = 0; at < fields[wrong].text.size(); ++at) {
                    if (fields[wrong].text[at] == ' ') continue;
                    for (const char odd : {'/', ':', ';', '@'}) {
                        std::vector<Field> record = fields;
                        record[wrong].text[at] = odd;
                        std::string text;
                        std::vector<ItemKind> kinds;
                        std::vector<double> before;
                        for (std::size_t i = 0; i < record.size(); ++i) {
                            text += record[i].text;
                            kinds.push_back(record[i].integer ? ItemKind::Integer4 : ItemKind::Real4);
                            if (i < wrong) before.push_back(record[i].value);
                        }
                        // After a first line, so that the record's whole run of
                        // fields may be checked at once.
                        open("a first line of the file\n" + text + "\n");
                        ASSERT_EQ(readStatement("(A1)", {}).outcome, 0);
                        const ReadResult read = readStatement(layout.format, kinds);
                        const std::string where =
                            std::string(layout.format) + ": field " + std::to_string(wrong) + " " + record[wrong].text;
                        EXPECT_EQ(read.outcome, record[wrong].integer ? 6101 : 6103) << where;
                        EXPECT_EQ(read.itemsRead, wrong) << where;
                        EXPECT_EQ(read.parts, before) << where;
                    }
                }
            }
        }
    });
}

// ---- Exponents beyond the powers of ten --------------------------------------

// E18.8E4 writes exponents up to 9999: a value beyond 10^5200 overflows
// (6102) and one below 10^-5200 is a zero of its sign, as for any other text
// of the value; the field may stand alone or after fields read ahead.
TEST_F(FormattedReadStatement, ExponentsFarBeyondTheDoubleRange) {
    struct Case {
        const char* field;
        IoOutcome outcome;
        double value;
    };
    const Case cases[] = {
        {"  0.12345678E+0003", 0, 123.45678},
        {"  0.12345678E-6000", 0, 0.0},
        {" -0.98765432E-9999", 0, -0.0},
        {"  0.10000000E-8193", 0, 0.0},
        {"  0.12345678E+6000", 6102, 0.0},
        {" -0.10000000E+9999", 6102, 0.0},
        {"  0.10000000E+5201", 6102, 0.0},
    };
    const std::string before = "  0.25000000E+0001  0.50000000E+0000";
    withEachInstructionSet([&] {
        for (const Case& c : cases) {
            for (const ItemKind kind : {ItemKind::Real8, ItemKind::Real4}) {
                for (const bool alone : {true, false}) {
                    SCOPED_TRACE(std::string(c.field) + (alone ? " alone" : " after two fields") +
                                 (kind == ItemKind::Real8 ? ", double" : ", single"));
                    open("a first line of the file\n" + (alone ? std::string() : before) + c.field + "\n");
                    ASSERT_EQ(readStatement("(A1)", {}).outcome, 0);
                    std::vector<ItemKind> kinds(alone ? 1 : 3, ItemKind::Real4);
                    kinds.back() = kind;
                    const ReadResult read = readStatement(alone ? "(E18.8E4)" : "(3E18.8E4)", kinds);
                    EXPECT_EQ(read.outcome, c.outcome);
                    if (c.outcome != 0) continue;
                    ASSERT_EQ(read.parts.size(), kinds.size());
                    const double value = read.parts.back();
                    EXPECT_EQ(value, kind == ItemKind::Real4 ? static_cast<float>(c.value) : c.value);
                    EXPECT_EQ(std::signbit(value), std::signbit(c.value));
                }
            }
        }
    });
}

}  // namespace

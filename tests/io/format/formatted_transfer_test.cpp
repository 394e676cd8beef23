// Formatted READ and WRITE through units on temporary files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "io/console/console_writer.h"
#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "io/format/format_program.h"
#include "io/format/formatted_transfer.h"
#include "io/records/record_reader.h"
#include "platform/platform.h"
#include "tests/support/files.h"

namespace io {
namespace {

using testsupport::TempFile;

// A formatted sequential unit on a file.
struct FileUnit {
    // The unit every READ and WRITE in these tests acts on; the constructor fills in the handle,
    // the seekable flag, the record kind and the buffer before any statement uses it.
    Unit unit;
    // Read access opens only an existing file, and any other access replaces the file, so each
    // WRITE starts from an empty file.
    FileUnit(const TempFile& file, platform::OpenAccess access) {
        const platform::Creation creation =
            access == platform::OpenAccess::Read ? platform::Creation::ExistingOnly : platform::Creation::Replace;
        unit.handle = platform::openFile(file.path(), access, creation).handle;
        unit.seekable = true;
        unit.kind = RecordKind::FormattedSequential;
        allocateBuffer(unit, 1024);
    }
    // Closing here is what writeStatement relies on: its unit goes out of scope before the file is
    // read back.
    ~FileUnit() { platform::closeFile(unit.handle); }
};

// One input list item: where its value goes and, for Character items, how many bytes it holds (3,
// 2 or 4 in the tests); numeric items leave length at 0.
struct Item {
    ItemKind kind;
    void* address;
    std::int32_t length = 0;
};

// One READ statement; returns the number of the condition that ended it, or 0.
std::int32_t readStatement(Unit& unit, std::string_view format, std::initializer_list<Item> items) {
    // compileFormat is called outside the try, yet a malformed format such as "x(I5)" is still
    // expected back as a number, so format faults must surface once the statement runs.
    FormatProgram program;
    compileFormat(format, program);
    try {
        // Start, each item in list order, then end: this is the order the transfer needs, and an
        // IoCondition from any step ends the statement with its number.
        startFormattedRead(unit, program);
        for (const Item& item : items) readFormattedItem(item.kind, item.address, item.length);
        // Ending the statement finishes the record, so the next READ starts on the next record; a
        // fault left in the format after the last item is raised here.
        endFormattedRead();
    } catch (const IoCondition& c) {
        return c.number;
    }
    return 0;
}

TEST(FormattedRead, FieldsPositioningAndRecords) {
    TempFile file;
    // The first record ends in "\r\n" and the rest in "\n"; the second READ still gets "xyz", so
    // both endings close a record.
    file.write("  12 3.5\r\nxyz\n1234\n 7 1.5\n 2.5\n 3.5\n");
    FileUnit f(file, platform::OpenAccess::Read);
    std::int32_t i = 0, j = 0;
    float x = 0, y = 0, z = 0;
    char text[3] = {};

    // I4 takes "  12" and F4.1 takes " 3.5" from the first record.
    EXPECT_EQ(readStatement(f.unit, "(I4,F4.1)", {{ItemKind::Integer4, &i}, {ItemKind::Real4, &x}}), 0);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(x, 3.5f);
    EXPECT_EQ(readStatement(f.unit, "(a)", {{ItemKind::Character, text, 3}}), 0);
    EXPECT_EQ(std::string(text, 3), "xyz");
    // tabbing back reads the record again
    EXPECT_EQ(readStatement(f.unit, "(T3,I2,T1,I2)", {{ItemKind::Integer4, &i}, {ItemKind::Integer4, &j}}), 0);
    // On "1234", T3,I2 reads columns 3-4 ("34") and T1,I2 goes back to read columns 1-2 ("12").
    EXPECT_EQ(i, 34);
    EXPECT_EQ(j, 12);
    // items outlast the format: the group repeats over the next records
    EXPECT_EQ(readStatement(f.unit, "(I2,(F4.1))",
                            {{ItemKind::Integer4, &i}, {ItemKind::Real4, &x}, {ItemKind::Real4, &y},
                             {ItemKind::Real4, &z}}),
              0);
    // On " 7 1.5", I2 takes " 7" and F4.1 takes " 1.5"; the format then reverts to the inner
    // group, so y and z come from the records " 2.5" and " 3.5".
    EXPECT_EQ(i, 7);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, 2.5f);
    EXPECT_EQ(z, 3.5f);
    // Every record has been read, so the next READ ends with EndOfFile.
    EXPECT_EQ(readStatement(f.unit, "(a)", {{ItemKind::Character, text, 3}}), err::EndOfFile);
}

TEST(FormattedRead, MovesStopAtTheRecordEnd) {
    TempFile file;
    file.write("12\n34\n");
    FileUnit f(file, platform::OpenAccess::Read);
    std::int32_t i = -1, j = -1;
    // 10X runs past the end of "12", and the I2 after it sees an empty field that reads as 0.
    EXPECT_EQ(readStatement(f.unit, "(I2,10X,I2)", {{ItemKind::Integer4, &i}, {ItemKind::Integer4, &j}}), 0);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(j, 0);  // an empty field
    // The move past the record end did not use up a second record: this READ still finds "34".
    EXPECT_EQ(readStatement(f.unit, "(I2)", {{ItemKind::Integer4, &i}}), 0);
    EXPECT_EQ(i, 34);
}

TEST(FormattedRead, ComplexItemIsTwoReals) {
    TempFile file;
    file.write(" 1.5-2.5\n");
    FileUnit f(file, platform::OpenAccess::Read);
    float parts[2] = {};
    double wide[2] = {};
    // Each complex item takes two F4.1 fields (" 1.5" and "-2.5"), and T1 goes back so both items
    // read the same record.
    EXPECT_EQ(readStatement(f.unit, "(T1,2F4.1,T1,2F4.1)",
                            {{ItemKind::Complex8, parts}, {ItemKind::Complex16, wide}}),
              0);
    EXPECT_EQ(parts[0], 1.5f);
    EXPECT_EQ(parts[1], -2.5f);
    EXPECT_EQ(wide[0], 1.5);
    EXPECT_EQ(wide[1], -2.5);
}

TEST(FormattedRead, NoAdvanceKeepsThePositionUnlessNothingWasRead) {
    TempFile file;
    file.write("12345678\nabc\ndef\nnext\n");
    FileUnit f(file, platform::OpenAccess::Read);
    std::int32_t i = 0;
    char text[4] = {};
    // I2 reads "12" and 3X skips "345"; "$" keeps the position inside the record.
    EXPECT_EQ(readStatement(f.unit, "(I2,3X,$)", {{ItemKind::Integer4, &i}}), 0);
    EXPECT_EQ(i, 12);
    // This READ continues at column 6 and gets "67"; with no "$" it ends the record.
    EXPECT_EQ(readStatement(f.unit, "(I2)", {{ItemKind::Integer4, &i}}), 0);
    EXPECT_EQ(i, 67);
    // a READ that takes nothing of the record still moves on
    EXPECT_EQ(readStatement(f.unit, "($)", {}), 0);
    // and so does one that tabs back over all it read
    EXPECT_EQ(readStatement(f.unit, "(A2,TL2,$)", {{ItemKind::Character, text, 2}}), 0);
    EXPECT_EQ(std::string(text, 2), "de");
    EXPECT_EQ(readStatement(f.unit, "(A4)", {{ItemKind::Character, text, 4}}), 0);
    EXPECT_EQ(std::string(text, 4), "next");
}

// Each case gets a fresh one-record file and a zeroed 16-byte item, which is large enough for
// every kind listed.
TEST(FormattedRead, PairingAndFormatFaults) {
    struct Case {
        std::string_view format;
        ItemKind kind;
        std::int32_t error;
    };
    // The last two formats hold a NUL byte, so their length is given explicitly; a plain string
    // literal would stop at the NUL.
    const Case cases[] = {
        {"(F5.2)", ItemKind::Integer4, err::IntegerPairing},
        {"(L2)", ItemKind::Integer2, err::IntegerPairing},
        {"(I5)", ItemKind::Real4, err::RealPairing},
        {"(I5)", ItemKind::Complex8, err::RealPairing},
        {"(I5)", ItemKind::Character, err::CharacterPairing},
        {"(F5.2)", ItemKind::Logical4, err::LogicalPairing},
        // no descriptor at all: the error of the item's kind
        {"(T5)", ItemKind::Integer4, err::IntegerPairing},
        {"(T5)", ItemKind::Real8, err::RealPairing},
        {"('x',I5)", ItemKind::Integer4, err::LiteralOnInput},
        {"x(I5)", ItemKind::Integer4, err::FormatNoParenthesis},
        // a fault behind the last item is raised by the end of the statement
        {std::string_view("(I5,\0)", 6), ItemKind::Integer4, err::FormatBadCharacter},
        {std::string_view("(\0I5)", 5), ItemKind::Integer4, err::FormatBadCharacter},
    };
    for (const Case& c : cases) {
        TempFile file;
        file.write("    1\n");
        FileUnit f(file, platform::OpenAccess::Read);
        unsigned char item[16] = {};
        EXPECT_EQ(readStatement(f.unit, c.format, {{c.kind, item, 5}}), c.error) << c.format;
        // The check covers the range from CharacterPairing through LogicalPairing, which takes in
        // the pairing cases; for those, the item bytes must still be zero, showing that a
        // mismatched descriptor stores nothing.
        if (c.error >= err::CharacterPairing && c.error <= err::LogicalPairing) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(item), sizeof item), std::string(sizeof item, '\0'))
                << c.format << ": the item is left as it was";
        }
    }
}

// lengthReadBy gives the number of characters of the single record a format reads for the given
// item kinds, or -1 when the items need more than one record or have no descriptor.
TEST(FormattedRead, LengthOfTheRecordAFormatReads) {
    struct Case {
        std::string_view format;
        std::size_t items;
        std::int64_t length;
    };
    // Example: "(I8,19F10.3)" reads 8 + 19*10 = 198 characters. "(I3,T10,F5.1)" moves to column 10
    // and ends at 14. "(I3,A)" uses the Real4 item's 4 bytes as the width, giving 3 + 4 = 7.
    const Case cases[] = {
        {"(I8,19F10.3)", 20, 198},
        {"(I3,2X,F5.1,F5.1)", 3, 15},
        {"(I3,T10,F5.1)", 2, 14},
        {"(I3,F5.1,TL3,F2.0)", 3, 8},  // a field read again lengthens nothing
        {"(I3,F5.1,5X)", 2, 8},        // nor positions passed after the last item
        {"(I3,A)", 2, 7},              // A without a width: the item's size
        {"(I3/F5.1)", 2, -1},          // two records
        {"(I3)", 2, -1},               // reversion: two records
        {"(I3,5X)", 2, -1},            // no descriptor for the second item
    };
    for (const Case& c : cases) {
        std::vector<ItemKind> kinds(c.items, ItemKind::Real4);
        kinds[0] = ItemKind::Integer4;
        FormatProgram program;
        compileFormat(c.format, program);
        EXPECT_EQ(lengthReadBy(program, kinds), c.length) << c.format;
    }
    // "F5" has no fraction digits. The compile does not throw; the fault shows when the program is
    // used, here as an IoCondition.
    FormatProgram faulty;
    compileFormat("(I3,F5)", faulty);
    EXPECT_THROW(lengthReadBy(faulty, std::vector<ItemKind>(2, ItemKind::Integer4)), IoCondition);
}

// ---- WRITE --------------------------------------------------------------

struct Value {
    // One output item: its kind and the raw bytes of its value.
    ItemKind kind;
    std::vector<unsigned char> bytes;
};

// Copies the bytes of v, so sizeof v sets the item length; that is why the tests pass std::int16_t
// or std::int8_t for the shorter integer kinds.
template <typename T>
Value value(ItemKind kind, T v) {
    Value out{kind, std::vector<unsigned char>(sizeof v)};
    std::memcpy(out.bytes.data(), &v, sizeof v);
    return out;
}
// The characters of s with no terminator, so the item length is s.size().
Value text(std::string_view s) { return Value{ItemKind::Character, {s.begin(), s.end()}}; }

// One WRITE statement to a file; returns what the file holds, or the error.
std::string writeStatement(std::string_view format, std::initializer_list<Value> values) {
    TempFile file;
    std::vector<CollectedItem> items;
    for (const Value& v : values) {
        items.push_back({v.kind, static_cast<std::int32_t>(v.bytes.size()), v.bytes.data()});
    }
    FormatProgram program;
    compileFormat(format, program);
    {
        // The inner scope closes the unit before file.read(), so everything written is in the
        // file; on error, a string "error N" is returned instead of the file.
        FileUnit f(file, platform::OpenAccess::Write);
        try {
            writeFormatted(f.unit, program, items);
        } catch (const IoCondition& c) {
            return "error " + std::to_string(c.number);
        }
    }
    return file.read();
}

TEST(FormattedWrite, RecordsAndPlacement) {
    // 4.5f under F9.0 rounds to "5.", and each record ends in "\r\n".
    EXPECT_EQ(writeStatement("(4F9.0)", {value(ItemKind::Real4, 1.0f), value(ItemKind::Real4, 22.0f),
                                         value(ItemKind::Real4, -3.0f), value(ItemKind::Real4, 4.5f)}),
              "       1.      22.      -3.       5.\r\n");
    // The fifth item outlasts the four descriptors, so reversion begins a second record.
    EXPECT_EQ(writeStatement("(4F9.0)", {value(ItemKind::Real4, 1.0f), value(ItemKind::Real4, 2.0f),
                                         value(ItemKind::Real4, 3.0f), value(ItemKind::Real4, 4.0f),
                                         value(ItemKind::Real4, 5.0f)}),
              "       1.       2.       3.       4.\r\n       5.\r\n");
    // trailing positioning adds nothing; with "$" it stays and no line end follows
    EXPECT_EQ(writeStatement("(I5,5X)", {value(ItemKind::Integer4, 42)}), "   42\r\n");
    EXPECT_EQ(writeStatement("(I3,2X,$)", {value(ItemKind::Integer4, 5)}), "  5  ");
    // literals, record ends, and a backward tab that overwrites
    EXPECT_EQ(writeStatement("(I3,'ab',T2,'X',/,1X,A)", {value(ItemKind::Integer4, 7), text("cd")}),
              " X7ab\r\n cd\r\n");
    // 'a' goes in column 1 and 'b' in column 5. TL3 then moves back from column 6 to column 3 for
    // the "9", and the untouched columns are blanks.
    EXPECT_EQ(writeStatement("('a',T5,'b',TL3,I1)", {value(ItemKind::Integer4, 9)}), "a 9 b\r\n");
    // A format with no descriptors still writes one empty record.
    EXPECT_EQ(writeStatement("()", {}), "\r\n");
    // a literal after the last item is placed, one after a colon is not
    EXPECT_EQ(writeStatement("(I2,' end')", {value(ItemKind::Integer4, 1)}), " 1 end\r\n");
    // The colon ends the statement once no items remain, so the literal after it is not placed.
    EXPECT_EQ(writeStatement("(I2,:,' end')", {value(ItemKind::Integer4, 1)}), " 1\r\n");
}

TEST(FormattedWrite, EditingOfEachDescriptor) {
    struct Case {
        std::string_view format;
        Value v;
        const char* record;
    };
    // Some worked cases. 1P moves one digit before the point and lowers the exponent, giving
    // "1.2346E+04". With 1e150 the exponent 151 needs three digits, so the E letter is dropped. EN
    // keeps the exponent a multiple of 3. 999.96 under EN10.1 carries up to "1.0E+03".
    const Case cases[] = {
        {"(I5)", value(ItemKind::Integer4, -42), "  -42"},
        {"(I5.3)", value(ItemKind::Integer2, std::int16_t{7}), "  007"},
        {"(SP,I4)", value(ItemKind::Integer1, std::int8_t{7}), "  +7"},
        {"(I3.0)", value(ItemKind::Integer4, 0), "   "},
        {"(I2)", value(ItemKind::Integer4, 123), "**"},
        {"(G6.2)", value(ItemKind::Integer4, 12), "    12"},
        {"(L3,L2)", value(ItemKind::Logical4, 1), "  T"},
        {"(L3)", value(ItemKind::Logical4, 0), "  F"},
        {"(A)", text("hey"), "hey"},
        {"(A5)", text("hey"), "  hey"},
        {"(A2)", text("hey"), "he"},
        {"(Z4)", value(ItemKind::Integer4, 255), "  FF"},
        {"(Z)", value(ItemKind::Integer2, std::int16_t{-1}), "FFFF"},
        {"(O3)", value(ItemKind::Integer4, 8), " 10"},
        {"(B8.6)", value(ItemKind::Integer4, 5), "  000101"},
        {"(Z1)", value(ItemKind::Integer4, 255), "*"},
        {"(F6.2)", value(ItemKind::Real8, 3.14159), "  3.14"},
        {"(F4.1)", value(ItemKind::Real4, 12345.0f), "****"},
        {"(E12.4)", value(ItemKind::Real8, 12345.678), "  0.1235E+05"},
        {"(1PE12.4)", value(ItemKind::Real8, 12345.678), "  1.2346E+04"},
        {"(-1PE12.4)", value(ItemKind::Real8, 12345.678), "  0.0123E+06"},
        {"(E10.3E3)", value(ItemKind::Real4, -1.5f), "-.150E+001"},
        {"(D10.3)", value(ItemKind::Real8, 0.5), " 0.500D+00"},
        {"(E10.3)", value(ItemKind::Real8, 0.0), " 0.000E+00"},
        {"(E10.3)", value(ItemKind::Real8, 1e150), " 0.100+151"},
        {"(ES10.3)", value(ItemKind::Real8, 12345.678), " 1.235E+04"},
        {"(EN10.3)", value(ItemKind::Real8, 12345.678), "12.346E+03"},
        {"(EN10.1)", value(ItemKind::Real8, 999.96), "   1.0E+03"},
        {"(G12.4)", value(ItemKind::Real8, 12.5), "   12.50    "},
        {"(G12.4)", value(ItemKind::Real8, 1e6), "  0.1000E+07"},
        {"(G12.4)", value(ItemKind::Real8, 0.01), "  0.1000E-01"},
    };
    // Every case writes a single record, so the expected text is the record plus "\r\n".
    for (const Case& c : cases) {
        EXPECT_EQ(writeStatement(c.format, {c.v}), std::string(c.record) + "\r\n") << c.format;
    }
    // A text too long for the scratch text is never placed cut.
    EXPECT_EQ(writeStatement("(F300.280)", {value(ItemKind::Real8, 1.5)}), std::string(300, '*') + "\r\n");
}

// What a WRITE to the console puts on standard output, up to the end of the run.
std::string consoleOutput(std::string_view format, std::initializer_list<Value> values) {
    // Standard output is captured by pointing descriptor 1 at a temporary file and then restoring
    // it.
    TempFile capture;
    std::vector<CollectedItem> items;
    for (const Value& v : values) items.push_back({v.kind, static_cast<std::int32_t>(v.bytes.size()), v.bytes.data()});
    FormatProgram program;
    compileFormat(format, program);
    Unit console;
    console.kind = RecordKind::Console;
    console.handle = 1;
    // Resetting the console writer before and after keeps its state from carrying between tests.
    resetConsoleWriter();
    // Flushing first keeps earlier buffered output of stdout out of the capture.
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int fd = platform::openFile(capture.path(), platform::OpenAccess::Write, platform::Creation::Replace).handle;
    ::dup2(fd, 1);
    writeFormatted(console, program, items);
    // The pending console line is closed while descriptor 1 still points at the capture, so the
    // last record reaches the file.
    closeConsoleLine();
    ::dup2(saved, 1);
    ::close(saved);
    platform::closeFile(fd);
    resetConsoleWriter();
    return capture.read();
}

// Compared with the file case, each console record is one character shorter ("      1." against "
// 1."): the first column of each record is consumed by carriage control.
TEST(FormattedWrite, ConsoleRecordsUnderCarriageControl) {
    EXPECT_EQ(consoleOutput("(4F9.0)", {value(ItemKind::Real4, 1.0f), value(ItemKind::Real4, 2.0f),
                                        value(ItemKind::Real4, 3.0f), value(ItemKind::Real4, 4.0f),
                                        value(ItemKind::Real4, 5.0f)}),
              "      1.       2.       3.       4.\r\n      5.\r\n");
}

TEST(FormattedWrite, ComplexValueTakesTwoFields) {
    // The eight bytes are two floats, and each part takes one F5.1 field.
    float parts[2] = {1.5f, -2.0f};
    Value v{ItemKind::Complex8, std::vector<unsigned char>(8)};
    std::memcpy(v.bytes.data(), parts, 8);
    EXPECT_EQ(writeStatement("(2F5.1)", {v}), "  1.5 -2.0\r\n");
}

// G with up to 299 digits, and widths, positions and exponent digits near
// 2147483647: asterisks where the value does not fit, error 6700 for a field
// or record beyond 16 MiB, never a run past a buffer or an overflow.
TEST(FormattedWrite, LongDigitsWidthsAndPositions) {
    const std::string stars10(10, '*');
    EXPECT_EQ(writeStatement("(G10.280)", {value(ItemKind::Real4, 1.0f)}), stars10 + "\r\n");
    EXPECT_EQ(writeStatement("(G10.261)", {value(ItemKind::Real8, 0.5)}), stars10 + "\r\n");
    EXPECT_EQ(writeStatement("(G300.299)", {value(ItemKind::Real8, 123.0)}), std::string(300, '*') + "\r\n");
    EXPECT_EQ(writeStatement("(G10.2E2147483647)", {value(ItemKind::Real4, 1.0f)}), stars10 + "\r\n");
    EXPECT_EQ(writeStatement("(G10.2E2147483647)", {value(ItemKind::Real4, 1e20f)}), stars10 + "\r\n");
    EXPECT_EQ(writeStatement("(2147483647X,I2147483647)", {value(ItemKind::Integer4, 1)}), "error 6700");
    EXPECT_EQ(writeStatement("(B1801465665,A)", {value(ItemKind::Integer4, 1)}), "error 6700");
    // 16777217 is one more than 2^24, the 16 MiB limit.
    EXPECT_EQ(writeStatement("(B16777217)", {value(ItemKind::Integer4, 1)}), "error 6700");
    // 3 * 8388608 = 25165824 is more than 16777216, even though each single field fits.
    EXPECT_EQ(writeStatement("(3I8388608)", {value(ItemKind::Integer4, 1), value(ItemKind::Integer4, 2),
                                             value(ItemKind::Integer4, 3)}),
              "error 6700");
    // The two moves together exceed the int32 range, and the result must be error 6700 rather than
    // an overflowed position.
    EXPECT_EQ(writeStatement("(TR2147483647,TR2147483647,I1)", {value(ItemKind::Integer4, 1)}), "error 6700");
    // A record of exactly 16 MiB is written.
    const std::string full = writeStatement("(2I8388608)", {value(ItemKind::Integer4, 1), value(ItemKind::Integer4, 2)});
    // 2 * 8388608 = 16777216 = 2^24 characters, plus the 2 of "\r\n".
    ASSERT_EQ(full.size(), (std::size_t{1} << 24) + 2);
    // The first field fills characters 0 through 8388607, so its last eight characters are seven
    // blanks and "1".
    EXPECT_EQ(full.substr(8388600, 8), "       1");
    EXPECT_EQ(full.substr(full.size() - 3), "2\r\n");
}

TEST(FormattedWrite, ErrorsOfPairingAndOfTheFile) {
    EXPECT_EQ(writeStatement("(I5)", {value(ItemKind::Real4, 1.0f)}), "error 6206");
    EXPECT_EQ(writeStatement("(F5.2)", {value(ItemKind::Integer4, 1)}), "error 6207");
    // Q is paired with an integer and gives the same error number as F5.2 does.
    EXPECT_EQ(writeStatement("(Q)", {value(ItemKind::Integer4, 1)}), "error 6207");
    EXPECT_EQ(writeStatement("(I5)", {text("a")}), "error 6205");
    // The same "(I5,F5)" fault that lengthReadBy throws on: F without fraction digits.
    EXPECT_EQ(writeStatement("(I5,F5)", {value(ItemKind::Integer4, 1)}), "error 6987");

    Unit full;
    // Writes to /dev/full fail for lack of space, and the ASSERT stops the test where that device
    // cannot be opened.
    full.handle = platform::openFile("/dev/full", platform::OpenAccess::Write, platform::Creation::ExistingOnly).handle;
    ASSERT_GE(full.handle, 0);
    FormatProgram program;
    compileFormat("(I2)", program);
    const std::int32_t one = 1;
    const CollectedItem item{ItemKind::Integer4, 4, reinterpret_cast<const unsigned char*>(&one)};
    std::int32_t error = 0;
    try {
        // The I2 record " 1" is written through a device that refuses every byte, so the failing
        // write must come back as DiskFull.
        writeFormatted(full, program, std::span<const CollectedItem>(&item, 1));
    } catch (const IoCondition& c) {
        error = c.number;
    }
    // The handle is closed after the try, so it is closed whether or not writeFormatted throws.
    platform::closeFile(full.handle);
    EXPECT_EQ(error, err::DiskFull);
}

}  // namespace
}  // namespace io

/*
 * Tests general::HEAD_I on unit 3, opened from a small text file. It fills the first 60 characters
 * of its buffer with the line after the first line beginning "==", padded with blanks or cut. It
 * leaves the rest of the buffer alone, and the next read on the unit starts after that line. A
 * file with no such line, or with it as the last line, ends the run with status 1.
 */
#include "general/head_i.h"
#include "platform/test_seams.h"

#include <cstring>

#include <gtest/gtest.h>

#include "io/statement.h"
#include "tests/support/io_test.h"

namespace {

class HeadI : public testsupport::IoTest {
protected:
    // Opens `text` as unit 3.
    void open(const std::string& text) {
        ASSERT_EQ(io::openUnit(3, {.file = file("f.txt", text), .status = "OLD"}, io::catchNone), 0);
    }
};

TEST_F(HeadI, ReturnsTheLineAfterTheHeaderEnd) {
    struct Case {
        std::string file;
        std::string line;  // the first 60 characters returned
    };
    const std::string eighty(80, 'x');
    const Case cases[] = {
        {"==\r\nfirst\r\n", "first"},
        {"header\r\nmore\r\n===\r\n(I3,19F5.1)\r\n", "(I3,19F5.1)"},
        {"header\r\n== end of header\r\nreturned\r\n", "returned"},
        {" ==\r\n=\r\n==\r\nafter\r\n", "after"},  // a blank before, or one "=", does not end it
        {"==\n" + eighty + "\n", eighty.substr(0, 60)},
        {"==\r\n\r\n", ""},
        {"==\r\nlast line without end", "last line without end"},
    };
    for (const Case& c : cases) {
        io::initializeIo();
        open(c.file);
        char buffer[65];
        // Zeroed so the check of characters 61 to 65 can see that nothing was written there.
        std::memset(buffer, 0, sizeof buffer);
        general::HEAD_I(3, buffer);
        // For "first": 5 characters and 55 blanks.
        std::string expected = c.line + std::string(60 - c.line.size(), ' ');
        EXPECT_EQ(std::string(buffer, 60), expected) << c.file;
        EXPECT_EQ(std::string(buffer + 60, 5), std::string(5, '\0')) << "characters 61 to 65 stay untouched";
    }
}

TEST_F(HeadI, TheNextReadStartsAfterTheReturnedLine) {
    open("h\n==\nformat\nrecord\n");
    char buffer[65] = {};
    general::HEAD_I(3, buffer);
    char next[6] = {};
    // Format (a) reads one record as characters; getting "record" shows HEAD_I consumed the format
    // line.
    ASSERT_EQ(io::beginRead(3, "(a)", std::nullopt, nullptr, io::catchNone), 0);
    ASSERT_EQ(io::readItem(io::ItemKind::Character, next, 6), 0);
    ASSERT_EQ(io::endRead(), 0);
    EXPECT_EQ(std::string(next, 6), "record");
}

// The run stops with status 1. Standard error names the file when it is a
// terminal, and stays empty otherwise, as it always was.
TEST_F(HeadI, AFileWithoutHeaderEndStopsTheRun) {
    struct Case {
        platform::HandleType standardError;
        const char* written;
    };
    const Case cases[] = {
        {platform::HandleType::Pipe, "^$"},
        {platform::HandleType::File, "^$"},
        {platform::HandleType::CharacterDevice, "^ketlap: .*f\\.txt: no line beginning \"==\" ends its header\r\n$"},
    };
    open("no header\r\nend line\r\n");  // each case reads it in a process of its own
    for (const Case& c : cases) {
        char buffer[65] = {};
        // setStandardHandleTypeForTest runs inside the exiting process, so each case sees standard
        // error as a pipe, a file or a terminal; "^$" requires it to stay empty.
        EXPECT_EXIT(
            {
                platform::setStandardHandleTypeForTest(2, c.standardError);
                general::HEAD_I(3, buffer);
            },
            testing::ExitedWithCode(1), c.written);
    }
}

TEST_F(HeadI, AHeaderEndAsTheLastLineIsAnEndOfFileError) {
    // Unlike "==\r\n\r\n", which returns 60 blanks, no line at all follows the header end here.
    open("h\r\n==\r\n");
    char buffer[65] = {};
    EXPECT_EXIT(general::HEAD_I(3, buffer), testing::ExitedWithCode(1), "F6501: READ\\(.*f.txt\\)");
}

}  // namespace

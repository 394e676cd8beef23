/*
 * Tests the helpers that turn a fault's place into report text. quotedText renders bytes between
 * double quotes with escapes and a length cut, and withoutBlanks trims only spaces from both ends.
 * describeFault appends to a message whatever a FaultPlace holds: the text read, its line and
 * columns, a position in a format, or a system reason after a colon. fieldPlace builds the place
 * most cases need.
 */
#include "io/errors/fault_place.h"

#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

TEST(FaultPlace, QuotedTextEscapesWhatCannotBeShownAndCutsWhatIsLong) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"1O.25", "\"1O.25\""},
        {"", "\"\""},
        {std::string("a\0b", 3), "\"a\\x00b\""},
        {"\x01\x7f\xe9\xff", "\"\\x01\\x7F\\xE9\\xFF\""},
        {"tab\there\r\n", "\"tab\\there\\r\\n\""},
        {"say \"x\" \\ y", "\"say \\\"x\\\" \\\\ y\""},
        {std::string(64, 'x'), "\"" + std::string(64, 'x') + "\""},
        {std::string(65, 'x'), "\"" + std::string(64, 'x') + "\"..."},
    };
    // Quote and backslash get a backslash, tab, CR and LF get their letters, and other unshowable
    // bytes get two uppercase hex digits. At 65 bytes only the first 64 are kept, followed by
    // "...".
    for (const Case& c : cases) EXPECT_EQ(io::quotedText(c.bytes), c.shown) << testing::PrintToString(c.bytes);
}

TEST(FaultPlace, WithoutBlanks) {
    EXPECT_EQ(io::withoutBlanks("   1O.25 "), "1O.25");
    EXPECT_EQ(io::withoutBlanks("     "), "");
    // A tab is not a blank, so it stays even at either end.
    EXPECT_EQ(io::withoutBlanks("\t1 2\t"), "\t1 2\t");  // only blanks go
}

// A field's place: its line and columns, the text read there.
io::FaultPlace fieldPlace(std::int64_t line, std::int64_t first, std::int64_t last, std::string text) {
    io::FaultPlace p;
    p.line = line;
    p.firstColumn = first;
    p.lastColumn = last;
    p.hasText = true;
    p.text = std::move(text);
    return p;
}

TEST(FaultPlace, DescribeTellsWhatThePlaceKnows) {
    io::FaultPlace inLine;
    inLine.line = 7;
    io::FaultPlace afterLine = inLine;
    afterLine.afterLine = true;
    io::FaultPlace inFormat;
    inFormat.hasText = true;
    inFormat.text = "(I8,19F10.)";
    inFormat.formatPosition = 11;
    // A place made from a reason keeps it when a line and column are added later, and the reason
    // is printed last after a colon.
    io::FaultPlace failedRead = io::placeOfReason("input/output error");
    failedRead.line = 1;
    failedRead.firstColumn = 1;
    struct Case {
        io::FaultPlace place;
        std::string described;
    };
    // An empty place leaves the message as it is. Equal first and last columns print "column 3",
    // otherwise "columns 189-198", and afterLine turns "in line" into "after line".
    const Case cases[] = {
        {{}, "msg"},
        {fieldPlace(73515, 189, 198, "1O.25"), "msg \"1O.25\" in line 73515, columns 189-198"},
        {fieldPlace(5, 3, 3, "x"), "msg \"x\" in line 5, column 3"},
        {inLine, "msg in line 7"},
        {afterLine, "msg after line 7"},
        {inFormat, "msg at position 11 of \"(I8,19F10.)\""},
        {io::placeOfReason("permission denied"), "msg: permission denied"},
        {failedRead, "msg in line 1, column 1: input/output error"},
    };
    for (const Case& c : cases) EXPECT_EQ(io::describeFault("msg", c.place), c.described);
}

}  // namespace

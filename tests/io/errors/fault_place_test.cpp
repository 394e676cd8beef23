#include "io/errors/fault_place.h"

#include <string>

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
    for (const Case& c : cases) EXPECT_EQ(io::quotedText(c.bytes), c.shown) << testing::PrintToString(c.bytes);
}

TEST(FaultPlace, WithoutBlanks) {
    EXPECT_EQ(io::withoutBlanks("   1O.25 "), "1O.25");
    EXPECT_EQ(io::withoutBlanks("     "), "");
    EXPECT_EQ(io::withoutBlanks("\t1 2\t"), "\t1 2\t");  // only blanks go
}

TEST(FaultPlace, DescribeTellsWhatThePlaceKnows) {
    const auto place = [](auto&& fill) {
        io::FaultPlace p;
        fill(p);
        return p;
    };
    struct Case {
        io::FaultPlace place;
        std::string described;
    };
    const Case cases[] = {
        {{}, "msg"},
        {place([](io::FaultPlace& p) {
             p.line = 73515;
             p.firstColumn = 189;
             p.lastColumn = 198;
             p.hasText = true;
             p.text = "1O.25";
         }),
         "msg \"1O.25\" in line 73515, columns 189-198"},
        {place([](io::FaultPlace& p) {
             p.line = 5;
             p.firstColumn = 3;
             p.lastColumn = 3;
             p.hasText = true;
             p.text = "x";
         }),
         "msg \"x\" in line 5, column 3"},
        {place([](io::FaultPlace& p) { p.line = 7; }), "msg in line 7"},
        {place([](io::FaultPlace& p) {
             p.line = 2;
             p.afterLine = true;
         }),
         "msg after line 2"},
        {place([](io::FaultPlace& p) {
             p.hasText = true;
             p.text = "(I8,19F10.)";
             p.formatPosition = 11;
         }),
         "msg at position 11 of \"(I8,19F10.)\""},
        {io::placeOfReason("permission denied"), "msg: permission denied"},
        {place([](io::FaultPlace& p) {
             p.line = 1;
             p.firstColumn = 1;
             p.reason = "input/output error";
         }),
         "msg in line 1, column 1: input/output error"},
    };
    for (const Case& c : cases) EXPECT_EQ(io::describeFault("msg", c.place), c.described);
}

}  // namespace

// Which way served each item of a formatted READ: the field scanner, or the
// general way. Records in every shape a program writes must be served by
// the scanner, with each instruction set, and give the bits the general way
// gives; a field the scanner declines goes to the general way once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "io/format/field_plan.h"
#include "io/format/planned_read.h"
#include "io/number/kernels/kernels.h"
#include "tests/support/files.h"
#include "tests/support/formatted_reads.h"
#include "tests/support/kernels_of.h"

namespace io {
namespace {

using testsupport::Items;
using testsupport::KernelsOf;
using testsupport::WithoutPlanning;

// The records follow a title line, which a READ of no items passes: the
// file's first bytes are loaded by then, as they are for the records of a
// data file. (A READ whose record is not yet loaded takes the general way.)
std::string withTitle(const std::string& records) { return "title\n" + records; }
std::vector<Items> withTitle(std::vector<Items> statements) {
    statements.insert(statements.begin(), Items{});
    return statements;
}

// The counts of one reading.
ReadPathCounts countsOf(const std::string& records, std::string_view format, const std::vector<Items>& statements,
                        std::string& log) {
    readPathCounts = ReadPathCounts{};
    log = testsupport::readLogged(withTitle(records), 1 << 16, format, withTitle(statements));
    return readPathCounts;
}

std::string generalReading(const std::string& records, std::string_view format, const std::vector<Items>& statements) {
    WithoutPlanning off;
    return testsupport::readLogged(withTitle(records), 3, format, withTitle(statements));
}

// A value's text as programs write it. `d` is the descriptor's.
std::string shaped(char shape, std::mt19937_64& random, int d) {
    const bool negative = random() % 3 == 0;
    const double value = static_cast<double>(random() % 10000000) / std::pow(10.0, static_cast<int>(random() % 7));
    char text[64];
    switch (shape) {
    case 'f': std::snprintf(text, sizeof text, "%.*f", d, value); break;             // as F writes it
    case 'r': std::snprintf(text, sizeof text, "%.*f", d > 0 ? d - 1 : 0, value); break;  // fewer decimals
    case 'm': std::snprintf(text, sizeof text, "%.*f", d + 2, value); break;          // more decimals
    case 'e': std::snprintf(text, sizeof text, "%.4E", value); break;
    case 'l': std::snprintf(text, sizeof text, "%.3e", value); break;                 // a lower-case letter
    case 'D': {
        std::snprintf(text, sizeof text, "%.3E", value);
        for (char* c = text; *c; ++c) *c = *c == 'E' ? 'D' : *c;
        break;
    }
    case 's': {  // a signed exponent without a letter
        std::snprintf(text, sizeof text, "%.3E", value);
        std::string t = text;
        t.erase(t.find('E'), 1);
        std::snprintf(text, sizeof text, "%s", t.c_str());
        break;
    }
    case 'g': std::snprintf(text, sizeof text, "%g", value); break;
    case 'n': std::snprintf(text, sizeof text, "%ld", static_cast<long>(value)); break;  // no point: d applies
    case 'p': std::snprintf(text, sizeof text, "%+.*f", d, negative ? -value : value); return text;  // a sign always
    default: std::snprintf(text, sizeof text, "%.1f", value); break;
    }
    return (negative ? "-" : "") + std::string(text);
}

// The text placed in a field of width w: right-aligned, left-aligned,
// centred, or after a tab.
std::string placed(std::string text, int w, char alignment) {
    if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '9');
    const std::size_t pad = static_cast<std::size_t>(w) - text.size();
    switch (alignment) {
    case 'L': return text + std::string(pad, ' ');
    case 'C': return std::string(pad / 2, ' ') + text + std::string(pad - pad / 2, ' ');
    case 'T': return pad > 0 ? "\t" + std::string(pad - 1, ' ') + text : text;
    default: return std::string(pad, ' ') + text;
    }
}

// `count` records of a number in six positions and four values between
// -1000 and 1000 written by `valueFormat`.
std::string numberedRecords(std::size_t count, const char* valueFormat, std::mt19937_64& random) {
    std::string records;
    for (std::size_t record = 0; record < count; ++record) {
        records += placed(std::to_string(record), 6, 'R');
        for (int i = 0; i < 4; ++i) {
            char text[24];
            std::snprintf(text, sizeof text, valueFormat, static_cast<double>(random() % 2000000) / 1000 - 1000);
            records += text;
        }
        records += "\n";
    }
    return records;
}

struct Layout {
    std::string_view format;
    std::vector<int> widths;  // of the fields in order; the first is an I field when `integerFirst`
    std::vector<int> ds;
    bool integerFirst;
};

class ReadPaths : public testing::TestWithParam<InstructionSet> {};

// Every field of every record is served by the scanner and has the general
// way's bits, whatever the shape of its text; fields wider than the scanner
// reads all go to the general way.
TEST_P(ReadPaths, TheScannerServesEveryShapeAProgramWrites) {
    KernelsOf chosen(GetParam());
    if (!chosen.available) GTEST_SKIP() << instructionSetName(GetParam()) << " is not available here";
    const Layout layouts[] = {
        {"(I8,19F10.3)", {8, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
         {0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, true},
        {"(I7,2F10.0,3E12.4)", {7, 10, 10, 12, 12, 12}, {0, 0, 0, 4, 4, 4}, true},
        {"(I6,3G12.5,2D14.5)", {6, 12, 12, 12, 14, 14}, {0, 5, 5, 5, 5, 5}, true},
        {"(1X,I5,2(1X,F11.2),T40,F9.1,TL20,F9.1,TR3,F12.4)", {0}, {0}, true},
        {"(2P,2F12.3,-1P,F12.3,BN,F15.3)", {12, 12, 12, 15}, {3, 3, 3, 3}, false},
        {"(F40.5,E50.10)", {40, 50}, {5, 10}, false},
    };
    const char shapes[] = "frmelDsgnp";
    std::mt19937_64 random(11);
    for (const Layout& layout : layouts) {
        if (layout.widths.size() == 1) continue;  // the tab layout is below
        for (const char shape : std::string_view(shapes)) {
            for (const char alignment : std::string_view("RLCT")) {
                std::string file;
                std::vector<Items> statements;
                for (int record = 0; record < 40; ++record) {
                    Items items;
                    for (std::size_t i = 0; i < layout.widths.size(); ++i) {
                        const bool integer = layout.integerFirst && i == 0;
                        const std::string text = integer ? std::to_string(static_cast<int>(random() % 20000000) - 9999999)
                                                         : shaped(shape, random, layout.ds[i]);
                        file += placed(text, layout.widths[i], alignment);
                        items.push_back(integer ? ItemKind::Integer4 : ItemKind::Real4);
                    }
                    file += record % 2 == 0 ? "\r\n" : "\n";
                    statements.push_back(items);
                }
                std::string planned;
                const ReadPathCounts counts = countsOf(file, layout.format, statements, planned);
                const std::size_t fields = statements.size() * layout.widths.size();
                const bool withinReach = layout.widths[0] <= kScanReach;
                // Records in the forms the descriptors write are checked whole.
                EXPECT_EQ(counts.inForm + counts.scanned, withinReach ? fields : 0)
                    << layout.format << " shape " << shape << " aligned " << alignment;
                EXPECT_EQ(counts.declined, withinReach ? 0 : fields) << layout.format << " shape " << shape;
                EXPECT_EQ(counts.general, withinReach ? 0 : fields) << layout.format << " shape " << shape;
                EXPECT_EQ(planned, generalReading(file, layout.format, statements))
                    << layout.format << " shape " << shape << " aligned " << alignment;
            }
        }
    }
}

// Positions passed and tabs both ways: each field is found where the
// format puts it, and served by the scanner.
TEST_P(ReadPaths, TabsAndPositionsPassedAreFollowed) {
    KernelsOf chosen(GetParam());
    if (!chosen.available) GTEST_SKIP() << instructionSetName(GetParam()) << " is not available here";
    const std::string_view format = "(1X,I5,2(1X,F8.2),T40,F9.1,TL20,F9.1,TR3,E12.4)";
    //                    1X I5     1X F8.2   1X F8.2             T40 F9.1  (at 39)   TL20 -> 28, F9.1, TR3 -> 40, E12.4
    std::string record(64, ' ');
    record.replace(1, 5, "  -42");
    record.replace(7, 8, "  12.50 ");
    record.replace(16, 8, "-3.25E+1");
    record.replace(28, 9, "    7.125");
    record.replace(39, 9, "   99.9  ");
    record.replace(51, 12, " 1.2345E-03 ");
    const std::string file = record + "\n" + record + "\r\n";
    const std::vector<Items> statements(2, Items{ItemKind::Integer4, ItemKind::Real4, ItemKind::Real4, ItemKind::Real4,
                                                 ItemKind::Real4, ItemKind::Real4});
    std::string planned;
    const ReadPathCounts counts = countsOf(file, format, statements, planned);
    EXPECT_EQ(counts.inForm + counts.scanned, 12u);
    EXPECT_EQ(counts.general, 0u);
    EXPECT_EQ(planned, generalReading(file, format, statements));
}

// A field the scanner declines is read the general way once, which raises
// its error or gives its value; the fields after it stay with the scanner.
TEST_P(ReadPaths, ADeclinedFieldGoesToTheGeneralWayOnce) {
    KernelsOf chosen(GetParam());
    if (!chosen.available) GTEST_SKIP() << instructionSetName(GetParam()) << " is not available here";
    const Items items{ItemKind::Integer4, ItemKind::Real4, ItemKind::Real4, ItemKind::Real4};
    struct Case {
        std::string second;  // the text of the second field, F16.3
        std::uint64_t declined, general;
    } const cases[] = {
        {"1.25", 0, 0},
        {"1O.25", 1, 1},        // an error: the READ ends there
        {"1 234.5", 1, 1},      // a blank inside the number (rare): the general way passes over it
        {"1,25", 1, 3},         // a comma ends the field early: the general way goes on
        {"1.5E+00005", 1, 1},   // an exponent of five digits
        {"-", 1, 1},            // a lone sign reads as zero
    };
    for (const Case& c : cases) {
        const std::string_view format = "(I6,F16.3,2F10.2)";
        // A record in form first, which the plan is made on.
        const std::string records = "     7" + placed("1.5", 16, 'R') + "      2.50      3.75\n" + "     7" +
                                    placed(c.second, 16, 'R') + "      2.50      3.75\n";
        std::string planned;
        const ReadPathCounts counts = countsOf(records, format, {items, items}, planned);
        EXPECT_EQ(counts.declined, c.declined) << c.second;
        EXPECT_EQ(counts.general, c.general) << c.second;
        EXPECT_EQ(counts.inForm + counts.scanned + counts.declined, 8u) << c.second;
        EXPECT_EQ(planned, generalReading(records, format, {items, items})) << c.second;
    }
    // A field wider than the scanner reads: the general way, then back on the plan.
    {
        const std::string record = "     7" + placed("1.5", 26, 'R') + "      2.50      3.75\n";
        std::string planned;
        const ReadPathCounts counts = countsOf(record + record, "(I6,F26.3,2F10.2)", {items, items}, planned);
        EXPECT_EQ(counts.declined, 2u);
        EXPECT_EQ(counts.general, 2u);
        EXPECT_EQ(counts.scanned, 6u);
        EXPECT_EQ(planned, generalReading(record + record, "(I6,F26.3,2F10.2)", {items, items}));
    }
    // A short record: the fields beyond its end are blank, read the general way.
    std::string planned;
    const ReadPathCounts counts = countsOf("     7     12   \n", "(I6,3F10.2)", {items}, planned);
    EXPECT_EQ(counts.scanned, 2u);
    EXPECT_EQ(counts.general, 2u);
    EXPECT_EQ(planned, generalReading("     7     12   \n", "(I6,3F10.2)", {items}));
}

// A READ scans its record and the next one at once; the next READ takes the
// second record's values only where it starts at that record with the same
// plan. Values without a point are read by d, which the two formats of the
// alternating case give differently: values taken from a scan with the
// other format would differ from the general way's. Where the fields tile
// the record, the records are taken to end where their fields do, unless a
// field was declined: a line end among the fields is then searched for.
TEST_P(ReadPaths, TheNextRecordScannedAheadServesOnlyTheReadThatStartsThere) {
    KernelsOf chosen(GetParam());
    if (!chosen.available) GTEST_SKIP() << instructionSetName(GetParam()) << " is not available here";
    constexpr std::size_t kRecords = 12;
    const Items all(5, ItemKind::Real4);
    const Items two(2, ItemKind::Real4);
    std::mt19937_64 random(51);
    // Records of `values` values without a point after one in six positions,
    // each ending with `lineEnd`; every third record one field short where
    // `shortRecords` is set.
    const auto recordsOf = [&](int values, std::string_view lineEnd, bool shortRecords) {
        std::string records;
        for (std::size_t record = 0; record < kRecords; ++record) {
            records += placed(std::to_string(random() % 100000), 6, 'R');
            const int fields = shortRecords && record % 3 == 1 ? values - 1 : values;
            for (int i = 0; i < fields; ++i) records += placed(shaped('n', random, 0), 10, 'R');
            records += lineEnd;
        }
        return records;
    };
    const std::vector<std::string_view> one{"(F6.2,4F10.3)"};
    const std::vector<Items> alike(kRecords, all);
    struct Case {
        const char* name;
        std::string records;
        std::vector<std::string_view> formats;  // in turn
        std::vector<Items> statements;
        std::uint64_t scannedBefore;  // the records whose values were scanned with the one before
        std::uint64_t pairsEndingWithFields;  // the pairs scanned without a search for their line ends
    } const cases[] = {
        // The second READ of each pair takes the values; the first READ
        // plans its fields one by one and pairs with none.
        {"LF", recordsOf(4, "\n", false), one, alike, (kRecords - 1) / 2, (kRecords - 1) / 2},
        {"CR LF", recordsOf(4, "\r\n", false), one, alike, (kRecords - 1) / 2, (kRecords - 1) / 2},
        // Records 1, 4, 7 and 10 are short: only the pair of records 5 and
        // 6 ends where its fields do.
        {"short records", recordsOf(4, "\n", true), one, alike, (kRecords - 1) / 2, 1},
        // The plan holds two fields, which end before the line does.
        {"READs of two items", recordsOf(4, "\n", false), one, {kRecords, two}, (kRecords - 1) / 2, 0},
        // A CR without a LF after it ends a line of its own: the next READ
        // starts after the LF.
        {"lone CR", recordsOf(4, "\r     7\n", false), one, alike, 0, 0},
        // Records one field short, each followed by a line of nine blanks: a
        // line ends where the fields end, but the record's own line end lies
        // among its fields. The blank lines pair with the records after them.
        {"a line end where the fields end", recordsOf(3, "\n         \n", false), one, alike, (kRecords - 1) / 2,
         0},
        // A READ of another format after each pair of READs of one format
        // (the title's READ first): the second of the pair scans the record
        // after it, which the other format's READ does not take; a READ that
        // makes its plan anew pairs with none. Three READs scan a pair; those
        // of records 6 and 10 take the values.
        {"formats in turn", recordsOf(4, "\n", false),
         {"(F6.2,4F10.3)", "(F6.2,4F10.3)", "(F6.2,4F10.3)", "(F6.1,4F10.1)"}, alike, 2, 3},
        // Each READ passes a second record, which it scanned with its own.
        {"two records a READ", recordsOf(4, "\n", false), {"(F6.2,4F10.3/)"}, {kRecords / 2, all}, 0,
         kRecords / 2 - 1},
    };
    for (const Case& c : cases) {
        readPathCounts = ReadPathCounts{};
        const std::string file = withTitle(c.records);
        const std::vector<Items> statements = withTitle(c.statements);
        const std::string planned = testsupport::readLogged(file, 1 << 16, c.formats, statements);
        EXPECT_EQ(readPathCounts.recordsScannedBefore, c.scannedBefore) << c.name;
        EXPECT_EQ(readPathCounts.pairsEndingWithFields, c.pairsEndingWithFields) << c.name;
        EXPECT_EQ(readPathCounts.inForm + readPathCounts.scanned + readPathCounts.declined,
                  c.statements.size() * c.statements.front().size())
            << c.name;
        WithoutPlanning off;
        EXPECT_EQ(planned, testsupport::readLogged(file, 3, c.formats, statements)) << c.name;
    }
}

// A record that runs on past the end of the loaded bytes, or begins where
// they end, is loaded whole and scanned, wherever the buffer's end falls (a
// title line of each length moves it). The last record is one field short
// and has no line end, so that the end of the file is met while the bytes
// are loaded.
TEST_P(ReadPaths, ARecordAcrossTheBufferEndIsLoadedWhole) {
    KernelsOf chosen(GetParam());
    if (!chosen.available) GTEST_SKIP() << instructionSetName(GetParam()) << " is not available here";
    const std::string_view format = "(I6,4F10.3)";
    const Items items{ItemKind::Integer4, ItemKind::Real4, ItemKind::Real4, ItemKind::Real4, ItemKind::Real4};
    std::mt19937_64 random(47);
    constexpr std::size_t kRecords = 24;
    std::string records;
    for (std::size_t record = 0; record < kRecords; ++record) {
        const bool last = record + 1 == kRecords;
        records += placed(std::to_string(record), 6, 'R');
        for (int i = 0; i < (last ? 3 : 4); ++i) records += placed(shaped(record % 3 == 0 ? 'f' : 'l', random, 3), 10, 'R');
        if (!last) records += record % 2 == 0 ? "\r\n" : "\n";
    }
    // The title, the records, then a READ that meets the end.
    std::vector<Items> statements(kRecords + 2, items);
    statements.front() = Items{};
    for (std::size_t title = 0; title < 100; ++title) {
        const std::string file = std::string(title, 't') + "\n" + records;
        readPathCounts = ReadPathCounts{};
        // Records of 47 and 48 bytes through 400: every eighth or so crosses the end.
        const std::string planned = testsupport::readLogged(file, 400, format, statements);
        // The general way reads the field beyond the end, and meets the end.
        EXPECT_EQ(readPathCounts.inForm + readPathCounts.scanned, 5 * kRecords - 1) << "a title of " << title;
        EXPECT_EQ(readPathCounts.general, 2u) << "a title of " << title;
        WithoutPlanning off;
        EXPECT_EQ(planned, testsupport::readLogged(file, 3, format, statements)) << "a title of " << title;
    }
}

// Records in form are checked whole wherever the buffer's end falls, also
// those too near it for the check to read in place.
TEST_P(ReadPaths, RecordsNearTheBufferEndAreCheckedWhole) {
    KernelsOf chosen(GetParam());
    if (!chosen.available) GTEST_SKIP() << instructionSetName(GetParam()) << " is not available here";
    // Records of 70 bytes, which the check reads in blocks of 64: 128 bytes.
    const std::string_view format = "(I6,4F16.3)";
    constexpr std::size_t kRecords = 24;
    std::mt19937_64 random(48);
    const std::string records = numberedRecords(kRecords, "%16.3f", random);
    std::vector<Items> statements(
        kRecords + 2, Items{ItemKind::Integer4, ItemKind::Real4, ItemKind::Real4, ItemKind::Real4, ItemKind::Real4});
    statements.front() = Items{};
    for (std::size_t title = 0; title < 100; ++title) {
        const std::string file = std::string(title, 't') + "\n" + records;
        readPathCounts = ReadPathCounts{};
        const std::string planned = testsupport::readLogged(file, 400, format, statements);
        // The scanner serves only the first record, field by field while its
        // plan is made.
        EXPECT_EQ(readPathCounts.inForm + readPathCounts.scanned, 5 * kRecords) << "a title of " << title;
        EXPECT_LE(readPathCounts.scanned, 5u) << "a title of " << title;
        EXPECT_EQ(readPathCounts.general, 1u) << "a title of " << title;  // the READ that meets the end
        WithoutPlanning off;
        EXPECT_EQ(planned, testsupport::readLogged(file, 3, format, statements)) << "a title of " << title;
    }
}

// Records that another program wrote its own way fail the whole-record
// check one after another: the check rests for longer and longer, and the
// scanner serves them. Records in form after them are checked again.
TEST_P(ReadPaths, TheCheckRestsWhileRecordsAreNotInForm) {
    KernelsOf chosen(GetParam());
    if (!chosen.available) GTEST_SKIP() << instructionSetName(GetParam()) << " is not available here";
    const std::string_view format = "(I6,4F10.3)";
    const Items items{ItemKind::Integer4, ItemKind::Real4, ItemKind::Real4, ItemKind::Real4, ItemKind::Real4};
    constexpr std::size_t kRecords = 400;
    std::mt19937_64 random(49);
    // Values in E notation, or as F10.3 writes them.
    const std::string otherShape = numberedRecords(kRecords, "%10.3e", random);
    const std::string inForm = numberedRecords(kRecords, "%10.3f", random);
    for (const std::string& file : {otherShape, otherShape + inForm}) {
        const std::vector<Items> statements(file.size() == otherShape.size() ? kRecords : 2 * kRecords, items);
        std::string planned;
        const ReadPathCounts counts = countsOf(file, format, statements, planned);
        EXPECT_EQ(counts.inForm + counts.scanned, 5 * statements.size());
        EXPECT_EQ(counts.general, 0u);
        EXPECT_EQ(planned, generalReading(file, format, statements));
        if (file.size() == otherShape.size()) {
            // Rests of 1, 2, 4, ... 64 records: 12 checks of 400 records.
            EXPECT_GE(counts.recordsChecked, 1u);
            EXPECT_LE(counts.recordsChecked, 12u);
        } else {
            // The first records in form wait out a rest of at most 64.
            EXPECT_GE(counts.inForm, 5 * (kRecords - RunCheckRest::kMostRecordsRested));
        }
    }
}

// The whole-record check is tried only where its run holds most of the
// planned fields. G has no form of its own: after a run of one I field, the
// scanner takes every field, the I field with them.
TEST_P(ReadPaths, TheCheckIsTriedWhereItsRunHoldsMostFields) {
    KernelsOf chosen(GetParam());
    if (!chosen.available) GTEST_SKIP() << instructionSetName(GetParam()) << " is not available here";
    const Items items{ItemKind::Integer4, ItemKind::Real4, ItemKind::Real4, ItemKind::Real4, ItemKind::Real4};
    constexpr std::size_t kRecords = 50;
    std::mt19937_64 random(50);
    const std::string records = numberedRecords(kRecords, "%12.3f", random);
    const std::vector<Items> statements(kRecords, items);
    const struct {
        std::string_view format;
        bool checked;
    } layouts[] = {{"(I6,4G12.3)", false}, {"(I6,3F12.3,G12.3)", true}};
    for (const auto& layout : layouts) {
        std::string planned;
        const ReadPathCounts counts = countsOf(records, layout.format, statements, planned);
        EXPECT_EQ(counts.inForm + counts.scanned, 5 * kRecords) << layout.format;
        // The first record begins too near the buffer's start for the check
        // (after the title's 6 bytes); the others are checked or not by the rule.
        if (layout.checked) {
            EXPECT_EQ(counts.recordsChecked, kRecords - 1) << layout.format;
            EXPECT_EQ(counts.inForm, 4 * (kRecords - 1)) << layout.format;
        } else {
            EXPECT_EQ(counts.recordsChecked, 0u) << layout.format;
            EXPECT_EQ(counts.inForm, 0u) << layout.format;
        }
        EXPECT_EQ(planned, generalReading(records, layout.format, statements)) << layout.format;
    }
}

// Every real4 and int line of the conversion table whose text fits a
// field the scanner reads, in fields of its own width and of 16, right- and
// left-aligned, through a large buffer and one whose end falls inside the
// records: the plan reads each as the general way does (whose results the
// table's own test checks), and the scanner serves most of them.
TEST_P(ReadPaths, TheConversionTableReadsAsTheGeneralWayReadsIt) {
    KernelsOf chosen(GetParam());
    if (!chosen.available) GTEST_SKIP() << instructionSetName(GetParam()) << " is not available here";
    const std::vector<testsupport::TsvRow> rows =
        testsupport::readTsvRows(std::string(KETLAP_TEST_DATA) + "/conversions.tsv");
    // The texts of each kind, scale factor and implied digits.
    std::map<std::tuple<std::string, int, int>, std::vector<std::string>> groups;
    for (const testsupport::TsvRow& row : rows) {
        const std::vector<std::string>& f = row.fields;
        if (f[0] != "real4" && f[0] != "int") continue;
        std::string text;
        for (std::size_t i = 0; f[1] != "-" && i + 1 < f[1].size(); i += 2) {
            text += static_cast<char>(std::stoi(f[1].substr(i, 2), nullptr, 16));
        }
        if (text.empty() || text.size() > static_cast<std::size_t>(kScanReach) ||
            text.find_first_of("\r\n") != std::string::npos) {
            continue;
        }
        groups[{f[0], std::stoi(f[2]), std::stoi(f[3])}].push_back(text);
    }
    std::uint64_t fields = 0, scanned = 0;
    for (const auto& [key, texts] : groups) {
        const auto& [kind, k, d] = key;
        const bool integer = kind == "int";
        for (const int w : {0, kScanReach}) {
            for (const char alignment : {'R', 'L'}) {
                std::string records;
                std::vector<Items> statements;
                std::map<std::size_t, std::vector<std::size_t>> byWidth;  // one format a width
                for (std::size_t i = 0; i < texts.size(); ++i) byWidth[w != 0 ? w : texts[i].size()].push_back(i);
                for (const auto& [width, members] : byWidth) {
                    const std::string format = integer ? "(I" + std::to_string(width) + ")"
                                                       : "(" + std::to_string(k) + "P,F" + std::to_string(width) + "." +
                                                             std::to_string(d) + ")";
                    std::string file;
                    for (const std::size_t i : members) file += placed(texts[i], static_cast<int>(width), alignment) + "\n";
                    const std::vector<Items> reads(members.size(), Items{integer ? ItemKind::Integer4 : ItemKind::Real4});
                    for (const std::int32_t buffer : {1 << 16, 41}) {
                        readPathCounts = ReadPathCounts{};
                        const std::string planned = testsupport::readLogged(withTitle(file), buffer, format, withTitle(reads));
                        scanned += readPathCounts.scanned + readPathCounts.inForm;
                        fields += members.size();
                        ASSERT_EQ(planned, generalReading(file, format, reads)) << format << " aligned " << alignment;
                    }
                }
            }
        }
    }
    EXPECT_GT(fields, 10000u);
    EXPECT_GT(scanned, fields / 3) << "of " << fields << " fields";  // the rest: errors and rare shapes
}

INSTANTIATE_TEST_SUITE_P(Sets, ReadPaths, testing::ValuesIn(kInstructionSets),
                         [](const auto& info) { return std::string(instructionSetName(info.param)); });

}  // namespace
}  // namespace io

// READ statements that take their items along the plan of the format's
// fields, against the same statements read the general way (planning off,
// and a 3-byte buffer, which never holds a whole field): the same values, the
// same conditions and the same position afterwards, record after record with
// one compiled format, whatever the records hold and whatever items are
// asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "io/errors/run_time_error.h"
#include "io/format/format_program.h"
#include "io/format/formatted_transfer.h"
#include "io/format/planned_read.h"
#include "io/number/kernels/kernels.h"
#include "io/records/record_reader.h"
#include "tests/support/formatted_reads.h"
#include "tests/support/kernels_of.h"
#include "tests/support/temp_unit.h"

namespace io {
namespace {

using testsupport::Items;
using testsupport::WithoutPlanning;

struct FieldSpec {
    char kind;  // 'I', 'F' or 'E'
    int w;
    int d;
};

// A field's text of exactly w characters: mostly what F, E or I editing
// writes, now and then something else: a short or long number, blanks or a
// comma inside, a sign or point alone, an exponent, a record end, Ctrl-Z.
template <class Pick>
std::string fieldText(const FieldSpec& f, Pick& pick) {
    std::string number;
    if (pick(3) == 0) number += pick(3) == 0 ? '+' : '-';
    const int before = pick(f.kind == 'E' ? 2 : 7);
    for (int i = 0; i < before; ++i) number += static_cast<char>('0' + pick(10));
    if (f.kind != 'I') {
        const int after = pick(8) == 0 ? pick(5) : f.d;
        number += '.';
        for (int i = 0; i < after; ++i) number += static_cast<char>('0' + pick(10));
    }
    if (f.kind == 'E' || pick(30) == 0) {
        // The exponents E editing writes, and others
        const char* const exponents[] = {"E+02", "E-03", "D+05", "e+00", "d-12", "E+2", "+123", "E+002", "E 01", "E+0x"};
        number += exponents[pick(pick(2) == 0 ? 2 : std::size(exponents))];
    }
    if (pick(25) == 0) number.insert(static_cast<std::size_t>(pick(number.size() + 1)), 1, " ,\r\n.-\x1a"[pick(7)]);
    if (number.size() < static_cast<std::size_t>(f.w)) {
        const std::size_t pad = static_cast<std::size_t>(f.w) - number.size();
        const std::size_t after = pick(10) == 0 ? static_cast<std::size_t>(pick(pad + 1)) : 0;
        number = std::string(pad - after, ' ') + number + std::string(after, ' ');
    }
    return number.substr(0, static_cast<std::size_t>(f.w));
}

struct Case {
    std::string_view format;
    std::vector<FieldSpec> fields;  // the fields of one record, in order
};

// Kinds that suit the fields, and now and then others: another size, a
// complex, a character item; sometimes fewer or more items than fields.
template <class Pick>
Items itemsFor(const Case& c, Pick& pick) {
    Items items;
    for (const FieldSpec& f : c.fields) {
        ItemKind kind = f.kind == 'I' ? ItemKind::Integer4 : ItemKind::Real4;
        if (pick(40) == 0) {
            const ItemKind others[] = {ItemKind::Real8, ItemKind::Integer2, ItemKind::Complex8, ItemKind::Character,
                                       ItemKind::Integer4, ItemKind::Real4, ItemKind::Logical4};
            kind = others[pick(std::size(others))];
        }
        items.push_back(kind);
    }
    if (pick(10) == 0) items.resize(static_cast<std::size_t>(pick(items.size() + 1)));
    if (pick(20) == 0) items.push_back(ItemKind::Real4);
    return items;
}

void expectSameReadingBothWays(std::string_view format, const std::string& file, const std::vector<Items>& statements,
                               std::int32_t plannedBuffer = 1 << 16);

void expectPlanAgreesWithGeneralWay(const Case& c, std::uint64_t seed, int records, std::int32_t plannedBuffer = 1 << 16) {
    std::mt19937_64 random(seed);
    auto pick = [&](std::uint64_t n) { return static_cast<int>(random() % n); };
    std::string file;
    std::vector<Items> statements;
    for (int r = 0; r < records; ++r) {
        std::string record;
        for (const FieldSpec& f : c.fields) record += fieldText(f, pick);
        if (pick(30) == 0) record.resize(static_cast<std::size_t>(pick(record.size() + 1)));  // a short record
        file += record + (pick(4) == 0 ? "\r\n" : "\n");
        statements.push_back(itemsFor(c, pick));
    }
    expectSameReadingBothWays(c.format, file, statements, plannedBuffer);
}

void expectSameReadingBothWays(std::string_view format, const std::string& file, const std::vector<Items>& statements,
                               std::int32_t plannedBuffer) {
    const std::string planned = testsupport::readLogged(file, plannedBuffer, format, statements);
    WithoutPlanning generalWay;
    const std::string general = testsupport::readLogged(file, 3, format, statements);
    if (planned == general) return;
    // Show the first statement that differs.
    std::size_t line = 0, at = 0;
    while (at < planned.size() && planned.compare(at, planned.find('\n', at) - at + 1, general, at,
                                                   planned.find('\n', at) - at + 1) == 0) {
        at = planned.find('\n', at) + 1;
        ++line;
    }
    ADD_FAILURE() << format << ": statement " << line << " differs\n  planned: "
                  << planned.substr(at, planned.find('\n', at) - at) << "\n  general: "
                  << general.substr(at, general.find('\n', at) - at);
}

TEST(FieldPlan, RecordsReadAlongThePlanAsTheGeneralWayReadsThem) {
    const std::vector<FieldSpec> nineteen(19, FieldSpec{'F', 10, 3});
    std::vector<FieldSpec> usual{{'I', 8, 0}};
    usual.insert(usual.end(), nineteen.begin(), nineteen.end());
    std::vector<FieldSpec> mixed{{'I', 6, 0}};
    for (int i = 0; i < 10; ++i) mixed.push_back({'F', 9, 2});
    for (int i = 0; i < 9; ++i) mixed.push_back({'E', 12, 4});
    const Case cases[] = {
        {"(I8,19F10.3)", usual},
        {"(I6,10F9.2,9E12.4)", mixed},
        // positions passed, a group, scale factors, blank modes, another
        // width, descriptors the plan leaves to the general way
        {"(1X,I5,3(1X,F7.2))", {{'I', 6, 0}, {'F', 8, 2}, {'F', 8, 2}, {'F', 8, 2}}},
        {"(I3,TR2,F6.2,T20,F6.1)", {{'I', 5, 0}, {'F', 6, 2}, {'F', 14, 1}}},
        {"(I4,2P,F6.2,-1P,E10.3,F6.2)", {{'I', 4, 0}, {'F', 6, 2}, {'E', 10, 3}, {'F', 6, 2}}},
        {"(I4,BZ,F6.2,BN,F6.2)", {{'I', 4, 0}, {'F', 6, 2}, {'F', 6, 2}}},
        {"(F5.2,F20.5,F5.1)", {{'F', 5, 2}, {'F', 20, 5}, {'F', 5, 1}}},
        {"(2F6.2,T3,F4.1)", {{'F', 6, 2}, {'F', 6, 2}}},
        {"(F6.2,G8.2,D9.2,EN9.2,ES9.2)", {{'F', 6, 2}, {'F', 8, 2}, {'E', 9, 2}, {'E', 9, 2}, {'E', 9, 2}}},
        {"(E10.2E3,1X,E8.1E1,2P,E9.2,E16.8)", {{'E', 10, 2}, {'E', 9, 1}, {'E', 9, 2}, {'E', 16, 8}}},
        // fields wider than the window, and positions before them that reach
        // beyond it
        {"(I20,3F20.8)", {{'I', 20, 0}, {'F', 20, 8}, {'F', 20, 8}, {'F', 20, 8}}},
        {"(F24.10,1X,E20.10,12X,F10.3,F33.2)", {{'F', 24, 10}, {'E', 21, 10}, {'F', 22, 3}, {'F', 33, 2}}},
        {"(F6.2/F6.2)", {{'F', 6, 2}}},
        {"(2F5.1)", {{'F', 5, 1}, {'F', 5, 1}, {'F', 5, 1}}},
        {"(F5.1,:,3X,F5.1,$)", {{'F', 5, 1}, {'F', 8, 1}}},
        {"(I2,F16.0,F1.0,F3.2)", {{'I', 2, 0}, {'F', 16, 0}, {'F', 1, 0}, {'F', 3, 2}}},
    };
    std::uint64_t seed = 1;
    for (const Case& c : cases) expectPlanAgreesWithGeneralWay(c, seed++, 3000);
    // A buffer of a few records, whose end the fields and the bytes a run of
    // them is classed by come near; and runs that begin with a field of no
    // such form.
    const Case others[] = {{"(A4,F6.2,F6.2)", {{'F', 4, 0}, {'F', 6, 2}, {'F', 6, 2}}},
                           {"(L3,I5)", {{'I', 3, 0}, {'I', 5, 0}}},
                           {"(G8.2,3F6.2)", {{'F', 8, 2}, {'F', 6, 2}, {'F', 6, 2}, {'F', 6, 2}}},
                           {"(F18.16,2F6.2)", {{'F', 18, 16}, {'F', 6, 2}, {'F', 6, 2}}}};
    for (const Case& c : cases) expectPlanAgreesWithGeneralWay(c, seed++, 600, 97);
    for (const Case& c : others) expectPlanAgreesWithGeneralWay(c, seed++, 600, 97);
}

// Which way served each field: a record in form is checked whole, under
// each instruction set; a record with a field in another shape goes to the
// field scanner; a field that cannot be read goes the general way, which
// raises its error. The test fails where a fast way always declines.
TEST(FieldPlan, EachWayServesTheRecordsItShould) {
    const std::string_view format = "(I8,19F10.3)";
    const std::string inForm = "     123" + [] {
        std::string values;
        for (int i = 0; i < 19; ++i) values += "  -123.456";
        return values;
    }();
    std::string otherShape = inForm;
    otherShape.replace(18, 10, "1.5       ");  // the second real value left-aligned
    std::string bad = inForm;
    bad.replace(18, 10, "     1O.25");  // the second real value
    const Items twenty = [] {
        Items items{ItemKind::Integer4};
        items.resize(20, ItemKind::Real4);
        return items;
    }();
    struct Case {
        std::string record;
        ReadPathCounts expected;  // over two READs of the record
    } const cases[] = {
        {inForm, {40, 0, 0, 0}},
        {otherShape, {0, 40, 0, 0}},
        {bad, {0, 38, 2, 2}},  // the READ ends at the bad field
    };
    std::string missing;
    for (const InstructionSet set : kInstructionSets) {
        testsupport::KernelsOf chosen(set);
        if (!chosen.available) {
            missing += std::string(" ") + instructionSetName(set);
            continue;
        }
        for (const Case& c : cases) {
            // The first READ makes the plan, one field at a time; the counts are those of the next two.
            testsupport::TempUnit t(inForm + "\n" + c.record + "\n" + c.record + "\n", 1 << 16);
            FormatProgram program;
            compileFormat(format, program);
            for (int r = 0; r < 3; ++r) {
                if (r == 1) readPathCounts = ReadPathCounts{};
                try {
                    startFormattedRead(t.unit, program);
                    for (const ItemKind kind : twenty) {
                        unsigned char item[8];
                        // As readItem takes an item: a value scanned ahead in line.
                        if (!takeItemAhead(transfer.ahead, kind, item)) readFormattedItem(kind, item, 0);
                    }
                    endFormattedRead();
                } catch (const IoCondition& condition) {
                    EXPECT_EQ(condition.number, 6103);
                    advanceRecord(t.unit);
                }
            }
            const ReadPathCounts& got = readPathCounts;
            EXPECT_EQ(got.inForm, c.expected.inForm) << c.record << " with " << instructionSetName(set);
            EXPECT_EQ(got.scanned, c.expected.scanned) << c.record << " with " << instructionSetName(set);
            EXPECT_EQ(got.declined, c.expected.declined) << c.record;
            EXPECT_EQ(got.general, c.expected.general) << c.record;
        }
    }
    if (!missing.empty()) GTEST_SKIP() << "not available here:" << missing;
}

// Fields whose window would begin before the buffer: a record that begins
// a few bytes into a newly loaded chunk (the second chunk of 37 bytes holds
// the second record's line feed, then the third record), read along the plan
// (the sanitizer run checks that no byte before the buffer is looked at).
TEST(FieldPlan, RecordNearTheStartOfTheBuffer) {
    const Items twoReals{ItemKind::Real4, ItemKind::Real4};
    std::string file;
    for (int i = 0; i < 4; ++i) file += " 12.50 -1.2345E+02\n";
    expectSameReadingBothWays("(F6.2,E12.4)", file, {twoReals, twoReals, twoReals, twoReals}, 37);
    expectSameReadingBothWays("(F6.2,E12.4)", file, {twoReals, twoReals, twoReals, twoReals}, 38);
    // A field wider than the window: its scan looks at the 16 bytes before the window too.
    std::string wide;
    for (int i = 0; i < 4; ++i) wide += " 12.50           -1.2345E+02\n";
    expectSameReadingBothWays("(F6.2,E22.4)", wide, {twoReals, twoReals, twoReals, twoReals}, 57);
}

// A record that ends among the positions passed before a field (12X): the
// field is empty, though the next record holds a number where the field
// would lie; the skip reaches back beyond the window (the lead) or not.
TEST(FieldPlan, RecordThatEndsAmongThePositionsBeforeAField) {
    const Items none{}, twoReals{ItemKind::Real4, ItemKind::Real4};
    const std::string file = "first\n 12.5     \n       12345.678\n";
    expectSameReadingBothWays("(F5.1,12X,F10.3)", file, {none, twoReals, twoReals});
    expectSameReadingBothWays("(F5.1,4X,F8.3)", " 12.5 \n     9.125\n", {twoReals, twoReals});
}

// Formats whose walk for an item ends records and nothing else: the plan
// must not walk them for ever (without a record, a record end costs nothing),
// and the READ reads records to the end of the file as the general way does.
TEST(FieldPlan, FormatsThatOnlyEndRecords) {
    const std::string file = "1\n2\n3\n";
    for (const std::string_view format : {"(/)", "(1P)", "(2(/),BN)", "(F3.1/)"}) {
        expectSameReadingBothWays(format, file, {{ItemKind::Real4, ItemKind::Real4}, {ItemKind::Real4}});
    }
}

}  // namespace
}  // namespace io

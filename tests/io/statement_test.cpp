/*
 * Tests how READ, WRITE, OPEN and CLOSE statements report conditions, and how each statement's
 * state lives and ends. A statement is driven as beginRead or beginWrite, then one readItem or
 * writeItem per item, then endRead or endWrite, and each call returns an IoOutcome. Zero lets the
 * next call go on. Once a call returns nonzero, every later call of the same statement returns
 * that value again. The CatchSet given to the begin call decides which conditions come back as
 * values. Conditions it does not catch end the process with exit code 1 and a message on standard
 * error, which the EXPECT_EXIT cases match.
 */
#include "io/statement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "io/console/console_writer.h"
#include "io/initialize.h"
#include "platform/platform.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/io_test.h"

namespace {

using io::catchAll;
using io::catchEnd;
using io::catchErr;
using io::catchNone;
using io::CatchSet;
using io::IoOutcome;
using io::ItemKind;

// Fixture from the test support; it supplies file(), which writes a file and returns its path, and
// the dir_ folder used below.
class Statement : public testsupport::IoTest {};

// The three ways provoke makes a READ fail: an empty file, a non-integer field, and a unit number
// that the unit table refuses.
enum class Condition { EndOfFile, BadValue, BadDesignator };

// One list-directed READ of two integers; the first nonzero outcome.
IoOutcome readTwo(std::int32_t unit, CatchSet catches) {
    // a and b only take values; the callers look at the outcome, not at what was read.
    std::int32_t a = 0, b = 0;
    // Each step runs only while the outcome is still zero, so the first nonzero value is the one
    // returned.
    IoOutcome o = io::beginRead(unit, std::nullopt, std::nullopt, nullptr, catches);
    if (o == 0) o = io::readItem(ItemKind::Integer4, &a);
    if (o == 0) o = io::readItem(ItemKind::Integer4, &b);
    if (o == 0) o = io::endRead();
    return o;
}

// Unit 3 is reopened on every call, so the caller must reset the unit table (initializeIo) between
// cases. BadDesignator needs no file; 40000 is above the 32768 that BeginChecks sees refused.
IoOutcome provoke(Condition condition, CatchSet catches, const std::string& empty, const std::string& bad) {
    switch (condition) {
    case Condition::EndOfFile:
        io::openUnit(3, {.file = empty, .status = "OLD"}, catchNone);
        return readTwo(3, catches);
    case Condition::BadValue:
        io::openUnit(3, {.file = bad, .status = "OLD"}, catchNone);
        return readTwo(3, catches);
    case Condition::BadDesignator:
        return readTwo(40000, catches);
    }
    // Reached only for a value outside the enum; it keeps every control path returning.
    return 0;
}

struct OutcomeCase {
    Condition condition;
    CatchSet catches;
    const char* name;
    IoOutcome returned;        // 0 when the condition is reported instead
    const char* reportPattern;  // what standard error shows when reported
};

TEST_F(Statement, OutcomeRule) {
    const std::string empty = file("empty.txt", "");
    const std::string bad = file("bad.txt", "x 1\n");
    // Read row by row, END= catches only end-of-file, ERR= catches end-of-file and the bad value,
    // and only IOSTAT= catches the bad unit number. Every case not caught exits with code 1. The
    // report patterns are regular expressions, so the parentheses are escaped.
    const OutcomeCase cases[] = {
        {Condition::EndOfFile, catchEnd, "END=", -1, nullptr},
        {Condition::EndOfFile, catchErr, "ERR=", -1, nullptr},
        {Condition::EndOfFile, catchAll, "IOSTAT=", -1, nullptr},
        {Condition::EndOfFile, catchNone, "none", 0, "F6501: READ\\(.*empty.txt\\)"},
        {Condition::BadValue, catchEnd, "END=", 0, "F6101: READ\\(.*bad.txt\\)"},
        {Condition::BadValue, catchErr, "ERR=", 6101, nullptr},
        {Condition::BadValue, catchAll, "IOSTAT=", 6101, nullptr},
        {Condition::BadValue, catchNone, "none", 0, "F6101: READ\\(.*bad.txt\\)"},
        {Condition::BadDesignator, catchEnd, "END=", 0, "run-time error F6314\r\n- "},
        {Condition::BadDesignator, catchErr, "ERR=", 0, "run-time error F6314\r\n- "},
        {Condition::BadDesignator, catchAll, "IOSTAT=", 6314, nullptr},
        {Condition::BadDesignator, catchNone, "none", 0, "run-time error F6314\r\n- "},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " condition " + std::to_string(static_cast<int>(c.condition)));
        // Resets the units before each case. The EXPECT_EXIT cases run in a child process and
        // change nothing here, but the returning cases change the parent's unit 3.
        io::initializeIo();
        if (c.returned != 0) {
            EXPECT_EQ(provoke(c.condition, c.catches, empty, bad), c.returned);
        } else {
            EXPECT_EXIT(provoke(c.condition, c.catches, empty, bad), testing::ExitedWithCode(1),
                        c.reportPattern);
        }
    }
}

// "x 1" fails on the first item, so later items repeat 6101 and leave a and b at 7.
TEST_F(Statement, AfterAnEarlyOutcomeEveryLaterCallReturnsIt) {
    const std::string bad = file("bad.txt", "x 1\n2 3\n");
    ASSERT_EQ(io::openUnit(3, {.file = bad, .status = "OLD"}, catchNone), 0);
    std::int32_t a = 7, b = 7;
    ASSERT_EQ(io::beginRead(3, std::nullopt, std::nullopt, nullptr, catchAll), 0);
    EXPECT_EQ(io::readItem(ItemKind::Integer4, &a), 6101);
    EXPECT_EQ(io::readItem(ItemKind::Integer4, &b), 6101);
    EXPECT_EQ(io::endRead(), 6101);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 7);
}

TEST_F(Statement, ValuesReadAheadServeOnlyTheirOwnRead) {
    // A formatted READ reads its record's fields ahead (once a READ has
    // found where they lie); a READ that ends early, or that a condition
    // ends, leaves the rest to no other statement.
    const std::string fields =
        file("fields.txt", "  0.5  0.5  0.5\n  1.5  2.5  3.5\n  4.5  x.5  6.5\n  7.5  8.5  9.5\n");
    // Unit 4 is read between the unit 3 READs to show that values read ahead on unit 3 never reach
    // another statement.
    const std::string list = file("list.txt", "10 20\n30 40\n");
    ASSERT_EQ(io::openUnit(3, {.file = fields, .status = "OLD"}, catchNone), 0);
    ASSERT_EQ(io::openUnit(4, {.file = list, .status = "OLD"}, catchNone), 0);
    float x = 0, y = 0;
    auto readList = [&] {
        x = y = 0;
        ASSERT_EQ(io::beginRead(4, std::nullopt, std::nullopt, nullptr, catchNone), 0);
        ASSERT_EQ(io::readItem(ItemKind::Real4, &x), 0);
        ASSERT_EQ(io::readItem(ItemKind::Real4, &y), 0);
        ASSERT_EQ(io::endRead(), 0);
    };
    auto readFields = [&](std::initializer_list<float> expected) {
        ASSERT_EQ(io::beginRead(3, "(3F5.1)", std::nullopt, nullptr, catchNone), 0);
        for (const float value : expected) {
            ASSERT_EQ(io::readItem(ItemKind::Real4, &x), 0);
            EXPECT_EQ(x, value);
        }
        ASSERT_EQ(io::endRead(), 0);
    };
    readFields({0.5f, 0.5f, 0.5f});
    // Reads one of the record's three fields. 2.5 and 3.5 are dropped, so the next READ of unit 3
    // starts at the record that holds 4.5.
    readFields({1.5f});
    readList();
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);

    // The third record is "4.5 x.5 6.5": the first field reads 4.5 and the second fails. catchAll
    // makes that failure come back as a value instead of ending the run.
    ASSERT_EQ(io::beginRead(3, "(3F5.1)", std::nullopt, nullptr, catchAll), 0);
    ASSERT_EQ(io::readItem(ItemKind::Real4, &x), 0);
    EXPECT_EQ(x, 4.5f);
    EXPECT_NE(io::readItem(ItemKind::Real4, &y), 0);
    // Every later call of the READ returns the condition, for the item read
    // ahead after it too.
    float z = 0;
    // 6.5 was read ahead but is never stored; z keeps 0.
    EXPECT_NE(io::readItem(ItemKind::Real4, &z), 0);
    EXPECT_EQ(z, 0.0f);
    EXPECT_NE(io::endRead(), 0);
    readList();
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, 40.0f);
    // The failed READ still used up its own record, so this READ gets the fourth one.
    readFields({7.5f, 8.5f, 9.5f});
}

// The first READ meets end-of-file (-1 under END= and ERR=). Each later READ on that unit fails
// again without reading. Uncaught, it is reported as F6405 rather than the F6501 that OutcomeRule
// sees at the first end.
TEST_F(Statement, EndOfFileLastsForTheUnit) {
    const std::string empty = file("empty.txt", "");
    ASSERT_EQ(io::openUnit(3, {.file = empty, .status = "OLD"}, catchNone), 0);
    EXPECT_EQ(readTwo(3, catchEnd), -1);
    EXPECT_EQ(readTwo(3, catchEnd), -1);
    EXPECT_EQ(readTwo(3, catchErr), -1);
    EXPECT_EXIT(readTwo(3, catchNone), testing::ExitedWithCode(1), "F6405: READ\\(");
}

TEST_F(Statement, AConsoleEndOfFileDoesNotLast) {
    // The next console READ reads again (and meets the end once more as
    // 6501), where a file would answer 6405 at once.
    const std::string empty = file("empty.txt", "");
    // The whole lambda runs in the EXPECT_EXIT child, so pointing descriptor 0 at the empty file
    // leaves the parent's standard input alone.
    auto run = [&] {
        int fd = ::open(empty.c_str(), O_RDONLY);
        ::dup2(fd, 0);
        // The standard handles and units are set up again after dup2, so unit 5 reads the new
        // descriptor 0.
        platform::prepareStandardHandles();
        io::initializeIo();
        // abort gives a different exit than code 1, so the test fails if the first console READ
        // did not return -1.
        if (readTwo(5, catchEnd) != -1) std::abort();
        readTwo(5, catchNone);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(1), "F6501: READ\\(CON\\)");
}

TEST_F(Statement, BeginChecks) {
    // A WRITE to the default input unit and a READ from the default output unit are both refused
    // with 6314.
    EXPECT_EQ(io::beginWrite(io::DefaultInputUnit, "(a)", std::nullopt, catchAll), 6314);
    EXPECT_EQ(io::beginRead(io::DefaultOutputUnit, "(a)", std::nullopt, nullptr, catchAll), 6314);
    EXPECT_EQ(io::beginRead(-32768, "(a)", std::nullopt, nullptr, catchAll), 6314);
    // The third argument is accepted in lower case with a trailing blank. In the next two lines,
    // "N" ends the run with F6999, and "YES" together with a size pointer ends it with F6800, even
    // under catchAll.
    EXPECT_EQ(io::beginRead(io::DefaultInputUnit, "(a)", "no ", nullptr, catchAll), 0);
    EXPECT_EXIT(io::beginRead(1, "(a)", "N", nullptr, catchAll), testing::ExitedWithCode(1), "F6999\r\n- ");
    std::int32_t size = 0;
    EXPECT_EXIT(io::beginRead(1, "(a)", "YES", &size, catchAll), testing::ExitedWithCode(1), "F6800\r\n- ");
    EXPECT_EQ(io::openUnit(32768, {.file = "x"}, catchNone), 6314);
    // The CLOSE status is checked even though unit 3 is not connected.
    EXPECT_EQ(io::closeUnit(3, "KEPT", catchNone), 6304);
    EXPECT_EQ(io::closeUnit(3, "delete  ", catchNone), 0);  // not connected: nothing happens
}

TEST(KeywordMatch, LettersWithoutCaseThenOnlyBlanks) {
    struct Case {
        const char* text;
        const char* keyword;
        bool matches;
    };
    // Matching ignores case and allows only trailing blanks. A prefix, a longer word, a leading
    // blank, an empty text, a tab, or a digit zero for the letter O all fail.
    const Case cases[] = {
        {"NO", "NO", true},   {"no", "NO", true},   {"No  ", "NO", true}, {"N", "NO", false},
        {"NOT", "NO", false}, {" NO", "NO", false}, {"", "NO", false},    {"NO\t", "NO", false},
        {"old", "OLD", true}, {"0LD", "OLD", false},
    };
    for (const Case& c : cases) EXPECT_EQ(io::keywordMatch(c.text, c.keyword), c.matches) << c.text;
}

// The leading blank never shows in the captured output: each record appears without its first
// character, as the expected strings show.
const char* innerText = " inner";

float valueThatWrites() {
    io::beginWrite(io::DefaultOutputUnit, "(a)", std::nullopt, catchNone);
    io::writeItem(ItemKind::Character, innerText, 6);
    io::endWrite();
    return 2.0f;
}

// valueThatWrites runs a whole WRITE while the outer WRITE is still open. The inner record is
// written at its endWrite, before the outer record, which is written only at the outer endWrite.
// closeConsoleLine is called before the capture is read so the last line end is in it.
TEST_F(Statement, NestedWriteComesOutFirst) {
    testing::internal::CaptureStdout();
    io::beginWrite(io::DefaultOutputUnit, "(a,F4.1)", std::nullopt, catchNone);
    io::writeItem(ItemKind::Character, " outer", 6);
    float v = valueThatWrites();
    io::writeItem(ItemKind::Real4, &v);
    io::endWrite();
    io::closeConsoleLine();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "inner\r\nouter 2.0\r\n");
}

TEST_F(Statement, WriteCollectsCharacterValuesAtTheCall) {
    testing::internal::CaptureStdout();
    char text[] = " abc";
    io::beginWrite(io::DefaultOutputUnit, "(a)", std::nullopt, catchNone);
    io::writeItem(ItemKind::Character, text, 4);
    // The change comes after writeItem, and the output still shows "abc", so the characters were
    // taken at the call.
    text[1] = 'X';
    io::endWrite();
    io::closeConsoleLine();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "abc\r\n");
}

TEST_F(Statement, WriteHasNoFixedItemLimit) {
    testing::internal::CaptureStdout();
    // 1X plus 5000 I1 fields: the blank is dropped as the record's first character, so 5000 digits
    // and "\r\n" make 5002 bytes.
    io::beginWrite(io::DefaultOutputUnit, "(1X,5000I1)", std::nullopt, catchNone);
    for (int i = 0; i < 5000; ++i) {
        std::int32_t digit = i % 10;
        io::writeItem(ItemKind::Integer4, &digit);
    }
    EXPECT_EQ(io::endWrite(), 0);
    io::closeConsoleLine();
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(out.size(), 5002u);
    EXPECT_EQ(out.substr(0, 12), "012345678901");
}

// Storage that cannot be had inside a statement is that statement's error
// 6700: returned under IOSTAT=, reported without it, and never an exception
// that leaves the statement.
IoOutcome compileLongFormat(bool isRead, CatchSet catches) {
    // The format has 100001 I1 descriptors, 300004 characters, and is built before the failing
    // allocations begin so that only the statement's own storage is refused.
    std::string format = "(";
    for (int i = 0; i < 100000; ++i) format += "I1,";
    format += "I1)";
    // The RAII object lasts until the return, so it covers only the begin call that compiles the
    // format.
    testsupport::FailingAllocations failing(1 << 20);
    if (isRead) return io::beginRead(io::DefaultInputUnit, format, std::nullopt, nullptr, catches);
    return io::beginWrite(io::DefaultOutputUnit, format, std::nullopt, catches);
}

IoOutcome copyLongText(CatchSet catches) {
    // 4 MiB of text. The failing allocations cover only writeItem, so beginWrite succeeds and the
    // copy of the value is what fails.
    const std::string text(4 << 20, 'x');
    IoOutcome o = io::beginWrite(io::DefaultOutputUnit, "(a)", std::nullopt, catches);
    if (o == 0) {
        testsupport::FailingAllocations failing(1 << 20);
        o = io::writeItem(ItemKind::Character, text.data(), static_cast<std::int32_t>(text.size()));
    }
    if (o == 0) o = io::endWrite();
    return o;
}

TEST_F(Statement, StorageThatCannotBeHadIsError6700) {
    EXPECT_EQ(compileLongFormat(true, catchAll), 6700);
    // ERR= catches 6700 as IOSTAT= does.
    EXPECT_EQ(compileLongFormat(false, catchErr), 6700);
    EXPECT_EQ(copyLongText(catchAll), 6700);
    // The failed statements are over: the next one works.
    testing::internal::CaptureStdout();
    const std::int32_t one = 1;
    io::beginWrite(io::DefaultOutputUnit, "(I2)", std::nullopt, catchNone);
    io::writeItem(ItemKind::Integer4, &one);
    EXPECT_EQ(io::endWrite(), 0);
    io::closeConsoleLine();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1\r\n");

    // END= does not catch 6700, so it is reported with the statement and unit and exits with code
    // 1.
    EXPECT_EXIT(compileLongFormat(true, catchEnd), testing::ExitedWithCode(1), "F6700: READ\\(CON\\)");
    EXPECT_EXIT(copyLongText(catchNone), testing::ExitedWithCode(1), "F6700: WRITE\\(CON\\)");
}

// A record beyond 16 MiB is refused with 6700, as a value read beyond it is.
TEST_F(Statement, OutputRecordBeyond16MiBIsError6700) {
    const std::int32_t one = 1;
    auto write = [&](const char* format, CatchSet catches) {
        IoOutcome o = io::beginWrite(io::DefaultOutputUnit, format, std::nullopt, catches);
        if (o == 0) o = io::writeItem(ItemKind::Integer4, &one);
        if (o == 0) o = io::endWrite();
        return o;
    };
    // A formatted record past the limit is refused as a value under IOSTAT=.
    EXPECT_EQ(write("(B1801465665,A)", catchAll), 6700);
    // list-directed: three values of 6 MiB
    const std::string sixMiB(6 << 20, 'x');
    ASSERT_EQ(io::openUnit(3, {.file = dir_ + "/out.txt", .status = "REPLACE"}, catchNone), 0);
    IoOutcome o = io::beginWrite(3, std::nullopt, std::nullopt, catchAll);
    for (int i = 0; i < 3 && o == 0; ++i) {
        o = io::writeItem(ItemKind::Character, sixMiB.data(), static_cast<std::int32_t>(sixMiB.size()));
    }
    if (o == 0) o = io::endWrite();
    EXPECT_EQ(o, 6700);
    // Counts at the 32-bit maximum still give 6700, not an overflow.
    EXPECT_EQ(write("(2147483647X,I2147483647)", catchAll), 6700);
    // 16777216 skipped positions are exactly 16 MiB; the digit after them takes the record past
    // the limit.
    EXPECT_EXIT(write("(16777216X,I1)", catchNone), testing::ExitedWithCode(1), "F6700: WRITE\\(CON\\)");
}

// A WRITE whose format walks on after its item without a data step (a group
// of empty groups, reverted to after every record) ends with 6985 after a
// bounded amount of work over the whole statement: a few hundred records,
// not a million times the steps of one.
TEST_F(Statement, WriteThatWalksWithoutDataEndsSoonWith6985) {
    const std::string out = dir_ + "/out.txt";
    // None of the formats has a data descriptor after the first item's place, so the second
    // writeItem finds the format walking through reverted empty groups with no place for a value.
    for (const char* format : {"(32767(()))", "(SX 032767 ( ( ) ) )", "(I3,32767(2(),()))"}) {
        ASSERT_EQ(io::openUnit(3, {.file = out, .status = "REPLACE"}, catchNone), 0);
        const std::int32_t one = 1;
        const auto start = std::chrono::steady_clock::now();
        IoOutcome o = io::beginWrite(3, format, std::nullopt, catchAll);
        if (o == 0) o = io::writeItem(ItemKind::Integer4, &one);
        if (o == 0) o = io::writeItem(ItemKind::Integer4, &one);
        if (o == 0) o = io::endWrite();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(o, 6985) << format;
        EXPECT_LT(took.count(), 1.0) << format;
        // Closing first makes the written size final before stat reads it.
        ASSERT_EQ(io::closeUnit(3, std::nullopt, catchNone), 0);
        struct stat written {};
        ASSERT_EQ(::stat(out.c_str(), &written), 0);
        EXPECT_LT(written.st_size, 4096) << format << ": records written before the error";
    }
}

}  // namespace

/*
 * Tests how run-time errors become text and numbers. formatReport builds "\r\nrun-time error", the
 * letter and number, then ": " with the statement's name and unit in parentheses, then a line "-
 * message". errorMessage gives the fixed text for an error number, and errorOfException maps a
 * caught standard exception to an error number.
 */
#include "io/errors/run_time_error.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <system_error>

namespace {

using io::StatementKind;

// One expected report for a statement kind, unit and message; the number 6416 and letter F are the
// same in every case.
struct ReportCase {
    StatementKind kind;
    const char* unit;
    const char* message;
    const char* expected;
};

TEST(FormatReport, EveryFragmentForm) {
    // Open with an empty message leaves an empty second line, but NoStatement keeps "- ". None
    // prints only the parenthesised unit, and $DEBUG, ALLOCATE, DEALLOCATE, BEGINTHREAD and MATH
    // drop the unit. NoStatement drops the colon and the name entirely.
    const ReportCase cases[] = {
        {StatementKind::Open, "kavlot.txt", "file not found",
         "\r\nrun-time error F6416: OPEN(kavlot.txt)\r\n- file not found\r\n"},
        {StatementKind::Open, "kavlot.txt", "", "\r\nrun-time error F6416: OPEN(kavlot.txt)\r\n\r\n"},
        {StatementKind::None, "x", "m", "\r\nrun-time error F6416: (x)\r\n- m\r\n"},
        {StatementKind::Close, "x", "m", "\r\nrun-time error F6416: CLOSE(x)\r\n- m\r\n"},
        {StatementKind::Write, "CON", "m", "\r\nrun-time error F6416: WRITE(CON)\r\n- m\r\n"},
        {StatementKind::Endfile, "x", "m", "\r\nrun-time error F6416: ENDFILE(x)\r\n- m\r\n"},
        {StatementKind::Inquire, "x", "m", "\r\nrun-time error F6416: INQUIRE(x)\r\n- m\r\n"},
        {StatementKind::Locking, "x", "m", "\r\nrun-time error F6416: LOCKING(x)\r\n- m\r\n"},
        {StatementKind::Read, "", "m", "\r\nrun-time error F6416: READ()\r\n- m\r\n"},
        {StatementKind::Rewind, "x", "m", "\r\nrun-time error F6416: REWIND(x)\r\n- m\r\n"},
        {StatementKind::Backspace, "x", "m", "\r\nrun-time error F6416: BACKSPACE(x)\r\n- m\r\n"},
        {StatementKind::Eof, "x", "m", "\r\nrun-time error F6416: EOF(x)\r\n- m\r\n"},
        {StatementKind::DebugCheck, "x", "m", "\r\nrun-time error F6416: $DEBUG\r\n- m\r\n"},
        {StatementKind::Allocate, "x", "m", "\r\nrun-time error F6416: ALLOCATE\r\n- m\r\n"},
        {StatementKind::Deallocate, "x", "m", "\r\nrun-time error F6416: DEALLOCATE\r\n- m\r\n"},
        {StatementKind::BeginThread, "x", "m", "\r\nrun-time error F6416: BEGINTHREAD\r\n- m\r\n"},
        {StatementKind::Math, "x", "m", "\r\nrun-time error F6416: MATH\r\n- m\r\n"},
        {StatementKind::NoStatement, "x", "m", "\r\nrun-time error F6416\r\n- m\r\n"},
        {StatementKind::NoStatement, "x", "", "\r\nrun-time error F6416\r\n- \r\n"},
    };
    for (const ReportCase& c : cases) {
        // The kind is printed as a number when a case fails, since StatementKind has no printer.
        EXPECT_EQ(io::formatReport(6416, 'F', c.kind, c.unit, c.message), c.expected)
            << "kind " << static_cast<int>(c.kind);
    }
    // This is the same report that addSingle's overflow prints in the floating-point tests.
    EXPECT_EQ(io::formatReport(6104, 'M', StatementKind::Math, "", "floating-point error: overflow"),
              "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n");
}

TEST(ErrorMessage, EveryNumberTheProgramCanRaiseHasOne) {
    // Numbers from several ranges: 61xx, 62xx, 63xx, 64xx, 65xx, 6601, 6700, 68xx and the 69xx
    // format-compile faults.
    const int numbers[] = {6100, 6101, 6102, 6103, 6104, 6205, 6206, 6207, 6208, 6302, 6303,
                           6405, 6407, 6412, 6413, 6414, 6415, 6416, 6417, 6418, 6421, 6422,
                           6500, 6501, 6502, 6503, 6504, 6505, 6506, 6507, 6509, 6510, 6601,
                           6700, 6801, 6802, 6971, 6972, 6980, 6981, 6982, 6983, 6984, 6986,
                           6987, 6988, 6989, 6990, 6991};
    for (int n : numbers) EXPECT_FALSE(io::errorMessage(n).empty()) << n;
    // A number outside the list has no message, so the empty string marks "no message".
    EXPECT_TRUE(io::errorMessage(6000).empty());
}

TEST(ErrorOfException, MemoryIs6700AndAnyOtherFailureTheStatementsOwn) {
    // Each exception is built once and reused for every kind tried.
    const std::bad_alloc noMemory;
    const std::length_error tooLong("too long");
    const std::out_of_range outOfRange("out of range");
    const std::system_error system(std::make_error_code(std::errc::io_error));
    for (StatementKind kind : {StatementKind::Read, StatementKind::Write, StatementKind::Open}) {
        EXPECT_EQ(io::errorOfException(noMemory, kind), 6700);
        // Running out of memory, as either bad_alloc or length_error, gives 6700 whatever the
        // statement.
        EXPECT_EQ(io::errorOfException(tooLong, kind), 6700);
    }
    // Any other exception takes the statement's own number: 6500 for a READ or CLOSE and 6421 for
    // a WRITE, so out_of_range gives a different number in READ and WRITE.
    EXPECT_EQ(io::errorOfException(outOfRange, StatementKind::Read), 6500);
    EXPECT_EQ(io::errorOfException(system, StatementKind::Close), 6500);
    EXPECT_EQ(io::errorOfException(outOfRange, StatementKind::Write), 6421);
}

}  // namespace

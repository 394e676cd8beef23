// Whole runs at a terminal: the file name asked for and typed, and data typed
// at the console (the data file named CON) with its typed-line rules. The
// screen and standard error must match byte for byte.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_on_terminal.h"
#include "tests/support/run_program.h"

namespace {

using testsupport::kCtrlD;
using testsupport::kEnter;
using testsupport::kTypedCtrlZ;
using testsupport::printable;
using testsupport::TerminalRun;
using testsupport::TerminalStep;

const std::string kPrompt = "File name missing or blank - please enter file name\r\nUNIT 1? ";
// Identifier 7 adds its 2.5 to class 1, 8 its 4.0 to class 3.
const std::string kTotals = "      3.       0.       4.       0.\r\n";
const std::string kClassTable = "class table\r\n==\r\ntitle\r\n7 1\r\n8 3\r\n";
const std::string kFormat = "(I3,19F5.1)";

// A data record of the format above: 18 zeros, then value 19 (5 characters).
std::string record(int identifier, const std::string& value19) {
    std::string text = std::to_string(identifier);
    text.insert(0, 3 - text.size(), ' ');
    for (int k = 0; k < 18; ++k) text += "  0.0";
    return text + value19;
}

std::string typed(const std::string& line) { return line + kEnter; }

const std::string kTypedHeader = typed("data header") + typed("==") + typed(kFormat);
const std::string kTypedRecords = typed(record(7, "  2.5")) + typed(record(8, "  4.0"));
const std::string kCtrlZLine = typed(kTypedCtrlZ);

class TerminalRunTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::makeTempDirectory();
        ASSERT_FALSE(dir_.empty());
        testsupport::writeFile(dir_ + "/kavlot.txt", kClassTable);
        testsupport::writeFile(dir_ + "/data.txt", "data header\r\n==\r\n" + kFormat + "\r\n" +
                                                       record(7, "  2.5") + "\r\n" + record(8, "  4.0") + "\r\n");
    }
    void TearDown() override { testsupport::removeDirectory(dir_); }

    TerminalRun run(const std::vector<std::string>& arguments, const std::vector<TerminalStep>& steps) {
        TerminalRun result = testsupport::runOnTerminal(KETLAP_BINARY, arguments, dir_, steps);
        EXPECT_EQ(result.failure, "");
        EXPECT_FALSE(result.timedOut) << "screen so far: " << printable(result.screen);
        return result;
    }

    std::string dir_;
};

TEST_F(TerminalRunTest, BlankAnswersRepeatThePromptUntilANameIsTyped) {
    TerminalRun result = run({}, {{kPrompt, typed("")}, {kPrompt, typed("   ")}, {kPrompt, typed("  data.txt ")}});
    EXPECT_EQ(printable(result.screen), printable(kPrompt + kPrompt + kPrompt + kTotals));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

TEST_F(TerminalRunTest, EndOfInputAtThePromptIsError6501) {
    TerminalRun result = run({}, {{kPrompt, kCtrlD}});
    EXPECT_EQ(printable(result.screen), printable(kPrompt));
    EXPECT_EQ(printable(result.err), printable("\r\nrun-time error F6501: OPEN()\r\n- end of file encountered\r\n"));
    EXPECT_EQ(result.status, 1);
}

// A name is never cut: one longer than a read of the answer is joined
// across reads, and the system refuses it whole.
TEST_F(TerminalRunTest, TypedNameLongerThanOneReadIsUsedWhole) {
    const std::string name(300, 'n');
    TerminalRun result = run({}, {{kPrompt, typed(name)}});
    EXPECT_EQ(printable(result.screen), printable(kPrompt));
    EXPECT_EQ(printable(result.err),
              printable("\r\nrun-time error F6412: OPEN(" + name +
                        ")\r\n- file name not accepted by the system: file name too long\r\n"));
    EXPECT_EQ(result.status, 1);
}

TEST_F(TerminalRunTest, AnsweringConTakesTheDataFromTheKeyboard) {
    TerminalRun result = run({}, {{kPrompt, typed("con") + kTypedHeader + kTypedRecords + kCtrlZLine}});
    EXPECT_EQ(printable(result.screen), printable(kPrompt + kTotals));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

// Data typed at the console, the data file named on the command line.
struct TypedCase {
    const char* name;
    std::string keys;
    std::string screen;
    std::string err;
    int status;
};

const std::string k6407 =
    "\r\nrun-time error F6407: READ(CON)\r\n- console line longer than the input buffer in line 4, column 1\r\n";
// A record line with a remark after the 98 characters the format reads,
// making the line `length` characters long.
std::string recordWithRemark(int identifier, const std::string& value19, std::size_t length) {
    std::string line = record(identifier, value19) + " remark";
    return line + std::string(length - line.size(), 'x');
}

const TypedCase kTypedCases[] = {
    // The rest of the input after a Ctrl-Z line is never read.
    {"CtrlZLineEndsTheData", kTypedHeader + kTypedRecords + kCtrlZLine + typed(record(7, "100.0")), kTotals, "", 0},
    // Text before the Ctrl-Z on its line is lost: 7's 100.0 is not added.
    {"TextBeforeCtrlZIsLost", kTypedHeader + kTypedRecords + typed(record(7, "100.0") + kTypedCtrlZ), kTotals, "", 0},
    {"CtrlDOnAnEmptyLineEndsTheData", kTypedHeader + kTypedRecords + kCtrlD + typed(record(7, "100.0")), kTotals, "",
     0},
    // The header read meets the end of the input: the header is missing.
    {"CtrlZLineInTheHeaderEndsIt",
     typed("data header") + kCtrlZLine + typed("==") + typed(kFormat) + kTypedRecords + kCtrlZLine,
     "Fout in invoerbestand: kop ontbreekt of lege file\r\n", "", 1},
    // The console buffer holds 132 bytes: 131 characters and the line feed.
    {"LineFillingTheConsoleBufferIsRead",
     kTypedHeader + typed(recordWithRemark(7, "  2.5", 131)) + typed(record(8, "  4.0")) + kCtrlZLine, kTotals, "",
     0},
    {"LineLongerThanTheConsoleBufferIs6407",
     kTypedHeader + typed(recordWithRemark(7, "  2.5", 132)) + typed(record(8, "  4.0")) + kCtrlZLine, "", k6407, 1},
    // The format reads 98 characters; the next record is the next line.
    {"RestOfATypedLineIsDropped",
     kTypedHeader + typed(recordWithRemark(7, "  2.5", 120)) + typed(record(8, "  4.0")) + kCtrlZLine, kTotals, "",
     0},
    // Ctrl-D after text hands the text over without a line end: that is a
    // typed line too, and the line typed after it is the next record.
    {"TextHandedOverByCtrlDIsALine",
     kTypedHeader + recordWithRemark(7, "  2.5", 120) + kCtrlD + typed(record(8, "  4.0")) + kCtrlZLine,
     kTotals, "", 0},
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedAtCon : public TerminalRunTest, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedAtCon, ShowsExactBytes) {
    const TypedCase& c = GetParam();
    TerminalRun result = run({"CON"}, {{"", c.keys}});
    EXPECT_EQ(printable(result.screen), printable(c.screen));
    EXPECT_EQ(printable(result.err), printable(c.err));
    EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedAtCon, testing::ValuesIn(kTypedCases),
                         [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

}  // namespace

// The report of an error met in a file says where: the line of the file
// (header lines count; CR LF, LF and a record's lone CR end lines as the
// record reader ends records), the columns of the field and the text read
// there, or the format text and the position of its fault.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"

namespace {

using testsupport::printable;

const std::string kClassTable = "classes\r\n==\r\ntitle\r\n7 1\r\n";
const std::string kDataHeader = "data\r\n==\r\n(I3,19F5.1)\r\n";  // records begin in line 4

struct ReportCase {
    const char* name;
    std::string classTable;
    std::string data;
    std::string report;  // the whole report on standard error
};

std::string readReport(const std::string& number, const std::string& unit, const std::string& message) {
    return "\r\nrun-time error F" + number + ": READ(" + unit + ")\r\n- " + message + "\r\n";
}

const std::vector<ReportCase> kCases = {
    {"BadReal", kClassTable, kDataHeader + "  7  1.5 1O.2\r\n",
     readReport("6103", "data.txt", "invalid real value \"1O.2\" in line 4, columns 9-13")},
    {"BadInteger", kClassTable, kDataHeader + "  7\r\n x8  1.5\r\n",
     readReport("6101", "data.txt", "invalid character in integer value \"x8\" in line 5, columns 1-3")},
    {"RealBeyondSingleRange", kClassTable, kDataHeader + "  7 9E39\r\n",  // 0.9E39: one implied decimal
     readReport("6104", "data.txt", "real value out of single-precision range \"9E39\" in line 4, columns 4-8")},
    {"ClassTableValueOnAContinuedLine", "classes\r\n==\r\ntitle\r\n7 1\r\n8\r\n  1x\r\n", kDataHeader,
     readReport("6101", "kavlot.txt", "invalid character in integer value \"1x\" in line 6, columns 3-4")},
    {"FormatFault", kClassTable, "data\r\n==\r\n(I3,19F5)\r\n  7\r\n",
     readReport("6987", "data.txt", "format: decimal point missing at position 9 of \"(I3,19F5)\"")},
    {"LineFeedLines", kClassTable, "data\n==\n(I3,19F5.1)\n  7\n  7\n  7 1O.2\n",
     readReport("6103", "data.txt", "invalid real value \"1O.2\" in line 6, columns 4-8")},
    {"CarriageReturnLineFeedLines", kClassTable, "data\r\n==\r\n(I3,19F5.1)\r\n  7\r\n  7\r\n  7 1O.2\r\n",
     readReport("6103", "data.txt", "invalid real value \"1O.2\" in line 6, columns 4-8")},
    // A lone CR ends the record's data and a line: the text after it is passed over.
    {"LoneCarriageReturnEndsTheRecordsDataAndALine", kClassTable, kDataHeader + "  7\r 1O.2 skipped\n  7 1O.2\r\n",
     readReport("6103", "data.txt", "invalid real value \"1O.2\" in line 6, columns 4-8")},
    {"BadFieldInTheFirstRecord", kClassTable, kDataHeader + "  ?\r\n  7\r\n",
     readReport("6101", "data.txt", "invalid character in integer value \"?\" in line 4, columns 1-3")},
    // The file ends in a lone CR, which ends the field too.
    {"BadFieldInTheLastRecordWithoutLineEnd", kClassTable, kDataHeader + "  7\r\n  7\r\n  7  1.5  2.5 -3-\r",
     readReport("6103", "data.txt", "invalid real value \"-3-\" in line 6, columns 14-17")},
    {"FieldAtTheEndOfAShortRecord", kClassTable, kDataHeader + "  7  1.5  2x\r\n",
     readReport("6103", "data.txt", "invalid real value \"2x\" in line 4, columns 9-12")},
    {"BinaryByteInTheText", kClassTable, kDataHeader + "  7 1\x01.5\r\n",
     readReport("6103", "data.txt", "invalid real value \"1\\x01.5\" in line 4, columns 4-8")},
    {"LongTextIsCut", kClassTable, "data\r\n==\r\n(I3,F80.1,18F5.1)\r\n  7" + std::string(80, 'x') + "\r\n",
     readReport("6103", "data.txt",
                "invalid real value \"" + std::string(64, 'x') + "\"... in line 4, columns 4-83")},
};

class FaultReport : public testing::TestWithParam<ReportCase> {};

TEST_P(FaultReport, SaysWhereTheErrorWasMet) {
    const ReportCase& c = GetParam();
    const std::string work = testsupport::makeTempDirectory();
    ASSERT_FALSE(work.empty());
    testsupport::writeFile(work + "/kavlot.txt", c.classTable);
    testsupport::writeFile(work + "/data.txt", c.data);
    const testsupport::RunResult run = testsupport::runProgram(KETLAP_BINARY, {"data.txt"}, work, "");
    EXPECT_EQ(printable(run.err), printable(c.report));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 1);
    testsupport::removeDirectory(work);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultReport, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

}  // namespace

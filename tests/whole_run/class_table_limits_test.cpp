// The class table holds 50,000 pairs; a complete 50,001st pair ends the run.
// A value is read whole up to 16 MiB characters.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"

namespace {

std::string classTable(int pairs, const std::string& tail) {
    std::string text = "header\r\n==\r\ntitle\r\n";
    for (int k = 1; k <= pairs; ++k) text += std::to_string(k) + " " + std::to_string(k % 5) + "\r\n";
    return text + tail;
}

// Each run gets its own folder holding kavlot.txt and data.txt, which is the program's working
// directory, and the folder is removed after the run.
testsupport::RunResult runWithTable(const std::string& table,
                                    const std::vector<std::string>& arguments = {"data.txt"}) {
    std::string dir = testsupport::makeTempDirectory();
    testsupport::writeFile(dir + "/kavlot.txt", table);
    // One record: I6 reads 50000, then eighteen blank F4.1 fields, then 1.5 in the nineteenth.
    testsupport::writeFile(dir + "/data.txt",
                           "h\r\n==\r\n(I6,19F4.1)\r\n 50000" + std::string(18 * 4, ' ') + " 1.5\r\n");
    testsupport::RunResult run = testsupport::runProgram(KETLAP_BINARY, arguments, dir, "");
    testsupport::removeDirectory(dir);
    return run;
}

TEST(ClassTableCapacity, FiftyThousandPairsFit) {
    // The last pair, 50000 0, is the only one that matches.
    testsupport::RunResult run = runWithTable(classTable(50000, ""));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "      0.       0.       0.       2.\r\n");
    EXPECT_EQ(run.status, 0);
}

TEST(ClassTableCapacity, IncompleteExtraPairIsNotAnError) {
    // 50001 with no second value is not a complete pair, so the run still succeeds.
    testsupport::RunResult run = runWithTable(classTable(50000, "50001\r\n"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(ClassTableCapacity, ACompleteExtraPairIsReported) {
    testsupport::RunResult run = runWithTable(classTable(50001, ""));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "\r\nrun-time error F6505: READ(kavlot.txt)\r\n- class table holds more than 50000 pairs in line 50004\r\n");
    EXPECT_EQ(run.status, 1);
}

TEST(ClassTableCapacity, ACheckFindsTheExtraPair) {
    // With --check the fault goes to standard output as file and line, followed by a summary of
    // data.txt.
    testsupport::RunResult run = runWithTable(classTable(50001, ""), {"--check", "data.txt"});
    EXPECT_EQ(run.out,
              "kavlot.txt:50004: error F6505: class table holds more than 50000 pairs\n"
              "data.txt: 1 record read, 0 failed, 0 of another length, 0 with an identifier in no class\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);
}

TEST(ClassTableCapacity, AValueBeyondSixteenMebibytesIsRefused) {
    // 17 << 20 zeros after the 1 make a value of 17 MiB plus one character, past the limit; the
    // report quotes only its first 64 characters, and columns 1-16777216 span 16 << 20 characters.
    const std::string longValue = "1" + std::string(17u << 20, '0') + " 1\r\n";
    testsupport::RunResult run = runWithTable("header\r\n==\r\ntitle\r\n" + longValue);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "\r\nrun-time error F6700: READ(kavlot.txt)\r\n- not enough memory \"1" + std::string(63, '0') +
                           "\"... in line 4, columns 1-16777216\r\n");
    EXPECT_EQ(run.status, 1);
}

TEST(ClassTableCapacity, ALongValueIsReadWhole) {
    // An identifier written with 1000 digits, 993 of them leading zeros.
    const std::string identifier = std::string(990, '0') + "0000000007";
    testsupport::RunResult run = runWithTable("header\r\n==\r\ntitle\r\n" + identifier + " 1\r\n50000 1\r\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "      2.       0.       0.       0.\r\n");
    EXPECT_EQ(run.status, 0);
}

}  // namespace

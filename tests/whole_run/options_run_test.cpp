// Whole runs of --version, and of --help and --check when standard output
// takes nothing.
// (--help itself and a data file named --help are fixtures of whole_run_test.)
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"

namespace {

// The expected line is built by joining string literals, so KETLAP_VERSION must be a string
// literal; with empty standard input the run must write exactly that one line, nothing to standard
// error, and end with status 0.
TEST(OptionsRun, VersionPrintsTheProjectVersion) {
    std::string work = testsupport::makeTempDirectory();
    ASSERT_FALSE(work.empty());
    testsupport::RunResult run = testsupport::runProgram(KETLAP_BINARY, {"--version"}, work, "");
    EXPECT_EQ(run.out, "ketlap " KETLAP_VERSION "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    testsupport::removeDirectory(work);
}

TEST(OptionsRun, HelpThatCannotBeWrittenEndsWithStatus1) {
    // The binary path is put in single quotes so that the shell keeps a path with spaces as one
    // word; /dev/full refuses every write with no space left, so the help text can never reach
    // standard output.
    std::string command = std::string("'") + KETLAP_BINARY + "' --help > /dev/full";
    int status = std::system(command.c_str());
    // std::system returns a wait status, and WIFEXITED rules out a death by signal before
    // WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(OptionsRun, ACheckWhoseFindingsCannotBeWrittenEndsWithStatus1) {
    std::string work = testsupport::makeTempDirectory();
    ASSERT_FALSE(work.empty());
    testsupport::writeFile(work + "/kavlot.txt", "h\r\n==\r\nt\r\n7 1\r\n");
    // With format (I3,19F5.1), "  7" is the identifier and 1.5 fills the first five-column field,
    // and the class table knows 7, so the check finds nothing and only its summary would be
    // written.
    testsupport::writeFile(work + "/data.txt", "h\r\n==\r\n(I3,19F5.1)\r\n  7  1.5\r\n");
    std::string command = "cd '" + work + "' && '" + KETLAP_BINARY + "' --check data.txt > /dev/full";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "a clean file whose summary is lost";
    testsupport::removeDirectory(work);
}

}  // namespace

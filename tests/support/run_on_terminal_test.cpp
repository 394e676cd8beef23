// The terminal helper itself, with cat as the program: cat writes back each
// piece the terminal hands it, so the screen shows what a program reads.
#include "tests/support/run_on_terminal.h"

#include <chrono>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"

namespace {

using testsupport::kCtrlD;
using testsupport::kEnter;
using testsupport::kTypedCtrlZ;

TEST(RunOnTerminal, ProgramReadsEditedLinesAndScreenShowsOnlyItsBytes) {
    // No echo and no LF widened to CR LF; Enter arrives as LF, Ctrl-V Ctrl-Z
    // as the byte 26, Ctrl-D after text hands the text over, and Ctrl-D on an
    // empty line ends the input.
    const std::string keys = std::string("ab") + kEnter + kTypedCtrlZ + kEnter + "x" + kCtrlD + kCtrlD;
    testsupport::TerminalRun run = testsupport::runOnTerminal("/bin/cat", {}, "/", {{"", keys}});
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(testsupport::printable(run.screen), testsupport::printable("ab\n\x1a\nx"));
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.timedOut);
}

TEST(RunOnTerminal, ProgramStillWaitingAtTheLimitIsKilled) {
    const auto start = std::chrono::steady_clock::now();
    testsupport::TerminalRun run =
        testsupport::runOnTerminal("/bin/cat", {}, "/", {}, std::chrono::milliseconds(100));
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.status, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace

// Runs a program with its standard handles redirected and collects what it wrote.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace testsupport {

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when it did not exit normally
};

// Runs `program` with `arguments` in `directory`, standard input read from
// `stdinBytes`.
RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& directory, const std::string& stdinBytes);

// Marks a standard handle that the program starts with closed.
inline constexpr int kClosedHandle = -1;

// Runs `program` with `arguments` in `directory`, its handles 0, 1 and 2 being
// the caller's open descriptors in `handles` (or closed). A run that has not
// ended after `seconds` is killed. Returns the exit status, or -1 when the
// program did not exit normally (killed, or ended by a signal).
int runWithHandles(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& directory, std::array<int, 3> handles, int seconds = 120);

// The bytes with CR, LF and other control bytes spelled out, for messages.
std::string printable(const std::string& bytes);

}  // namespace testsupport

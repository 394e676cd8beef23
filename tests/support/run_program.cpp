/*
 * Starts a program in a child process with chosen descriptors as its standard handles and waits
 * for it under a time limit. runProgram stages standard input, output and error as files in a
 * scratch folder and hands their descriptors to runWithHandles. runWithHandles forks, and the
 * child, through execWithHandles, moves the descriptors into 0, 1 and 2 and runs the program,
 * while the parent polls waitpid until the child ends or the deadline passes. printable spells out
 * bytes for test messages.
 */
#include "tests/support/run_program.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

std::string printable(const std::string& bytes) {
    std::string s;
    // CR and LF get their escapes; other bytes outside 32-126 become \x and the decimal value, so
    // byte 26 gives \x26 and byte 200 gives \x200.
    for (unsigned char c : bytes) {
        if (c == '\r') s += "\\r";
        else if (c == '\n') s += "\\n";
        else if (c < 32 || c > 126) s += "\\x" + std::to_string(c);
        else s += static_cast<char>(c);
    }
    return s;
}

namespace {

// In the child: puts the given descriptors in place of 0, 1 and 2 (first
// lifted out of the way, since one may be another's target), then runs the
// program.
[[noreturn]] void execWithHandles(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& directory, std::array<int, 3> handles) {
    for (int& h : handles) {
        // Copying each descriptor to 10 or above first keeps a later dup2 from overwriting a
        // source: with handles {1, 0, 2}, dup2(1, 0) would replace the 0 that must still be copied
        // into 1. The copies are close-on-exec.
        if (h != kClosedHandle) h = ::fcntl(h, F_DUPFD_CLOEXEC, 10);
    }
    for (int i = 0; i < 3; ++i) {
        // dup2 clears close-on-exec on its target, so 0-2 stay open across execv while every
        // descriptor opened with O_CLOEXEC is closed.
        if (handles[i] == kClosedHandle) ::close(i);
        else ::dup2(handles[i], i);
    }
    // Status 127 from the child reports a failure before the program could start.
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

}  // namespace

int runWithHandles(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& directory, std::array<int, 3> handles, int seconds) {
    const pid_t pid = ::fork();
    if (pid == 0) execWithHandles(program, arguments, directory, handles);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // Polling with WNOHANG every 2 ms lets the deadline be checked; a killed child is still reaped
    // before -1 is returned.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& directory, const std::string& stdinBytes) {
    // Files rather than pipes hold the streams, so the child can write any amount without the
    // parent reading while it runs.
    std::string scratch = makeTempDirectory();
    std::string inPath = scratch + "/stdin", outPath = scratch + "/stdout", errPath = scratch + "/stderr";
    writeFile(inPath, stdinBytes);
    const int in = ::open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    RunResult result;
    result.status = runWithHandles(program, arguments, directory, {in, out, err});
    ::close(in);
    ::close(out);
    ::close(err);
    // The files are read only after the child has been reaped and the descriptors closed, then the
    // scratch folder goes with all three.
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    removeDirectory(scratch);
    return result;
}

}  // namespace testsupport

#include "tests/support/run_on_terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

void closeIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A fresh pseudo-terminal with the modes described in the header. Both ends
// are closed on exec; the child takes the terminal end as its handles 0 and 1.
struct Terminal {
    int master = -1;
    int slave = -1;

    Terminal() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        const char* name = ::ptsname(master);
        if (name != nullptr) slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios modes{};
        if (slave < 0 || ::tcgetattr(slave, &modes) != 0) {
            closeIfOpen(slave);
            return;
        }
        modes.c_lflag |= ICANON | ISIG | IEXTEN;
        modes.c_lflag &= ~(ECHO | ECHONL);
        modes.c_iflag |= ICRNL;
        modes.c_oflag &= ~OPOST;
        modes.c_cc[VEOF] = '\x04';
        modes.c_cc[VSUSP] = '\x1a';
        modes.c_cc[VLNEXT] = '\x16';
        if (::tcsetattr(slave, TCSANOW, &modes) != 0) closeIfOpen(slave);
    }
    ~Terminal() {
        closeIfOpen(slave);
        closeIfOpen(master);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
};

// In the child: a session of its own whose controlling terminal is the
// pseudo-terminal, as a shell gives to the program it starts.
[[noreturn]] void becomeProgram(int terminal, int errorPipe, const std::string& directory, char* const* argv) {
    if (::setsid() < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0) ::_exit(127);
    if (::dup2(terminal, 0) < 0 || ::dup2(terminal, 1) < 0 || ::dup2(errorPipe, 2) < 0) ::_exit(127);
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    ::execv(argv[0], argv);
    ::_exit(127);
}

// Reads what is ready on fd into `into`; false once the other side is gone
// (end of file on the pipe, EIO on the terminal when the program has exited).
bool readReady(int fd, std::string& into) {
    char bytes[4096];
    ssize_t n;
    do {
        n = ::read(fd, bytes, sizeof bytes);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    into.append(bytes, static_cast<std::size_t>(n));
    return true;
}

void typeKeys(int master, std::string_view keys) {
    while (!keys.empty()) {
        const ssize_t n = ::write(master, keys.data(), keys.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the program has gone
        keys.remove_prefix(static_cast<std::size_t>(n));
    }
}

// What the program writes to the terminal and to standard error, collected
// until both are closed or the deadline passes.
struct Output {
    int screenFd;
    int errFd;
    Clock::time_point deadline;
    TerminalRun& run;

    bool ended() const { return screenFd < 0 && errFd < 0; }

    // Waits for more output; false when the deadline has passed.
    bool collect() {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd watched[2] = {{screenFd, POLLIN, 0}, {errFd, POLLIN, 0}};  // closed ones are -1: ignored
        const int ready = ::poll(watched, 2, static_cast<int>(left));
        if (ready < 0) return errno == EINTR;
        if (watched[0].revents != 0 && !readReady(screenFd, run.screen)) screenFd = -1;
        if (watched[1].revents != 0 && !readReady(errFd, run.err)) errFd = -1;
        return true;
    }
};

// Waits for the child to exit, killing it at the deadline.
int waitForExit(pid_t pid, Clock::time_point deadline, bool& timedOut) {
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            timedOut = true;
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TerminalRun runOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& directory, const std::vector<TerminalStep>& steps,
                          std::chrono::milliseconds limit) {
    TerminalRun run;
    const Clock::time_point deadline = Clock::now() + limit;
    Terminal terminal;
    int errorPipe[2];
    if (terminal.slave < 0) {
        run.failure = "no pseudo-terminal could be opened";
        return run;
    }
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        run.failure = "no pipe for standard error";
        return run;
    }

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) becomeProgram(terminal.slave, errorPipe[1], directory, argv.data());
    closeIfOpen(terminal.slave);
    ::close(errorPipe[1]);
    if (pid < 0) {
        ::close(errorPipe[0]);
        run.failure = "fork failed";
        return run;
    }

    Output output{terminal.master, errorPipe[0], deadline, run};
    std::size_t seen = 0;
    for (const TerminalStep& step : steps) {
        std::size_t found;
        while ((found = run.screen.find(step.awaited, seen)) == std::string::npos && !output.ended() &&
               output.collect()) {
        }
        if (found == std::string::npos) break;
        seen = found + step.awaited.size();
        typeKeys(terminal.master, step.keys);
    }
    while (!output.ended() && output.collect()) {
    }
    run.status = waitForExit(pid, output.ended() ? deadline : Clock::now(), run.timedOut);
    ::close(errorPipe[0]);
    return run;
}

}  // namespace testsupport

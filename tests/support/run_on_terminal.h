// Runs a program the way a user runs it at a terminal: standard input and
// standard output are a pseudo-terminal into which the test types keys.
//
// The terminal is set up as a shell hands it to a program, with two changes
// that only touch what the screen shows, never what the program reads:
// - Echo is off. A terminal echoes typed keys by itself, the program has no
//   part in it; without echo the screen holds exactly the program's bytes.
// - Output processing (OPOST) is off, so no LF is widened to CR LF: the
//   screen receives the program's bytes untranslated.
// Input keeps the terminal's line editing (canonical mode), because the
// program relies on it: each read returns one typed line, handed over when
// Enter is pressed (typed as CR, which the terminal turns into LF) or when
// Ctrl-D follows some text (the text without a line end). Ctrl-D on an empty
// line is the end of the input. Ctrl-Z is the terminal's suspend key, so, as
// at a real terminal, the byte is typed after Ctrl-V (literal next).
// Raw mode would be wrong here: a read would return whatever bytes have
// arrived, several lines at once, which a terminal user never produces.
//
// Standard error is a pipe, collected apart from the screen.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// Keys as a test types them.
inline constexpr char kEnter[] = "\r";
inline constexpr char kCtrlD[] = "\x04";
inline constexpr char kTypedCtrlZ[] = "\x16\x1a";  // Ctrl-V, Ctrl-Z

struct TerminalStep {
    std::string awaited;  // wait until the screen shows this ("" waits for nothing)
    std::string keys;     // then type these
};

struct TerminalRun {
    std::string screen;    // every byte the program wrote to the terminal
    std::string err;       // standard error
    int status = -1;       // exit status, or -1 when it did not exit normally
    bool timedOut = false; // the run was killed at its time limit
    std::string failure;   // why the program could not be started, "" when it was
};

// Runs `program` with `arguments` in `directory` and plays `steps` in order;
// each awaited text is sought after the one before it. When the program has
// not ended within `limit` it is killed.
TerminalRun runOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& directory, const std::vector<TerminalStep>& steps,
                          std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace testsupport

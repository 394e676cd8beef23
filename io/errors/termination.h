// The end of the run: the exit-time actions and the process exit.
//
// The layers above hand their exit-time actions to this one when the I/O
// layer starts (closing the units, ending the console line, releasing the
// units), so that the end of the run needs to know nothing of them.
#pragma once

#include <array>

namespace io {

struct ExitActions {
    // Run once, in order. A step that meets an error reports it and returns
    // false, which skips the steps after it; a step may turn status 0 into 1.
    std::array<bool (*)(int& status), 2> steps{};
    void (*release)() = nullptr;  // last, whatever the steps did
};

// Sets the actions that every end of the run carries out (start-up and tests).
void setExitActions(const ExitActions& actions);

// Ends the process with the given status after the exit-time actions (once).
[[noreturn]] void endRun(int status);

// True while the exit-time actions run.
bool exitActionsRunning();

// Forgets that the exit-time actions ran (start-up and tests).
void resetTermination();

// Whole runs inside one process (tests, fuzzing): when a hook is set, the
// end of a run calls it with the exit status after the exit-time actions,
// instead of ending the process. The hook must not return (it throws).
using RunEndHook = void (*)(int status);
void setRunEndHook(RunEndHook hook);

}  // namespace io

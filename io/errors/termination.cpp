// The exit-time actions and the process exit.
#include "io/errors/termination.h"

#include "platform/platform.h"

namespace io {

namespace {

ExitActions actions;
// Stays true once the actions have run, so a later endRun exits without running them again; only
// resetTermination clears it.
bool actionsRunning = false;
RunEndHook runEndHook = nullptr;

}  // namespace

void setExitActions(const ExitActions& given) { actions = given; }

bool exitActionsRunning() { return actionsRunning; }

void endRun(int status) {
    if (!actionsRunning) {
        actionsRunning = true;
        // Null steps are skipped. A step that returns false skips the rest, but release still
        // runs, and the exit uses whatever status the steps left.
        for (auto step : actions.steps) {
            if (step != nullptr && !step(status)) break;
        }
        if (actions.release != nullptr) actions.release();
    }
    if (runEndHook != nullptr) runEndHook(status);
    platform::exitProcess(status);
}

void resetTermination() { actionsRunning = false; }

void setRunEndHook(RunEndHook hook) { runEndHook = hook; }

}  // namespace io

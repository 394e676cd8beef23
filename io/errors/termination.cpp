// The exit-time actions and the process exit.
#include "io/errors/termination.h"

#include "platform/platform.h"

namespace io {

namespace {

ExitActions actions;
bool actionsRunning = false;

}  // namespace

void setExitActions(const ExitActions& given) { actions = given; }

bool exitActionsRunning() { return actionsRunning; }

void endRun(int status) {
    if (!actionsRunning) {
        actionsRunning = true;
        for (auto step : actions.steps) {
            if (step != nullptr && !step(status)) break;
        }
        if (actions.release != nullptr) actions.release();
    }
    platform::exitProcess(status);
}

void resetTermination() { actionsRunning = false; }

}  // namespace io

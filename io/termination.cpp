// STOP, the exit-time actions and the process exit.
#include "io/termination.h"

#include "io/console/console_writer.h"
#include "io/run_time_error.h"
#include "io/units.h"
#include "platform/platform.h"

namespace io {

namespace {
bool actionsRunning = false;

// The console's last line end completes the last record written there (the
// totals line): when it cannot be written, the record is lost, which is
// reported as the WRITE's error and turns a normal end into a failed one.
void endConsoleLine(int& status) {
    try {
        closeConsoleLine();
    } catch (const IoCondition& condition) {
        reportRunTimeError(condition.number, 'F', StatementKind::Write, "CON", errorMessage(condition.number));
        if (status == 0) status = 1;
    }
}

}  // namespace

bool exitActionsRunning() { return actionsRunning; }

void endRun(int status) {
    if (!actionsRunning) {
        actionsRunning = true;
        try {
            closeAllUnits();
            endConsoleLine(status);
        } catch (const IoCondition& condition) {
            // Reported as the CLOSE it happened in; the remaining actions are
            // skipped and the process ends with the status it was already
            // ending with.
            reportRunTimeError(condition.number, 'F', StatementKind::Close, fileNameBuffer(),
                               errorMessage(condition.number));
        }
        releaseUnits();
    }
    platform::exitProcess(status);
}

void writeStopMessage(std::optional<std::string_view> message) {
    endOpenLine();
    if (message) {
        writeRawText(*message);
        writeRawText("\r\n");
    } else {
        writeRawText("Stop - Program terminated.\r\n");
    }
}

void stopProgram(std::optional<std::string_view> message) {
    writeStopMessage(message);
    endRun(0);
}

void resetTermination() { actionsRunning = false; }

}  // namespace io

// STOP: its message on standard output, then the end of the run.
#include "io/console/stop.h"

#include "io/console/console_writer.h"
#include "io/errors/termination.h"

namespace io {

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

}  // namespace io

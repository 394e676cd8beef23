// Start-up of the record input/output layer: every part starts afresh and
// the exit-time actions are handed to the end of the run.
#include "io/initialize.h"

#include "io/console/console_writer.h"
#include "io/errors/termination.h"
#include "io/format/formatted_transfer.h"
#include "io/number/kernels/kernels.h"
#include "io/statement.h"
#include "io/units/units.h"

namespace io {

void initializeIo() {
    resetTermination();
    chooseKernels();
    setExitActions({.steps = {closeUnitsAtExit, endConsoleLineAtExit}, .release = releaseUnits});
    resetStatements();
    resetConsoleWriter();
    resetTransfer();
    initializeUnits();
}

}  // namespace io

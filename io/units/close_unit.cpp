// CLOSE, and the closing of every unit at the end of the run.

#include "io/characters.h"
#include "io/console/console_writer.h"
#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "io/units/device_names.h"
#include "io/units/unit_table.h"
#include "io/units/units.h"
#include "platform/platform.h"

namespace io {

namespace {

// Deletes the unit's file; a device name is never deleted.
void deleteFile(const Unit& unit) {
    // The name is tested as a device first, so a device-named unit is never removed; the file is
    // removed only otherwise.
    std::string name = unit.name;
    if (recognizeDevice(name)) return;
    // Only an access-denied failure is raised; any other failure to remove the file (a missing
    // file, say) passes without a report.
    if (platform::removeFile(unit.name) == platform::Failure::AccessDenied) {
        raiseRunTimeError(err::DeleteRefused);
    }
}

// A slot index of 0 means the number holds no slot, so nothing happens; otherwise the Unit is
// destroyed and the slot marked free for firstFreeSlot to reuse.
void freeSlotOf(std::int32_t number) {
    if (const int s = slotOfUnit(number)) {
        UnitSlot& slot = unitSlot(s);
        slot.unit.reset();
        slot.number = kFreeSlot;
    }
}

}  // namespace

void closeConnection(std::int32_t number, std::optional<CloseDisposition> disposition) {
    Unit* unit = findUnit(number, directionOfNumber(number));
    // An unconnected number is not an error: CLOSE of any number, or a second CLOSE of the same
    // unit, returns with no effect.
    if (!unit) return;
    // A STATUS given to CLOSE overrides the disposition the unit was opened with.
    const CloseDisposition how = disposition.value_or(unit->defaultClose);
    // A console unit with output pending ends its open console line before the connection goes.
    if (unit->outputPending) {
        if (unit->kind == RecordKind::Console) closeConsoleLine();
        unit->outputPending = false;
    }
    if (opensOwnHandle(*unit)) {
        // Handles below 3 are not closed, only forgotten by the unit.
        if (unit->handle >= 3) platform::closeFile(unit->handle);
        unit->handle = kClosedHandle;
        // KEEP of a scratch unit is raised only after its handle has been closed.
        if (how == CloseDisposition::Keep && unit->deleteOnClose) raiseRunTimeError(err::KeepScratch);
        if (how == CloseDisposition::Delete) deleteFile(*unit);
    }
    freeSlotOf(number);
}

// Any STATUS other than KEEP or DELETE raises BadStatus before anything is closed.
void closeUnitStatement(std::int32_t unit, std::optional<std::string_view> status) {
    std::optional<CloseDisposition> disposition;
    if (status) {
        if (keywordMatch(*status, "KEEP")) {
            disposition = CloseDisposition::Keep;
        } else if (keywordMatch(*status, "DELETE")) {
            disposition = CloseDisposition::Delete;
        } else {
            raiseRunTimeError(err::BadStatus);
        }
    }
    closeConnection(unit, disposition);
}

void closeAllUnits() {
    // Every numbered slot is visited; scratch units are deleted and all others kept, whatever
    // disposition they were opened with.
    for (int s = kFirstNumberedSlot; s <= kLastNumberedSlot; ++s) {
        const UnitSlot& slot = unitSlot(s);
        if (!slot.unit) continue;
        // Set before each close so that an error report names the unit being closed.
        fileNameBuffer() = slot.unit->name;  // the name an error report shows
        closeConnection(slot.number,
                        slot.unit->deleteOnClose ? CloseDisposition::Delete : CloseDisposition::Keep);
    }
}

bool closeUnitsAtExit(int&) {
    // errorOfAction runs closeAllUnits and gives 0 when no error was met; a failure is reported as
    // a fatal CLOSE error with the name left in the buffer.
    const std::int32_t number = errorOfAction(StatementKind::Close, closeAllUnits);
    if (number == 0) return true;
    reportRunTimeError(number, 'F', StatementKind::Close, fileNameBuffer(), errorMessage(number));
    return false;
}

}  // namespace io

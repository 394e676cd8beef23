// Connecting a unit number to the file, device or console that the name in
// the file-name buffer stands for.
#include <algorithm>
#include <new>
#include <span>

#include "io/console/console_writer.h"
#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "io/records/record_reader.h"
#include "io/units/device_names.h"
#include "io/units/unit_table.h"
#include "platform/platform.h"

namespace io {

namespace {

bool sameFile(const Unit& unit, const std::string& name) {
    // A unit on a handle below 3 never counts as the named file; otherwise both identities must be
    // found and equal, and a failed lookup gives false.
    if (unit.handle < 3) return false;
    platform::FileIdentity named;
    platform::FileIdentity open;
    return platform::identityOfName(name, named) && platform::identityOfHandle(unit.handle, open) &&
           named == open;
}

// A file or device may be connected to one unit number at a time ("NUL" to many).
void refuseSecondConnection(std::int32_t number, const std::string& name, bool device) {
    platform::FileIdentity named;
    // Only the device NUL is exempt; a file name whose identity cannot be found (one that does not
    // exist yet, say) cannot be open on another unit, so the check is skipped.
    if (device ? equalIgnoringCase(name, "NUL") : !platform::identityOfName(name, named)) return;
    for (int s = kFirstNumberedSlot; s <= kLastNumberedSlot; ++s) {
        const UnitSlot& slot = unitSlot(s);
        // The unit's own number is skipped, so reopening it is left to connectUnit.
        if (!slot.unit || slot.number == number) continue;
        const bool same = device ? equalIgnoringCase(slot.unit->name, name) : sameFile(*slot.unit, name);
        if (same) raiseRunTimeError(err::AlreadyConnected);
    }
}

// OPEN of a connected unit on the same file changes only its edit settings.
void changeEditSettings(Unit& unit, const OpenSpec& settings) {
    // A kind mismatch raises before any setting is changed.
    if (unit.kind != settings.kind) raiseRunTimeError(err::ReopenKind);
    unit.blankAsZero = settings.blankAsZero;
    unit.delim = settings.delim;
    unit.pad = settings.pad;
    const bool console = unit.kind == RecordKind::Internal || unit.kind == RecordKind::Console;
    // Only internal and console units can get FirstCharacter, and do unless LIST is asked; an
    // absent CARRIAGECONTROL compares unequal to List, so it gives FirstCharacter.
    unit.carriage = console && settings.carriage != CarriageControl::List ? CarriageControl::FirstCharacter
                                                                      : CarriageControl::List;
    // Handles 0 and 1 belong to the console, so the console writer is switched to the unit's new
    // carriage control.
    if (unit.kind == RecordKind::Console && unit.handle >= 0 && unit.handle <= 1) {
        setConsoleCarriageControl(unit.carriage);
    }
}

std::int32_t errorOfFailure(platform::Failure failure) {
    switch (failure) {
    case platform::Failure::NotFound: return err::FileNotFound;
    case platform::Failure::AccessDenied: return err::AccessRefused;
    case platform::Failure::Exists: return err::FileExists;
    case platform::Failure::TooManyFiles: return err::TooManyOpenFiles;
    // Any failure not listed becomes InvalidName.
    default: return err::InvalidName;
    }
}

platform::OpenAccess accessOf(Action action) {
    switch (action) {
    case Action::Read: return platform::OpenAccess::Read;
    case Action::Write: return platform::OpenAccess::Write;
    case Action::ReadWrite: break;
    }
    return platform::OpenAccess::ReadWrite;
}

// Opens the file by STATUS; without ACTION a refused read-write open is
// tried again for reading, then for writing, and a named pipe is opened for
// reading only (a reader that is also a writer of its own pipe would never
// see the pipe's end). Sets the handle and action of the unit, and returns
// whether the file was created.
bool openThroughSystem(Unit& unit, const std::string& systemName, const OpenSpec& settings) {
    // NewOnly is kept for NEW, SCRATCH and REPLACE, and for UNKNOWN when the file is missing; the
    // function's result is true exactly in these cases.
    platform::Creation creation = platform::Creation::NewOnly;
    switch (settings.status) {
    case OpenStatus::Old: creation = platform::Creation::ExistingOnly; break;
    case OpenStatus::New: break;
    case OpenStatus::Scratch: unit.deleteOnClose = true; break;
    // The removal result is ignored, so REPLACE of a missing file simply creates it.
    case OpenStatus::Replace: platform::removeFile(systemName); break;
    case OpenStatus::Unknown:
        if (platform::fileExists(systemName)) creation = platform::Creation::ExistingOnly;
        break;
    }
    constexpr Action kTries[] = {Action::ReadWrite, Action::Read, Action::Write};
    std::span<const Action> tries = kTries;
    // A named pipe opened without ACTION gets one try, the read-only entry.
    if (!settings.action && platform::isNamedPipe(systemName)) tries = tries.subspan(1, 1);
    platform::OpenResult result;
    for (const Action action : tries) {
        // With ACTION given each try uses it, and the break below stops after the first failure.
        const Action tried = settings.action.value_or(action);
        result = platform::openFile(systemName, accessOf(tried), creation);
        if (result.failure == platform::Failure::None) {
            unit.handle = result.handle;
            unit.action = tried;
            return creation == platform::Creation::NewOnly;
        }
        if (settings.action) break;
    }
    // result holds the failure of the last try made.
    raiseRunTimeError(errorOfFailure(result.failure), placeOfReason(platform::lastFailureReason()));
}

void giveBuffer(Unit& unit, std::int32_t size) {
    try {
        allocateBuffer(unit, size);
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes the run-time error NoMemory.
        raiseRunTimeError(err::NoMemory);
    }
}

// Appending: output continues after the last byte of the file, and the
// last buffer-full is loaded as if it had just been read.
void positionAtEnd(Unit& unit) {
    const std::int64_t size = platform::fileSize(unit.handle);
    // A file whose size cannot be found is left unpositioned.
    if (size < 0) return;
    RecordBuffer& r = unit.record;
    if (unit.action != Action::Write && size > 0) {
        // Example: a 10000-byte file and a 4096-byte buffer load bytes 5904 to 9999, giving
        // lastIndex 4095 and nextIndex 4096; a write-only unit loads nothing.
        const std::int64_t count = std::min<std::int64_t>(size, r.size);
        const std::int64_t got =
            platform::readBytesAt(unit.handle, r.data.get(), static_cast<std::size_t>(count), size - count);
        if (got > 0) {
            r.lastIndex = static_cast<std::int32_t>(got - 1);
            r.nextIndex = static_cast<std::int32_t>(got);
            r.endsWithLineFeed = r.data[r.lastIndex] == kLineFeed;
        }
    }
    // The file position is the end, past the loaded bytes.
    r.filePosition = size;
    platform::seekTo(unit.handle, size);
}

int firstFreeSlot() {
    for (int s = kFirstNumberedSlot; s <= kLastNumberedSlot; ++s) {
        if (!unitSlot(s).unit) return s;
    }
    // 0 means no slot is free, the same convention slotOfUnit follows.
    return 0;
}

// Gives the new unit its handle and buffer; a device of code 0 or more is
// that standard handle.
void giveHandleAndBuffer(Unit& unit, const OpenSpec& settings, std::optional<int> device) {
    // A standard handle is used as is, never opened or created; only a console-kind unit on
    // kConsoleDevice is console-routed.
    if (device && *device >= 0) {
        unit.handle = *device;
        unit.action = settings.action.value_or(Action::ReadWrite);
        unit.consoleRouted = *device == kConsoleDevice && unit.kind == RecordKind::Console;
        unit.seekable = platform::isSeekable(unit.handle);
        giveBuffer(unit, kDeviceBufferSize);
        return;
    }
    const std::string systemName = device ? systemDeviceName(*device, unit.name) : unit.name;
    const bool created = openThroughSystem(unit, systemName, settings);
    // A file that was just created starts with output pending.
    unit.outputPending = created;
    unit.seekable = platform::isSeekable(unit.handle);
    std::int32_t size = settings.blockSize;
    if (device) size = kDeviceBufferSize;
    // Example: no block size on a seekable file gives kLargeFileBufferSize; a device always gets
    // kDeviceBufferSize.
    if (size <= 0) size = unit.seekable ? kLargeFileBufferSize : kSmallFileBufferSize;
    giveBuffer(unit, size);
    // Comes after the buffer is allocated, because positionAtEnd loads the file's tail into it.
    if (settings.append) positionAtEnd(unit);
}

}  // namespace

Unit& connectUnit(std::int32_t number, const OpenSpec& given) {
    OpenSpec settings = given;
    std::string& name = fileNameBuffer();
    // USER is rewritten in the shared buffer, so the unit and any report see CON.
    if (equalIgnoringCase(name, "USER")) name = "CON";
    std::optional<int> device = recognizeDevice(name);
    if (device) {
        // On a device, formatted sequential becomes console access, binary sequential is kept and
        // any other kind raises DeviceAccess; STATUS is forced to OLD so nothing is created.
        if (settings.kind == RecordKind::FormattedSequential) {
            settings.kind = RecordKind::Console;
        } else if (settings.kind != RecordKind::BinarySequential) {
            raiseRunTimeError(err::DeviceAccess);
        }
        settings.status = OpenStatus::Old;
        if (*device == kUserConsole) device = kConsoleDevice;
    }
    // Runs before the unit's own connection is looked at, so a file held by another number is
    // refused first.
    refuseSecondConnection(number, name, device.has_value());

    if (Unit* existing = findUnit(number, directionOfNumber(number))) {
        const bool same = device ? equalIgnoringCase(existing->name, name) : sameFile(*existing, name);
        // Reopening the same file changes only edit settings and ignores the other specifiers; a
        // different file first closes the old connection with its own default disposition.
        if (same) {
            changeEditSettings(*existing, settings);
            return *existing;
        }
        closeConnection(number, std::nullopt);
    }

    auto unit = std::make_unique<Unit>();
    unit->name = name;
    unit->kind = settings.kind;
    unit->defaultClose = settings.defaultClose;
    try {
        giveHandleAndBuffer(*unit, settings, device);
    } catch (...) {
        discardUnit(unit);
        throw;
    }
    unit->share = settings.share;
    unit->recordLength = settings.recordLength;
    unit->blankAsZero = settings.blankAsZero;
    unit->delim = settings.delim;
    unit->pad = settings.pad;
    unit->position = settings.position;
    const bool console = unit->kind == RecordKind::Internal || unit->kind == RecordKind::Console;
    unit->carriage = settings.carriage.value_or(console ? CarriageControl::FirstCharacter : CarriageControl::List);

    // The slot is sought only after the file is open; with none free, a scratch file just created
    // is removed before NoFreeSlot is raised.
    const int s = firstFreeSlot();
    if (s == 0) {
        if (unit->deleteOnClose) platform::removeFile(unit->name);
        discardUnit(unit);
        raiseRunTimeError(err::NoFreeSlot);
    }
    // The number is set before the unit moves in, and the returned reference is the slot's own
    // Unit.
    unitSlot(s).number = number;
    unitSlot(s).unit = std::move(unit);
    return *unitSlot(s).unit;
}

}  // namespace io

// OPEN: the specifiers, their defaults and the name of the file; and the
// connection made on the spot for a READ or WRITE of an unconnected unit.
#include <string>

#include "io/characters.h"
#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "io/units/unit_table.h"
#include "io/units/units.h"
#include "platform/platform.h"

namespace io {

namespace {

enum class Access : std::uint8_t { Sequential, Direct, Append };
enum class Form : std::uint8_t { Formatted, Unformatted, Binary };

// Keywords in matching order; the index of the one matched is the value.
constexpr std::string_view kStatusWords[] = {"OLD", "NEW", "SCRATCH", "REPLACE", "UNKNOWN"};
// Each table's order matches the enum its index is cast to, so the position of a keyword is the
// enum value; the status table follows OpenStatus the same way.
constexpr std::string_view kPositionWords[] = {"ASIS", "REWIND", "APPEND"};
constexpr std::string_view kAccessWords[] = {"SEQUENTIAL", "DIRECT", "APPEND"};
constexpr std::string_view kFormWords[] = {"FORMATTED", "UNFORMATTED", "BINARY"};
constexpr std::string_view kBlankWords[] = {"NULL", "ZERO"};
constexpr std::string_view kActionWords[] = {"READWRITE", "READ", "WRITE"};
// ACTION keywords are not in Action's numeric order (Read is 1), so the matched index goes through
// this table; kAccessModes does the same for the access mode.
constexpr Action kActions[] = {Action::ReadWrite, Action::Read, Action::Write};
constexpr std::string_view kDelimWords[] = {"NONE", "APOSTROPHE", "QUOTE"};
constexpr std::string_view kPadWords[] = {"YES", "NO"};
constexpr std::string_view kCarriageWords[] = {"FORTRAN", "LIST"};
constexpr std::string_view kAccessModeWords[] = {"READ", "READWRITE", "WRITE"};
constexpr Action kAccessModes[] = {Action::Read, Action::ReadWrite, Action::Write};
constexpr std::string_view kShareWords[] = {"DENYNONE", "COMPAT", "DENYRD", "DENYWR", "DENYRW"};

constexpr std::int32_t kFormattedRecordLength = 1024;
constexpr std::int32_t kUnformattedRecordLength = 65536;
constexpr std::int64_t kBlockUnit = 512;
// The largest multiple of 512 that fits in a signed 32-bit value: 2147483648 - 512.
constexpr std::int64_t kLargestBlock = 2147483136;

// The index of the keyword a given specifier matches, the fallback when it
// is absent; a text that matches none is the error given.
template <std::size_t N>
int choose(const std::optional<std::string_view>& text, const std::string_view (&keywords)[N], int fallback,
           std::int32_t error) {
    // An absent specifier takes the fallback unchecked, so a fallback need not be a valid index
    // for any keyword.
    if (!text) return fallback;
    for (std::size_t i = 0; i < N; ++i) {
        if (keywordMatch(*text, keywords[i])) return static_cast<int>(i);
    }
    raiseRunTimeError(error);
}

// A RECL that is given is used as is, zero included; without one, direct access is an error and
// the default is 1024 for formatted, 65536 for unformatted and binary.
std::int32_t recordLengthOf(const std::optional<std::int32_t>& recl, Access access, Form form) {
    if (recl) {
        if (*recl < 0) raiseRunTimeError(err::NegativeRecl);
        return *recl;
    }
    if (access == Access::Direct) raiseRunTimeError(err::MissingRecl);
    return form == Form::Formatted ? kFormattedRecordLength : kUnformattedRecordLength;
}

std::int32_t blockSizeOf(const std::optional<std::int32_t>& given) {
    if (!given || *given <= 0) return 0;
    // Rounds up to a multiple of 512 in 64-bit arithmetic: 1000 gives 1024, 512 stays 512, and
    // INT32_MAX rounds to 2147483648 and is clamped to 2147483136.
    const std::int64_t rounded = (*given + kBlockUnit - 1) / kBlockUnit * kBlockUnit;
    return static_cast<std::int32_t>(std::min(rounded, kLargestBlock));
}

// Append access is neither direct nor separate here, so it yields the sequential kind of its form.
RecordKind kindOf(Access access, Form form) {
    const bool direct = access == Access::Direct;
    switch (form) {
    case Form::Formatted: return direct ? RecordKind::FormattedDirect : RecordKind::FormattedSequential;
    case Form::Binary: return direct ? RecordKind::BinaryDirect : RecordKind::BinarySequential;
    case Form::Unformatted: break;
    }
    return direct ? RecordKind::UnformattedDirect : RecordKind::UnformattedSequential;
}

// "ZZ", a letter, and the last five digits of the process number: the first
// letter for which no file of that name exists.
std::string scratchName() {
    // Keeps five digits, zero-padded: process 1234567 gives "34567", process 42 gives "00042", so
    // the first try is "ZZa00042".
    std::string digits = std::to_string(platform::processId() % 100000);
    digits.insert(0, 5 - digits.size(), '0');
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        std::string name = "ZZ" + std::string(1, letter) + digits;
        if (!platform::fileExists(name)) return name;
    }
    raiseRunTimeError(err::NoScratchName);
}

// Puts the record buffer back to its empty state; only handles 3 and up are seeked, so standard
// handles are not repositioned.
void rewind(Unit& unit) {
    unit.endOfFileSeen = false;
    unit.record.nextIndex = 0;
    unit.record.lastIndex = -1;
    unit.record.filePosition = 0;
    unit.record.linesPassed = 0;
    unit.record.endsWithLineFeed = true;
    if (unit.handle >= 3) platform::seekTo(unit.handle, 0);
}

}  // namespace

void openUnitStatement(std::int32_t unit, const OpenSpecifiers& given) {
    OpenSpec settings;
    // Without STATUS the default is UNKNOWN when FILE is given and SCRATCH otherwise.
    auto status = static_cast<OpenStatus>(choose(
        given.status, kStatusWords,
        static_cast<int>(given.file ? OpenStatus::Unknown : OpenStatus::Scratch), err::BadStatus));
    settings.position = static_cast<Position>(choose(given.position, kPositionWords, 0, err::BadPosition));
    auto access = static_cast<Access>(choose(given.access, kAccessWords, 0, err::BadAccess));
    // POSITION='APPEND' forces append access whatever ACCESS said, and this happens before the
    // form default and RECL check below depend on access.
    if (settings.position == Position::Append) access = Access::Append;
    const int formFallback = static_cast<int>(access == Access::Direct ? Form::Unformatted : Form::Formatted);
    const auto form = static_cast<Form>(choose(given.form, kFormWords, formFallback, err::BadForm));
    settings.recordLength = recordLengthOf(given.recl, access, form);
    settings.blankAsZero = choose(given.blank, kBlankWords, 0, err::BadBlank) == 1;
    // Left unset when absent, so the optional stays empty; an access mode given at the same time
    // overrides ACTION.
    if (given.action) settings.action = kActions[choose(given.action, kActionWords, 0, err::BadAction)];
    if (given.delim && form == Form::Unformatted) raiseRunTimeError(err::DelimUnformatted);
    settings.delim = static_cast<Delim>(choose(given.delim, kDelimWords, 0, err::BadDelim));
    if (given.pad && form == Form::Unformatted) raiseRunTimeError(err::PadUnformatted);
    // PAD='YES' is index 0, and an absent PAD falls back to 0, so padding is on by default.
    settings.pad = choose(given.pad, kPadWords, 0, err::BadPad) == 0;
    if (given.carriageControl) {
        settings.carriage =
            static_cast<CarriageControl>(choose(given.carriageControl, kCarriageWords, 0, err::BadCarriageControl));
    }
    if (given.accessMode) {
        settings.action = kAccessModes[choose(given.accessMode, kAccessModeWords, 0, err::BadAccessMode)];
    }
    settings.share = static_cast<Share>(choose(given.share, kShareWords, 0, err::BadShare));
    if (given.windowFocus) raiseRunTimeError(err::WindowFocus);
    if (given.windowTitle) raiseRunTimeError(err::WindowTitle);
    settings.blockSize = blockSizeOf(given.blockSize);

    std::string& name = fileNameBuffer();
    if (given.file) {
        // The FILE text is cut at its first NUL and trimmed; a blank result makes acquireFileName
        // refill the same buffer from the command line or the console.
        const std::string_view text = given.file->substr(0, given.file->find('\0'));
        name = std::string(trimBlanks(text));
        if (name.empty()) acquireFileName(unit);
        // FILE with an explicit SCRATCH status is rejected only after any prompt for a blank name
        // has run.
        if (status == OpenStatus::Scratch) raiseRunTimeError(err::FileWithScratch);
    } else {
        // Without FILE, a unit already connected keeps its name; otherwise a fresh "ZZ" name is
        // made, and either way the status becomes SCRATCH, so the file is deleted on close.
        const Unit* connected = findUnit(unit, directionOfNumber(unit));
        name = connected ? connected->name : scratchName();
        status = OpenStatus::Scratch;
    }
    settings.status = status;
    settings.defaultClose = status == OpenStatus::Scratch ? CloseDisposition::Delete : CloseDisposition::Keep;
    settings.append = access == Access::Append;
    settings.kind = kindOf(access, form);
    // Formatted direct records get two extra bytes for CR LF: RECL=80 becomes 82.
    if (settings.kind == RecordKind::FormattedDirect) settings.recordLength += 2;  // room for CR LF

    // connectUnit takes the name from the file-name buffer, so the buffer must be filled before
    // this call.
    Unit& connected = connectUnit(unit, settings);
    // Rewinding after the connection resets whatever position the open left.
    if (settings.position == Position::Rewind) rewind(connected);
}

Unit& openImplicitly(std::int32_t unit, RecordKind kind, std::string_view status) {
    fileNameBuffer().clear();
    acquireFileName(unit);
    OpenSpec settings;
    settings.kind = kind;
    // Only the status "OLD" marks a read; it must name an existing file, while a write uses
    // UNKNOWN.
    const bool reading = status == "OLD";
    settings.status = reading ? OpenStatus::Old : OpenStatus::Unknown;
    settings.recordLength = isFormattedKind(kind) ? kFormattedRecordLength : kUnformattedRecordLength;
    connectUnit(unit, settings);
    // The connected unit is looked up again by direction, since a console-routed unit resolves to
    // the console record rather than its own.
    return *findUnit(unit, reading ? Direction::Reading : Direction::Writing);
}

}  // namespace io

// Raising conditions and writing the one-line report of an uncaught error.
#include "io/errors/run_time_error.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "io/errors/error_numbers.h"
#include "io/errors/termination.h"
#include "platform/platform.h"

namespace io {

namespace {

struct Fragment {
    std::string_view text;
    bool showsUnit;
};

Fragment fragmentOf(StatementKind kind) {
    switch (kind) {
    case StatementKind::None: return {": (", true};
    case StatementKind::Close: return {": CLOSE(", true};
    case StatementKind::Write: return {": WRITE(", true};
    case StatementKind::Endfile: return {": ENDFILE(", true};
    case StatementKind::Inquire: return {": INQUIRE(", true};
    case StatementKind::Locking: return {": LOCKING(", true};
    case StatementKind::Open: return {": OPEN(", true};
    case StatementKind::Read: return {": READ(", true};
    case StatementKind::Rewind: return {": REWIND(", true};
    case StatementKind::Backspace: return {": BACKSPACE(", true};
    case StatementKind::Eof: return {": EOF(", true};
    case StatementKind::DebugCheck: return {": $DEBUG\r\n- ", false};
    case StatementKind::Allocate: return {": ALLOCATE\r\n- ", false};
    case StatementKind::Deallocate: return {": DEALLOCATE\r\n- ", false};
    case StatementKind::BeginThread: return {": BEGINTHREAD\r\n- ", false};
    case StatementKind::Math: return {": MATH\r\n- ", false};
    case StatementKind::NoStatement: return {"\r\n- ", false};
    }
    return {"\r\n- ", false};
}

}  // namespace

void raiseRunTimeError(std::int32_t number) { throw IoCondition{number, false, {}}; }

void raiseRunTimeError(std::int32_t number, FaultPlace place) {
    throw IoCondition{number, false, std::move(place)};
}

void raiseEndOfFile(std::int32_t number) { throw IoCondition{number, true, {}}; }

// Storage that cannot be had (an allocation that fails, or a size beyond what
// a string or vector can hold) is 6700, as a value beyond its limit is. Any
// other failure means the statement could not be carried out: a WRITE's
// record could not be written (6421); a READ's record could not be read into
// its items (6500), and so for OPEN and CLOSE, which only read the system's
// answers.
std::int32_t errorOfException(const std::exception& failure, StatementKind kind) {
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr ||
        dynamic_cast<const std::length_error*>(&failure) != nullptr) {
        return err::NoMemory;
    }
    return kind == StatementKind::Write ? err::OutputRefused : err::ReadFailed;
}

std::string formatReport(std::int32_t number, char classLetter, StatementKind kind,
                         std::string_view unitName, std::string_view message) {
    char digits[5] = {};
    std::int32_t n = number < 0 ? 0 : number % 10000;
    for (int i = 3; i >= 0; --i, n /= 10) digits[i] = static_cast<char>('0' + n % 10);

    Fragment fragment = fragmentOf(kind);
    std::string report = "\r\nrun-time error ";
    report += classLetter;
    report.append(digits, 4);
    report += fragment.text;
    if (fragment.showsUnit) {
        report += unitName;
        report += message.empty() ? ")\r\n" : ")\r\n- ";
    }
    report += message;
    report += "\r\n";
    return report;
}

void reportRunTimeError(std::int32_t number, char classLetter, StatementKind kind,
                        std::string_view unitName, std::string_view message) {
    std::string report = formatReport(number, classLetter, kind, unitName, message);
    platform::writeBytes(2, report.data(), report.size());
    if (!exitActionsRunning()) endRun(1);
}

}  // namespace io

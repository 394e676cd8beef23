#include "general/head_i.h"

#include <string>

#include "general/text_compare.h"
#include "io/console/stop.h"
#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "io/errors/termination.h"
#include "io/statement.h"
#include "platform/platform.h"

namespace general {

namespace {

constexpr std::string_view kLineFormat = "(a)";
constexpr std::string_view kMissingHeader = "Fout in invoerbestand: kop ontbreekt of lege file";

// One header READ with IOSTAT=: the first nonzero outcome of its three calls.
io::IoOutcome readHeaderMark(std::int32_t unit, char (&mark)[2]) {
    io::IoOutcome outcome = io::beginRead(unit, kLineFormat, std::nullopt, nullptr, io::catchAll);
    if (outcome == 0) outcome = io::readItem(io::ItemKind::Character, mark, 2);
    if (outcome == 0) outcome = io::endRead();
    return outcome;
}

}  // namespace

bool readPastHeader(const std::int32_t& unit, char* text) {
    char mark[2] = {' ', ' '};
    for (;;) {
        io::IoOutcome outcome = readHeaderMark(unit, mark);
        if (outcome < 0) return false;  // the file ended before its header did
        if (outcome == io::err::ReadFailed) {
            // The file cannot be read at all: reading on would never end.
            io::reportStatementError(outcome, io::StatementKind::Read, unit);
        }
        if (textCompare(std::string_view(mark, 2), "==") == 0) break;
    }
    io::beginRead(unit, kLineFormat, std::nullopt, nullptr, io::catchNone);
    io::readItem(io::ItemKind::Character, text, kHeaderLineLength);
    io::endRead();
    return true;
}

void HEAD_I(const std::int32_t& unit, char* text) {
    if (readPastHeader(unit, text)) return;
    // The run failed, so the message is followed by exit status 1, not the
    // 0 of STOP. Standard output keeps the message alone. The line that says
    // which file it is goes to standard error when a person reads it there:
    // a script that keeps standard error finds it empty, as it always was.
    io::writeStopMessage(kMissingHeader);
    if (platform::standardHandleType(2) == platform::HandleType::CharacterDevice) {
        const std::string line = "ketlap: " + io::nameOfUnit(unit) + ": " + std::string(kNoHeaderEnd) + "\r\n";
        platform::writeBytes(2, line.data(), line.size());
    }
    io::endRun(1);
}

}  // namespace general

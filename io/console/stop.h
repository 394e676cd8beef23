// STOP: its message on standard output, then the end of the run.
#pragma once

#include <optional>
#include <string_view>

namespace io {

// STOP, with or without a message; exit status 0.
[[noreturn]] void stopProgram(std::optional<std::string_view> message);

// What STOP writes: an open console line ended, then the message (or the
// standard one) and a line end.
void writeStopMessage(std::optional<std::string_view> message);

}  // namespace io

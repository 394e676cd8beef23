// The header skipper: reads past a file's free-text header.
#pragma once

#include <cstdint>
#include <string_view>

namespace general {

// Reads the unit's lines up to and including the first one that begins
// "==", then the next line into the first 60 characters of `text` (the rest
// of the caller's buffer is left as it was). A file without such a line
// stops the program with a message, and, on a terminal, a line on standard
// error that names the file.
void HEAD_I(const std::int32_t& unit, char* text);

// HEAD_I without its stop: false, with nothing read into `text`, when the
// file ends before a line that begins "==".
bool readPastHeader(const std::int32_t& unit, char* text);

// What is wrong with a file without a header end, after its name.
inline constexpr std::string_view kNoHeaderEnd = "no line beginning \"==\" ends its header";

inline constexpr int kHeaderLineLength = 60;

}  // namespace general

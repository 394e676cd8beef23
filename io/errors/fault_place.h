// Where a run-time error was met, and how its report says so.
//
// The message of an error names what went wrong; its place tells where:
// the line of the file and the columns of the field, the text read there,
// the format text and the position of a fault in it, or the system's own
// words for a failed OPEN or read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace io {

struct FaultPlace {
    std::int64_t line = 0;         // line of the file, from 1 (header lines count); 0: not known
    bool afterLine = false;        // met after `line`, at the end of the file
    std::int64_t firstColumn = 0;  // the field's columns, from 1; 0: none
    std::int64_t lastColumn = 0;
    bool hasText = false;          // `text` holds the text read, or the format text
    std::string text;
    std::int64_t formatPosition = 0;  // from 1: the fault's position in the format text `text`
    std::string reason;               // the system's words, when they tell more than the message
};

// The place of a failure of the system, which tells only its words.
inline FaultPlace placeOfReason(std::string reason) {
    FaultPlace place;
    place.reason = std::move(reason);
    return place;
}

// Texts longer than this are shown cut, with a mark after the closing quote.
inline constexpr std::size_t kShownTextLength = 64;

// `bytes` in double quotes: bytes that cannot be shown, the quote and the
// backslash escaped as in C; beyond kShownTextLength bytes cut, followed by "...".
std::string quotedText(std::string_view bytes);

// `bytes` without the blanks before and after it.
std::string_view withoutBlanks(std::string_view bytes);

// The message followed by what the place tells, as a report shows it:
//   invalid real value "1O.25" in line 73515, columns 189-198
//   format: number missing at position 11 of "(I8,19F10.)"
//   access to file refused: permission denied
//   end of file encountered after line 3
std::string describeFault(std::string_view message, const FaultPlace& place);

}  // namespace io

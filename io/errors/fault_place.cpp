// The words a report adds to an error's message to say where it was met.
#include "io/errors/fault_place.h"

namespace io {

namespace {

// Upper-case digits for the \xHH escapes; the index is one nibble, from 0 to 15.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The quote, the backslash, tab, CR and LF get C escapes. Other bytes from 0x20 to 0x7E stay as
// they are. Every other byte becomes \x and two upper-case hex digits, so byte 0xE9 is written as
// "\xE9".
void appendEscaped(std::string& out, unsigned char c) {
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    default: break;
    }
    if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
        return;
    }
    out += "\\x";
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 0xF];
}

void appendNumber(std::string& out, std::int64_t n) { out += std::to_string(n); }

}  // namespace

// The cut is decided on the full length, but only the first 64 bytes are escaped. Because escapes
// widen, the quoted form can be longer than 64 characters. For example, 70 bytes give 64 shown
// bytes, the closing quote, then "...".
std::string quotedText(std::string_view bytes) {
    const bool cut = bytes.size() > kShownTextLength;
    std::string out = "\"";
    for (const char c : bytes.substr(0, kShownTextLength)) appendEscaped(out, static_cast<unsigned char>(c));
    out += '"';
    if (cut) out += "...";
    return out;
}

// Only ' ' is removed, not tabs. Input that is empty or all blanks gives an empty view. For
// example, "  12 " gives first 2 and last 3, so the length is 3 - 2 + 1 = 2, which is "12".
std::string_view withoutBlanks(std::string_view bytes) {
    const std::size_t first = bytes.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return bytes.substr(first, bytes.find_last_not_of(' ') - first + 1);
}

// The parts are added in a fixed order: text, line, columns, reason. A format position wins over
// hasText, so format text is never shown twice.
std::string describeFault(std::string_view message, const FaultPlace& place) {
    std::string out(message);
    if (place.formatPosition > 0) {
        out += " at position ";
        appendNumber(out, place.formatPosition);
        out += " of ";
        out += quotedText(place.text);
    } else if (place.hasText) {
        out += ' ';
        out += quotedText(place.text);
    }
    if (place.line > 0) {
        out += place.afterLine ? " after line " : " in line ";
        appendNumber(out, place.line);
    }
    if (place.firstColumn > 0) {
        out += place.line > 0 ? ", " : " in ";
        if (place.lastColumn > place.firstColumn) {
            out += "columns ";
            appendNumber(out, place.firstColumn);
            out += '-';
            appendNumber(out, place.lastColumn);
        } else {
            out += "column ";
            appendNumber(out, place.firstColumn);
        }
    }
    if (!place.reason.empty()) {
        out += ": ";
        out += place.reason;
    }
    return out;
}

}  // namespace io

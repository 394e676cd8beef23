// The characters that the record layer and the editors give a meaning to.
#pragma once

#include <string_view>

namespace io {

inline constexpr unsigned char kLineFeed = 10;
inline constexpr unsigned char kCarriageReturn = 13;
inline constexpr unsigned char kCtrlZ = 26;  // the end of typed input

// The blanks of a numeric field: every scanner and editor of fields takes
// these and no others.
inline constexpr unsigned char kBlankSpace = ' ';
inline constexpr unsigned char kBlankTab = '\t';

// A record ends at CR or LF.
inline bool isRecordEnd(int c) { return c == kLineFeed || c == kCarriageReturn; }

// ASCII upper case; every other byte stays as it is.
inline char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The value of a radix digit: 0..9, then letters of either case 10..35; -1
// for a character that is no digit.
inline int radixDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return -1;
}

// A text specifier matches an upper-case keyword when its characters equal
// the keyword's, letters compared without regard to case, and only blanks follow.
inline bool keywordMatch(std::string_view text, std::string_view keyword) {
    if (text.size() < keyword.size()) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        if (upperCase(text[i]) != keyword[i]) return false;
    }
    return text.find_first_not_of(' ', keyword.size()) == std::string_view::npos;
}

}  // namespace io

/*
 * Turns the process's command line into an ArgumentList. argumentsOfProcess splits the system's
 * single command-line text when there is one, and otherwise copies main's argument vector.
 * splitCommandLine takes argument 0 by a simpler rule of its own, then reads blank-separated
 * arguments with quote and backslash handling. Every path ends in finish, which must run after the
 * strings stop changing because the vector points into them.
 */
#include "startup/command_line.h"

#include "platform/platform.h"

namespace startup {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Rebuilds the pointer vector from scratch, one pointer per argument and a null pointer last, so
// calling it again never doubles entries.
void finish(ArgumentList& list) {
    list.vector.clear();
    for (const std::string& a : list.arguments) list.vector.push_back(a.c_str());
    list.vector.push_back(nullptr);
}

// Argument 0: up to the closing quote when it begins with one, else up to
// the first blank or tab; quotes and backslashes are ordinary otherwise.
std::size_t splitProgramName(std::string_view text, std::string& name) {
    std::size_t i = 0;
    if (!text.empty() && text[0] == '"') {
        for (i = 1; i < text.size() && text[i] != '"'; ++i) name += text[i];
        // Skips the closing quote; with none, the name runs to the end of the text. A character
        // right after the closing quote, as b in "a"b, starts argument 1.
        return i < text.size() ? i + 1 : i;
    }
    for (; i < text.size() && !isBlank(text[i]); ++i) name += text[i];
    return i;
}

}  // namespace

ArgumentList splitCommandLine(std::string_view text) { return splitCommandLine(text, platform::isLeadByte); }

ArgumentList splitCommandLine(std::string_view text, LeadByteTest isLeadByte) {
    ArgumentList list;
    list.arguments.emplace_back();
    std::size_t i = splitProgramName(text, list.arguments[0]);
    for (;;) {
        while (i < text.size() && isBlank(text[i])) ++i;
        // Trailing blanks and tabs add no argument, though a quoted empty pair ("") still yields
        // an empty one.
        if (i >= text.size()) break;
        std::string argument;
        bool quoted = false;
        while (i < text.size() && (quoted || !isBlank(text[i]))) {
            if (isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
                argument.append(text.substr(i, 2));
                i += 2;
                continue;
            }
            std::size_t backslashes = 0;
            while (i < text.size() && text[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < text.size() && text[i] == '"') {
                // Before a quote, 2n backslashes give n backslashes and the quote toggles quoting,
                // while 2n+1 give n and a literal quote: a\\\"b (three backslashes) becomes a\"b.
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument += '"';  // an escaped quote
                    ++i;
                    continue;
                }
                if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                    argument += '"';  // a doubled quote inside quotes: one quote, quoting ends
                    ++i;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            // Backslashes not followed by a quote are kept as they are.
            argument.append(backslashes, '\\');
            if (i < text.size() && (quoted || !isBlank(text[i]))) argument += text[i++];
        }
        list.arguments.push_back(std::move(argument));
    }
    finish(list);
    return list;
}

ArgumentList argumentsFromVector(int argc, const char* const* argv) {
    ArgumentList list;
    for (int i = 0; i < argc; ++i) list.arguments.emplace_back(argv[i]);
    if (list.arguments.empty()) list.arguments.push_back(platform::programFileName());
    finish(list);
    return list;
}

ArgumentList argumentsOfProcess(int argc, const char* const* argv) {
    const std::optional<std::string> text = platform::commandLineText();
    if (!text) return argumentsFromVector(argc, argv);
    return splitCommandLine(text->empty() ? platform::programFileName() : *text);
}

}  // namespace startup

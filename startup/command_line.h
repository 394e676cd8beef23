// The argument list that a blank file name takes its names from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace startup {

struct ArgumentList {
    std::vector<std::string> arguments;  // argument 0 is the program
    std::vector<const char*> vector;     // the arguments, then a null pointer
};

// Splits a command-line text by the quoting and backslash rules of the
// program's home platform: argument 0 ends at its closing quote (when it
// begins with one) or at the first blank or tab; later arguments honour
// double quotes and backslashes before them.
// A double-byte character (a lead byte of the system's ANSI code page and
// the byte after it) is copied whole and never acts as a quote, backslash,
// blank or tab.
ArgumentList splitCommandLine(std::string_view text);

// The same with the lead bytes of another code page.
using LeadByteTest = bool (*)(unsigned char);
ArgumentList splitCommandLine(std::string_view text, LeadByteTest isLeadByte);

// The argument vector as the system hands it over, already split. With no
// arguments at all, the program's own file name is argument 0.
ArgumentList argumentsFromVector(int argc, const char* const* argv);

// The process's arguments: its command-line text split as above where the
// system hands over one text (an empty one splits the program's own file
// name), else the vector main received.
ArgumentList argumentsOfProcess(int argc, const char* const* argv);

}  // namespace startup

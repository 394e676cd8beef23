/*
 * Recognizes --help, --version and --check, and strips the option for --check. For the first two
 * it writes the answer text to standard output (handle 1) through the platform layer and turns the
 * write's outcome into the exit status. The version line is joined at compile time from
 * KETLAP_VERSION, which the build must define as a string literal.
 */
#include "startup/options.h"

#include "platform/platform.h"

#ifndef KETLAP_VERSION
#error "KETLAP_VERSION must be defined by the build"
#endif

namespace startup {

namespace {

constexpr std::string_view kVersionText = "ketlap " KETLAP_VERSION "\n";

constexpr std::string_view kHelpText =
    "Usage: ketlap [DATAFILE]\n"
    "       ketlap --check [DATAFILE]\n"
    "       ketlap --help | --version\n"
    "\n"
    "Totals value 19 of every record of DATAFILE per class of the class table\n"
    "kavlot.txt in the working directory, and prints the four totals (class 1,\n"
    "class 2, class 3, classes 0 and 4 together) on one line.\n"
    "\n"
    "Without DATAFILE ketlap asks for its name (\"UNIT 1?\"). CON reads the data\n"
    "from standard input. A data file named --help, --version or --check is\n"
    "given as ./--help, ./--version or ./--check.\n"
    "\n"
    "  --check    check DATAFILE instead of totalling it: list every record\n"
    "             that cannot be read, every record of another length than\n"
    "             its format reads and every class code that adds to no\n"
    "             total, as FILE:LINE:COLUMN: findings, then a summary line;\n"
    "             no totals\n"
    "  --help     print this help and end\n"
    "  --version  print the version and end\n"
    "\n"
    "Exit status: 0 when the totals were printed, 1 after an error report or\n"
    "the message of a missing header; with --check, 0 when nothing failed and\n"
    "1 when anything did.\n"
    "The manual page ketlap(1) and the user guide tell the rest.\n";

}  // namespace

Option optionOf(const ArgumentList& list) {
    // With only argument 0, as when ketlap runs without arguments, there is no option.
    if (list.arguments.size() < 2) return Option::None;
    const std::string& first = list.arguments[1];
    if (first == "--help") return Option::Help;
    if (first == "--version") return Option::Version;
    if (first == "--check") return Option::Check;
    return Option::None;
}

ArgumentList withoutOption(const ArgumentList& list) {
    ArgumentList rest;
    // Drops index 1 whatever it holds, so ketlap --check data.txt becomes ketlap data.txt; a list
    // of one argument is copied unchanged.
    for (std::size_t i = 0; i < list.arguments.size(); ++i) {
        if (i != 1) rest.arguments.push_back(list.arguments[i]);
    }
    // Built as finish does in command_line.cpp: each pointer points into rest.arguments, then a
    // null pointer closes the vector.
    for (const std::string& argument : rest.arguments) rest.vector.push_back(argument.c_str());
    rest.vector.push_back(nullptr);
    return rest;
}

std::string_view answerText(Option option) {
    switch (option) {
    case Option::Help: return kHelpText;
    case Option::Version: return kVersionText;
    case Option::Check: case Option::None: break;
    }
    // Check and None get an empty text; answerOption then writes zero bytes and returns 0.
    return {};
}

int answerOption(Option option) {
    const std::string_view text = answerText(option);
    const platform::WriteResult result = platform::writeBytes(1, text.data(), text.size());
    // A write that reports no failure but takes fewer bytes than the text still gives status 1.
    return result.failure == platform::Failure::None && result.written == text.size() ? 0 : 1;
}

}  // namespace startup

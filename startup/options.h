// The options ketlap knows: --help, --version and --check. Only argument 1
// is looked at, and only its whole text: any other argument is a file name.
#pragma once

#include <string_view>

#include "startup/command_line.h"

namespace startup {

enum class Option { None, Help, Version, Check };

// The option that argument 1 is exactly, or None.
Option optionOf(const ArgumentList& list);

// What --help or --version prints on standard output.
std::string_view answerText(Option option);

// Writes the answer of --help or --version to standard output; returns the exit status: 0, or 1
// when standard output does not take it.
int answerOption(Option option);

// The arguments without the option: a blank file name then takes the
// argument after it.
ArgumentList withoutOption(const ArgumentList& list);

}  // namespace startup

// The two options ketlap knows, --help and --version. Only argument 1 is
// looked at, and only its whole text: any other argument is a file name.
#pragma once

#include <string_view>

#include "startup/command_line.h"

namespace startup {

enum class Option { None, Help, Version };

// The option that argument 1 is exactly, or None.
Option optionOf(const ArgumentList& list);

// What the option prints on standard output.
std::string_view answerText(Option option);

// Writes the answer to standard output; returns the exit status: 0, or 1
// when standard output does not take it.
int answerOption(Option option);

}  // namespace startup

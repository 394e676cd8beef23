// The READ targets: a data file from the input, read by a few statements.
#pragma once

#include <optional>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

namespace fuzz {

// Opens the rest of `input` as a file on a unit and reads it with a few READ
// statements into a mix of items: formatted with `format`, or list-directed
// when there is none. Every statement catches everything.
void readRecords(FuzzedDataProvider& input, const std::optional<std::string>& format);

}  // namespace fuzz

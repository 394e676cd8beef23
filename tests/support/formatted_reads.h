// Formatted READ statements run straight on a unit, each item's bytes (or
// the condition) and the position after each READ written down, so that two
// ways of reading the same file can be compared (tests only).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/types.h"

namespace testsupport {

// One statement's items.
using Items = std::vector<io::ItemKind>;

// Reads `file` with one READ of `format` for each entry of `statements`,
// through a buffer of `bufferSize` bytes: each item's bytes in hex, a
// condition as "E" and its number (the rest of the record skipped, as a
// statement that catches it does), and "@" the position after the READ.
std::string readLogged(const std::string& file, std::int32_t bufferSize, std::string_view format,
                       const std::vector<Items>& statements);
// The same with formats[k % formats.size()] for statement k.
std::string readLogged(const std::string& file, std::int32_t bufferSize, const std::vector<std::string_view>& formats,
                       const std::vector<Items>& statements);

// Planning off for as long as it lives.
struct WithoutPlanning {
    WithoutPlanning();
    ~WithoutPlanning();
};

}  // namespace testsupport

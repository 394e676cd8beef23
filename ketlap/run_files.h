// The two files of a run and the statements that read them, for the
// summation and for the check of a data file alike.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "io/statement.h"
#include "ketlap/class_index.h"

namespace ketlap {

inline constexpr std::int32_t kDataUnit = 1;
inline constexpr std::int32_t kClassUnit = 2;
inline constexpr int kValueCount = 19;
inline constexpr int kFormatBufferLength = 65;

struct ClassTable {
    std::int32_t identifiers[kClassTableCapacity + 1];  // entries 1..count
    std::int32_t classCodes[kClassTableCapacity + 1];
    std::int32_t count;
};

struct DataRecord {
    std::int32_t identifier;
    float values[kValueCount + 1];  // values 1..19
};

// The kinds of a data record's items, in the order they are read.
inline constexpr auto kDataItems = [] {
    std::array<io::ItemKind, kValueCount + 1> kinds{};
    kinds.fill(io::ItemKind::Real4);
    kinds[0] = io::ItemKind::Integer4;
    return kinds;
}();

// Builds the index of the table's entries 1..count.
void indexClassTable(ClassIndex& index, const ClassTable& table);

// OPEN of the data file (the name a blank name takes) and of the class table:
// the first outcome that is not success.
io::IoOutcome openRunFiles(io::CatchSet catches);

// One list-directed READ of a pair: its first outcome that is not success.
io::IoOutcome readPair(std::int32_t& identifier, std::int32_t& classCode, io::CatchSet catches);

// One formatted READ of a data record with the record format (the format
// line's buffer, all of it); its first outcome that is not success. The
// identifier's slot of the index is loaded while the values are read.
io::IoOutcome readDataRecord(const std::optional<std::string_view>& format, DataRecord& record,
                             const ClassIndex& index, io::CatchSet catches);

}  // namespace ketlap

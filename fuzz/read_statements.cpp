#include "fuzz/read_statements.h"

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "io/format/planned_read.h"
#include "io/number/kernels/kernels.h"
#include "io/statement.h"

namespace fuzz {

namespace {

constexpr std::int32_t kUnit = 7;

// A failed list-directed value leaves its element unchanged, except that a
// quoted string has already placed its characters; a complex value is
// stored whole or not at all.
bool listItemUnchanged(io::ItemKind kind) { return kind != io::ItemKind::Character; }

// Reads the file with every list of items, one statement each, and tells
// what they gave: each statement's outcome and its items' bytes.
std::string readWith(const io::OpenSpecifiers& open, std::int32_t bufferSize, const std::string* format,
                     std::vector<std::vector<Item>>& itemLists) {
    openForReading(kUnit, open, bufferSize);
    std::string log;
    for (std::vector<Item>& items : itemLists) {
        for (Item& item : items) std::memset(item.bytes.get(), 0xA5, static_cast<std::size_t>(item.length));
        const io::IoOutcome outcome =
            readStatement(kUnit, format, items, format ? formattedItemUnchanged : listItemUnchanged);
        log += std::to_string(outcome) + ":";
        for (const Item& item : items) log.append(reinterpret_cast<const char*>(item.bytes.get()), item.length);
        if (outcome == -1) break;  // the file is at its end
    }
    const io::IoOutcome closed = io::closeUnit(kUnit, std::nullopt, io::catchAll);
    require(closed == 0, "CLOSE returned " + std::to_string(closed));
    return log;
}

}  // namespace

void readRecords(FuzzedDataProvider& input, const std::optional<std::string>& format) {
    startLayer();
    const int statements = input.ConsumeIntegralInRange(1, 4);
    std::vector<std::vector<Item>> itemLists;
    for (int s = 0; s < statements; ++s) itemLists.push_back(takeItems(input, 6));
    const bool blankZero = input.ConsumeBool();
    const io::InstructionSet set = input.PickValueInArray(io::kInstructionSets);  // where the processor has it
    writeFile("data.txt", input.ConsumeRemainingBytesAsString());

    io::OpenSpecifiers open{.file = "data.txt", .status = "OLD"};
    if (blankZero) open.blank = "ZERO";
    const std::string* text = format ? &*format : nullptr;
    io::useKernels(set);
    const std::string read = readWith(open, 0, text, itemLists);
    io::chooseKernels();
    if (format) {
        // The general way (no plan, and a buffer of 3 bytes, which never
        // holds a whole field) must read the file as the quick ways did.
        io::setPlanning(false);
        const std::string readGenerally = readWith(open, 3, text, itemLists);
        io::setPlanning(true);
        require(readGenerally == read, "the general way read the file otherwise");
    }
}

}  // namespace fuzz

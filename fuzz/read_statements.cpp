#include "fuzz/read_statements.h"

#include "fuzz/harness.h"
#include "io/statement.h"

namespace fuzz {

namespace {

constexpr std::int32_t kUnit = 7;

// A failed list-directed value leaves its element unchanged, except that a
// quoted string has already placed its characters; a complex value is
// stored whole or not at all.
bool listItemUnchanged(io::ItemKind kind) { return kind != io::ItemKind::Character; }

// A failed formatted field leaves its item unchanged; a complex item is two
// fields, and the first may already be stored.
bool formattedItemUnchanged(io::ItemKind kind) {
    return kind != io::ItemKind::Character && !io::isComplex(kind);
}

}  // namespace

void readRecords(FuzzedDataProvider& input, const std::optional<std::string>& format) {
    startLayer();
    const int statements = input.ConsumeIntegralInRange(1, 4);
    std::vector<std::vector<Item>> itemLists;
    for (int s = 0; s < statements; ++s) itemLists.push_back(takeItems(input, 6));
    const bool blankZero = input.ConsumeBool();
    writeFile("data.txt", input.ConsumeRemainingBytesAsString());

    io::OpenSpecifiers open{.file = "data.txt", .status = "OLD"};
    if (blankZero) open.blank = "ZERO";
    const io::IoOutcome opened = io::openUnit(kUnit, open, io::catchAll);
    require(opened == 0, "OPEN of the data file returned " + std::to_string(opened));
    const std::string* text = format ? &*format : nullptr;
    for (std::vector<Item>& items : itemLists) {
        const io::IoOutcome outcome =
            readStatement(kUnit, text, items, format ? formattedItemUnchanged : listItemUnchanged);
        if (outcome == -1) break;  // the file is at its end
    }
    const io::IoOutcome closed = io::closeUnit(kUnit, std::nullopt, io::catchAll);
    require(closed == 0, "CLOSE returned " + std::to_string(closed));
}

}  // namespace fuzz

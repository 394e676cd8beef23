// Formatted WRITE of a few values of every kind, to a file or to the console;
// now and then a list-directed one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "io/statement.h"

namespace {

constexpr std::int32_t kUnit = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    fuzz::startLayer();
    std::optional<std::string> format = input.ConsumeRandomLengthString(120);
    const bool toConsole = input.ConsumeBool();
    if (input.ConsumeIntegralInRange(0, 7) == 0) format.reset();
    const int statements = input.ConsumeIntegralInRange(1, 3);
    std::vector<fuzz::Item> values = fuzz::takeItems(input, 8);
    // The values' bytes come from the input too: any bit pattern, NaNs and
    // infinities included.
    for (fuzz::Item& value : values) {
        for (std::int32_t i = 0; i < value.length; ++i) value.bytes[i] = input.ConsumeIntegral<std::uint8_t>();
    }

    std::int32_t unit = io::DefaultOutputUnit;
    if (!toConsole) {
        unit = kUnit;
        const io::IoOutcome opened = io::openUnit(unit, {.file = "out.txt", .status = "REPLACE"}, io::catchAll);
        fuzz::require(opened == 0, "OPEN of the output file returned " + std::to_string(opened));
    }
    for (int s = 0; s < statements; ++s) fuzz::writeStatement(unit, format, values);
    if (!toConsole) {
        const io::IoOutcome closed = io::closeUnit(unit, std::nullopt, io::catchAll);
        fuzz::require(closed == 0, "CLOSE returned " + std::to_string(closed));
    }
    return 0;
}

// List-directed READ of a few statements into a mix of items.
#include <cstdint>

#include "fuzz/harness.h"
#include "fuzz/read_statements.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    fuzz::readRecords(input, std::nullopt);
    return 0;
}

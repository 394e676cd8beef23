// Format compiling, with a formatted READ of a few records into a mix of
// items: the format text comes first in the input, then the items and the file.
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "fuzz/read_statements.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string format = input.ConsumeRandomLengthString(120);
    fuzz::readRecords(input, format);
    return 0;
}

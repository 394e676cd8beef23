// A unit that reads a given text from a temporary file (tests only).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io/records/record_reader.h"
#include "io/units/unit.h"
#include "platform/platform.h"
#include "tests/support/files.h"

namespace testsupport {

// The file is removed and its handle closed when the object goes.
struct TempUnit {
    TempFile file;
    io::Unit unit;

    explicit TempUnit(std::string_view text, std::int32_t bufferSize = 1024) : file(text) {
        unit.name = file.path();
        unit.handle = platform::openFile(file.path(), platform::OpenAccess::Read,
                                         platform::Creation::ExistingOnly).handle;
        unit.seekable = true;
        io::allocateBuffer(unit, bufferSize);
    }
    ~TempUnit() {
        if (unit.handle >= 0) platform::closeFile(unit.handle);
    }
    TempUnit(const TempUnit&) = delete;
    TempUnit& operator=(const TempUnit&) = delete;

    // File offset of the next byte a READ would take.
    std::int64_t position() const { return io::readPosition(unit); }
};

}  // namespace testsupport

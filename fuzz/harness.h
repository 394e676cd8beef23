// What the fuzz targets share: items as exact-size heap blocks, statements
// that catch every condition (IOSTAT=), and data files in a fresh folder of
// their own, the current one. A run that ends the process, aborts, lets an
// exception escape or breaks an invariant is a finding: libFuzzer stops and
// keeps the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <sanitizer/common_interface_defs.h>

#include "io/types.h"
#include "io/units/units.h"

namespace fuzz {

// Stops the run with a message: libFuzzer reports the abort as a crash. The
// message goes where sanitizer reports go, which -close_fd_mask keeps open.
[[noreturn]] inline void finding(const std::string& what) {
    __sanitizer_report_error_summary(("FINDING: " + what).c_str());
    std::abort();
}

inline void require(bool holds, const std::string& what) {
    if (!holds) finding(what);
}

// An outcome that a statement may return: success, end of file or record,
// or a run-time error number.
inline void requireOutcome(io::IoOutcome outcome, const char* call) {
    require(outcome == 0 || outcome == -1 || outcome == -2 || (outcome >= 6000 && outcome <= 6999),
            std::string(call) + " returned " + std::to_string(outcome));
}

// One input item: a heap block of exactly its size, so that a write past it
// is caught, filled with a known pattern.
struct Item {
    io::ItemKind kind;
    std::int32_t length;  // bytes; a character item's length
    std::unique_ptr<unsigned char[]> bytes;
    std::vector<unsigned char> before;  // the bytes before the last transfer

    Item(io::ItemKind k, std::int32_t characterLength)
        : kind(k),
          length(k == io::ItemKind::Character ? characterLength : io::itemSize(k)),
          bytes(new unsigned char[static_cast<std::size_t>(length)]) {
        std::memset(bytes.get(), 0xA5, static_cast<std::size_t>(length));
    }
    void remember() { before.assign(bytes.get(), bytes.get() + length); }
    bool unchanged() const { return std::memcmp(before.data(), bytes.get(), before.size()) == 0; }
};

// Every kind of input item, picked by a number.
inline io::ItemKind itemKindOf(unsigned pick) {
    static constexpr io::ItemKind kinds[] = {
        io::ItemKind::Integer1, io::ItemKind::Integer2, io::ItemKind::Integer4, io::ItemKind::Logical1,
        io::ItemKind::Logical2, io::ItemKind::Logical4, io::ItemKind::Real4,    io::ItemKind::Real8,
        io::ItemKind::Complex8, io::ItemKind::Complex16, io::ItemKind::Character,
    };
    return kinds[pick % (sizeof kinds / sizeof kinds[0])];
}

// A few items of mixed kinds taken from the input.
inline std::vector<Item> takeItems(FuzzedDataProvider& input, int most) {
    std::vector<Item> items;
    const int count = input.ConsumeIntegralInRange(0, most);
    for (int i = 0; i < count; ++i) {
        const io::ItemKind kind = itemKindOf(input.ConsumeIntegral<std::uint8_t>());
        items.emplace_back(kind, input.ConsumeIntegralInRange(0, 24));
    }
    return items;
}

// Writes `bytes` to `name` in the current folder.
inline void writeFile(const char* name, std::string_view bytes) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) finding(std::string("cannot write ") + name);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Starts the I/O layer afresh for one input.
void startLayer();

// OPEN of `specifiers` on `unit`, which must succeed. A `bufferSize` above 0
// then gives the unit a buffer of that many bytes (OPEN rounds a block size
// up to whole 512-byte blocks): a few bytes make the record reader refill it
// inside fields and record ends.
void openForReading(std::int32_t unit, const io::OpenSpecifiers& specifiers, std::int32_t bufferSize);

// A READ of `items` on `unit` with every condition caught; the first nonzero
// outcome, or 0. A call that fails must leave its item unchanged when
// `unchangedOnFailure` says so for the item's kind. `itemsRead`, when given,
// receives how many item calls succeeded.
using KindCheck = bool (*)(io::ItemKind kind);
io::IoOutcome readStatement(std::int32_t unit, const std::string* format, std::vector<Item>& items,
                            KindCheck unchangedOnFailure, std::size_t* itemsRead = nullptr);

// A failed formatted field leaves its item unchanged; a complex item is two
// fields, and the first may already be stored.
inline bool formattedItemUnchanged(io::ItemKind kind) {
    return kind != io::ItemKind::Character && !io::isComplex(kind);
}

// One WRITE of `values` with every condition caught; list-directed without a
// format. The first nonzero outcome, or 0.
io::IoOutcome writeStatement(std::int32_t unit, const std::optional<std::string>& format,
                             const std::vector<Item>& values);

}  // namespace fuzz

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
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <sanitizer/common_interface_defs.h>

#include "io/types.h"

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

// A READ of `items` on `unit` with every condition caught; the first nonzero
// outcome, or 0. A call that fails must leave its item unchanged when
// `unchangedOnFailure` says so for the item's kind.
using KindCheck = bool (*)(io::ItemKind kind);
io::IoOutcome readStatement(std::int32_t unit, const std::string* format, std::vector<Item>& items,
                            KindCheck unchangedOnFailure);

}  // namespace fuzz

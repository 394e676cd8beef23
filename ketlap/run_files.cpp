// The statements that open and read the two files of a run.
#include "ketlap/run_files.h"

namespace ketlap {

void indexClassTable(ClassIndex& index, const ClassTable& table) {
    const auto count = static_cast<std::size_t>(table.count);
    buildClassIndex(index, {table.identifiers + 1, count}, {table.classCodes + 1, count});
}

io::IoOutcome openRunFiles(io::CatchSet catches) {
    if (const io::IoOutcome o = io::openUnit(kDataUnit, {.file = " ", .status = "OLD"}, catches)) return o;
    return io::openUnit(kClassUnit, {.file = "kavlot.txt", .status = "OLD"}, catches);
}

io::IoOutcome readPair(std::int32_t& identifier, std::int32_t& classCode, io::CatchSet catches) {
    if (const io::IoOutcome o = io::beginRead(kClassUnit, std::nullopt, std::nullopt, nullptr, catches)) return o;
    if (const io::IoOutcome o = io::readItem(io::ItemKind::Integer4, &identifier)) return o;
    if (const io::IoOutcome o = io::readItem(io::ItemKind::Integer4, &classCode)) return o;
    return io::endRead();
}

io::IoOutcome readDataRecord(const std::optional<std::string_view>& format, DataRecord& record,
                             const ClassIndex& index, io::CatchSet catches) {
    if (const io::IoOutcome o = io::beginRead(kDataUnit, format, std::nullopt, nullptr, catches)) return o;
    if (const io::IoOutcome o = io::readItem(io::ItemKind::Integer4, &record.identifier)) return o;
    prefetchSlot(index, record.identifier);  // looked up once the values are read
    // Unrolled, the items keep the READ's place in a register between them:
    // in a loop, each would load it again just after the one before stored it.
#pragma GCC unroll kValueCount
    for (int i = 1; i <= kValueCount; ++i) {
        if (const io::IoOutcome o = io::readItem(io::ItemKind::Real4, &record.values[i])) return o;
    }
    return io::endRead();
}

}  // namespace ketlap

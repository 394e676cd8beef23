// The scanner of numeric input fields: one look at a field's bytes decides
// whether it holds a number in a shape the input rules accept (blanks, a
// sign, digits with a point anywhere or none, an exponent), and gives the
// number as a sign, digits and a power of ten, then its value. Fields are
// scanned eight at a time, each in a lane of its own. What the scanner
// declines (anything it cannot be sure of) is read the general way, which
// alone raises errors.
#pragma once

#include <cstddef>
#include <cstdint>

namespace io {

// The items of a READ that the plan of its fields serves.
inline constexpr std::size_t kMaxPlannedFields = 1024;
// The most bytes from a READ's start that its planned fields may reach.
inline constexpr std::int32_t kMaxPlannedBytes = 2048;

// The widest field the scanner reads (one 16-byte window); wider ones are
// declined.
inline constexpr std::int32_t kScanReach = 16;
// Bytes after the last byte of a record's planned fields that the scanner
// may load (and never uses): it classes a record's bytes 32 at a time.
inline constexpr std::int32_t kScanSlack = 32;
// The most fields a kernel scans at once, and the room after the last
// field's entries in the tables the scanner reads and writes.
inline constexpr std::size_t kScanLanes = 16;
// The most digits of a scanned exponent.
inline constexpr std::int32_t kScannedExponentDigits = 4;
// The farthest power of ten of a scanned value (at most kScanReach digits):
// with its digits it stays within the 80-bit road's range, beyond which the
// general way raises its errors.
inline constexpr std::int32_t kScannedPowerLimit = 5200 - kScanReach;

// The planned fields' places and rules, one array a rule, so that the
// scanner loads eight fields' at once. Entries after the last field are
// those of an empty field at the READ's start.
struct FieldTable {
    std::size_t count = 0;
    std::int32_t extent = 0;  // the bytes from the READ's start that the fields reach
    // The fields lie one after the other from the READ's start, each within
    // the scanner's reach: every byte up to `extent` is a byte of a field.
    bool tiled = true;
    std::int32_t start[kMaxPlannedFields + kScanLanes] = {};  // the field's first byte, from the READ's start
    // The bytes from the READ's start that the record must hold for the
    // field to be scanned: more than any record holds when the field is
    // wider than the scanner reads.
    std::int32_t needed[kMaxPlannedFields + kScanLanes] = {};
    std::uint32_t bits[kMaxPlannedFields + kScanLanes] = {};  // the field's bytes in a window's masks
    std::int32_t d[kMaxPlannedFields + kScanLanes] = {};      // reals: digits after an implied point
    std::int32_t k[kMaxPlannedFields + kScanLanes] = {};      // reals: the scale factor
    std::uint32_t integer[kMaxPlannedFields + kScanLanes] = {};  // all ones for I editing: no point, no exponent
    // All ones under BZ, where blanks after the first character are zeros.
    std::uint32_t blanksAreZeros[kMaxPlannedFields + kScanLanes] = {};
};

// Adds a field of width w at `start` to the table (which has room).
inline void addPlannedField(FieldTable& table, std::int32_t start, std::int32_t w, std::int32_t d, std::int32_t k,
                            bool integer, bool blanksAreZeros) {
    const std::size_t i = table.count++;
    const bool withinReach = w <= kScanReach;
    table.start[i] = start;
    table.needed[i] = withinReach ? start + w : kMaxPlannedBytes + 1;
    table.bits[i] = withinReach ? static_cast<std::uint32_t>((std::uint64_t{1} << w) - 1) : 0;
    table.d[i] = d;
    table.k[i] = k;
    table.integer[i] = integer ? ~0u : 0u;
    table.blanksAreZeros[i] = blanksAreZeros ? ~0u : 0u;
    table.tiled = table.tiled && withinReach && start == table.extent;
    if (start + w > table.extent) table.extent = start + w;
}

inline void clearPlannedFields(FieldTable& table) {
    for (std::size_t i = 0; i < table.count; ++i) {
        table.start[i] = table.needed[i] = table.d[i] = table.k[i] = 0;
        table.bits[i] = table.integer[i] = table.blanksAreZeros[i] = 0;
    }
    table.count = 0;
    table.extent = 0;
    table.tiled = true;
}

// Where the records that one scan reads end, counted from its bytes' start:
// the fields before `split` lie in the first record, which ends at `first`,
// the others in the record after it, which ends at `second`. A record ends
// at its first CR or LF, where its loaded bytes end, or where the table's
// fields end, whichever comes first; a field is scanned only where it lies
// wholly before its record's end.
struct RecordEnds {
    std::int32_t first = 0;
    std::size_t split = kMaxPlannedFields;
    std::int32_t second = 0;
};

// The offset of the first CR or LF among `length` bytes at `bytes`, or
// `length`. The 16 bytes after them are readable.
using RecordEnd = std::int32_t (*)(const unsigned char* bytes, std::int32_t length);

// The item kinds of values scanned ahead, and none where a field was declined.
inline constexpr std::uint8_t kNotScanned = 0xFF;

// Scans fields first..end - 1 of the table in the records at `bytes`, which
// end as `ends` tells, and stores each value as the bytes of its item at
// values[i], kinds[i] for field i: a single for a real field, a 4-byte
// integer for an integer field (kinds[i] the item kind, or kNotScanned where
// field i was declined or does not lie wholly within its record). A field's
// value is the one the general way gives its text. The bytes up to the
// furthest field's end and kScanSlack bytes more are readable (those from a
// record's end on are not used); the entries up to kScanLanes after field
// end - 1 are read and written back as they are. Returns how many fields
// of each record were declined.
struct DeclinedFields {
    std::size_t first = 0;
    std::size_t second = 0;
};
using ScanRecord = DeclinedFields (*)(const unsigned char* bytes, const RecordEnds& ends, const FieldTable& table,
                                      std::size_t first, std::size_t end, std::uint32_t* values, std::uint8_t* kinds);

}  // namespace io

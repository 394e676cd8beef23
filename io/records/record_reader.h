// Turning the bytes of a text file into records.
//
// A record ends at CR or LF; moving to the next record skips through the LF.
// The last line of an input is a record whether or not it ends with a LF.
// The field editors take the current record's characters only through the
// calls here (nextChar and stepBack, or the view of the loaded bytes), never
// through the buffer itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "io/characters.h"
#include "io/units/unit.h"

namespace io {

// Loads the next chunk and hands out its first byte. Raises the end-of-file
// condition (6501) when the input has no more bytes, 6500 when a read fails.
int refillBuffer(Unit& unit);

// The next byte of the current record, line ends included.
inline int nextChar(Unit& unit) {
    RecordBuffer& r = unit.record;
    if (r.lastIndex < r.nextIndex) return refillBuffer(unit);
    return r.data[r.nextIndex++];
}

// Hands the byte just taken out again.
inline void stepBack(Unit& unit) { --unit.record.nextIndex; }

// The bytes already loaded from the current position on, for a field editor
// to scan before it takes what it used. The current record ends at the first
// CR or LF among them; when there is none, it goes on past them.
inline std::span<const unsigned char> loadedBytes(const Unit& unit) {
    const RecordBuffer& r = unit.record;
    const std::int32_t count = r.lastIndex + 1 - r.nextIndex;
    return {r.data.get() + r.nextIndex, static_cast<std::size_t>(count > 0 ? count : 0)};
}

// The loaded bytes around the current position: `loaded` bytes from it on
// (the current record ends at the first CR or LF among them), and `taken`
// bytes before it, which belong to this record or an earlier one. A field
// editor may look at those, but they are no part of its field; nor are the
// bytes after the loaded ones, up to `room` bytes from the position, which
// it may read but not use.
struct LoadedView {
    const unsigned char* position;
    std::int32_t taken;
    std::int32_t loaded;
    std::int32_t room;
};

inline LoadedView loadedView(const Unit& unit) {
    const RecordBuffer& r = unit.record;
    const std::int32_t loaded = r.lastIndex + 1 - r.nextIndex;
    return {r.data.get() + r.nextIndex, r.nextIndex, loaded > 0 ? loaded : 0, r.size - r.nextIndex};
}

// The bytes before the current record that stay loaded when it is moved to
// the front of the buffer, for a reader to look back over (LoadedView).
inline constexpr std::int32_t kKeptBeforeRecord = 64;

// For a record near the end of the buffer of a file that can be read at any
// offset: the record's bytes, after kKeptBeforeRecord before them, move to
// the front of the buffer, and the room after them is filled, so that the
// whole record can be seen at once. The loaded bytes may have moved even
// where nothing more was loaded (the end of the file, a failed read); the end
// or the failure is met where those bytes are taken. A record that fills half
// the buffer is left as it is, and so is the input of a pipe or a device,
// whose reads may wait.
void loadRestOfRecord(Unit& unit);

// Takes `count` of the loaded bytes.
inline void takeLoaded(Unit& unit, std::int32_t count) { unit.record.nextIndex += count; }

// Characters left in the current record before its LF, not counting a CR
// just before the LF, without moving the position (Q editing).
std::int32_t charactersLeftInRecord(Unit& unit);

// Skips up to count bytes of the current record, stopping before its CR or
// LF; returns how many were skipped.
std::int64_t skipInRecord(Unit& unit, std::int64_t count);

// Moves back count bytes within the current record (tab editing). Bytes
// that are no longer in the buffer are read again from the file.
void moveBack(Unit& unit, std::int64_t count);

// Skips the rest of the current record through its line feed.
void advanceRecord(Unit& unit);

// File offset of the next byte to hand out.
inline std::int64_t readPosition(const Unit& unit) {
    const RecordBuffer& r = unit.record;
    return r.filePosition - (r.lastIndex + 1) + r.nextIndex;
}

// The text of a field just taken, for an error report: the first `limit` of
// the `count` bytes before the position. Bytes no longer in the buffer are
// read again from the file; where that cannot be done, only those still in
// the buffer (the last of them) are given.
std::string bytesBefore(const Unit& unit, std::int64_t count, std::size_t limit);

// How many characters the current record holds from the position up to its
// first CR or LF, without moving the position; -1 when that cannot be known
// before reading on (a record of a pipe or the console not yet wholly loaded).
std::int64_t charactersBeforeRecordEnd(const Unit& unit);

// After the unit moved past the record that began at file offset `start`:
// how many characters it held before its line end (LF or CR LF); -1 when
// that is not known.
std::int64_t charactersOfRecordPassed(const Unit& unit, std::int64_t start);

// Gives the unit an empty buffer of the given size.
void allocateBuffer(Unit& unit, std::int32_t size);

}  // namespace io

// Loading a unit's bytes and moving between its records.
#include "io/records/record_reader.h"

#include <algorithm>
#include <cstring>

#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "platform/platform.h"

namespace io {

namespace {

bool readsTypedLines(const Unit& unit) {
    return unit.handle == 0 &&
           platform::standardHandleType(0) == platform::HandleType::CharacterDevice;
}

// The last line of an input is a record even without a line end: after
// bytes that are not a line feed, one line feed is supplied as if read, right
// after the bytes still in the buffer. It counts as a byte at the end of the file.
int supplyLineFeed(RecordBuffer& r, std::int32_t kept) {
    r.data[kept] = kLineFeed;
    r.lastIndex = kept;
    r.nextIndex = kept + 1;
    r.filePosition += 1;
    r.endsWithLineFeed = true;
    return kLineFeed;
}

// Bytes that cannot be read again from the file (a pipe, the console) stay
// in the buffer from the start of the current record, so that tab editing
// can go back over them; a record longer than this is not kept whole.
constexpr std::int32_t kMaxKeptRecord = 1 << 24;

// Moves the current record's bytes to the front of the buffer, growing it
// when they would leave less than half of it for new bytes; returns how many
// bytes were kept.
std::int32_t keepCurrentRecord(RecordBuffer& r) {
    std::int32_t kept = r.lastIndex + 1 - r.recordStart;
    if (r.recordStart < 0 || kept <= 0 || kept > kMaxKeptRecord) return 0;
    if (kept > r.size / 2) {
        auto larger = std::make_unique<unsigned char[]>(static_cast<std::size_t>(r.size) * 2);
        std::memcpy(larger.get(), r.data.get() + r.recordStart, static_cast<std::size_t>(kept));
        r.data = std::move(larger);
        r.size *= 2;
    } else {
        std::memmove(r.data.get(), r.data.get() + r.recordStart, static_cast<std::size_t>(kept));
    }
    return kept;
}

// A typed line whose last character before its line end is Ctrl-Z ends the input.
bool isCtrlZLine(const unsigned char* data, std::int64_t n) {
    std::int64_t end = n;
    if (end > 0 && data[end - 1] == kLineFeed) --end;
    if (end > 0 && data[end - 1] == kCarriageReturn) --end;
    return end > 0 && data[end - 1] == kCtrlZ;
}

// Loads the next bytes of the input after the first `kept` bytes of the
// buffer, and returns how many (0 at the end, negative for a failed read);
// the buffer's last index, file position and line end are set for them.
std::int64_t loadAfter(Unit& unit, std::int32_t kept) {
    RecordBuffer& r = unit.record;
    unsigned char* into = r.data.get() + kept;
    const auto room = static_cast<std::size_t>(r.size - kept);
    const std::int64_t n = unit.seekable ? platform::readBytesAt(unit.handle, into, room, r.filePosition)
                                         : platform::readBytes(unit.handle, into, room);
    if (n > 0) {
        r.filePosition += n;
        r.lastIndex = kept + static_cast<std::int32_t>(n - 1);
        r.endsWithLineFeed = into[n - 1] == kLineFeed;
    }
    return n;
}

}  // namespace

void allocateBuffer(Unit& unit, std::int32_t size) {
    RecordBuffer& r = unit.record;
    r.data = std::make_unique<unsigned char[]>(static_cast<std::size_t>(size));
    r.size = size;
    r.nextIndex = 0;
    r.lastIndex = -1;
    r.filePosition = 0;
    r.recordStart = 0;
    r.linesPassed = 0;
    r.endsWithLineFeed = true;
}

int refillBuffer(Unit& unit) {
    RecordBuffer& r = unit.record;
    bool typed = unit.kind == RecordKind::Console && readsTypedLines(unit);
    std::int32_t kept = unit.seekable || typed ? 0 : keepCurrentRecord(r);
    r.recordStart = 0;
    r.nextIndex = 0;
    r.lastIndex = -1;
    const std::int64_t n = loadAfter(unit, kept);
    if (n < 0) raiseRunTimeError(err::ReadFailed, placeOfReason(platform::lastFailureReason()));
    if (n == 0) {
        if (!r.endsWithLineFeed && isFormattedKind(unit.kind)) return supplyLineFeed(r, kept);
        unit.endOfFileSeen = true;
        raiseEndOfFile();
    }
    if (typed) {
        if (n == r.size && r.data[n - 1] != kLineFeed) {
            r.lastIndex = -1;
            raiseRunTimeError(err::ConsoleLineTooLong);
        }
        if (isCtrlZLine(r.data.get(), n)) {
            r.lastIndex = -1;
            unit.endOfFileSeen = true;
            raiseEndOfFile();
        }
    }
    r.nextIndex = kept + 1;
    return r.data[kept];
}

void loadRestOfRecord(Unit& unit) {
    RecordBuffer& r = unit.record;
    const std::int32_t from = std::max(r.recordStart - kKeptBeforeRecord, 0);
    const std::int32_t kept = r.lastIndex + 1 - from;
    if (!unit.seekable || from == 0 || kept > r.size / 2) return;
    std::memmove(r.data.get(), r.data.get() + from, static_cast<std::size_t>(kept));
    r.recordStart -= from;
    r.nextIndex -= from;
    r.lastIndex = kept - 1;
    loadAfter(unit, kept);
}

// Looks ahead first in the buffer (loading the next chunk when it is used
// up), then, for a record that runs on, in the file itself.
std::int32_t charactersLeftInRecord(Unit& unit) {
    const RecordBuffer& r = unit.record;
    if (r.lastIndex < r.nextIndex) {
        nextChar(unit);
        stepBack(unit);
    }
    std::int32_t count = 0;
    bool lastWasCr = false;
    for (std::int32_t i = r.nextIndex; i <= r.lastIndex; ++i) {
        if (r.data[i] == kLineFeed) return count - (lastWasCr ? 1 : 0);
        lastWasCr = r.data[i] == kCarriageReturn;
        ++count;
    }
    if (unit.seekable) {
        unsigned char chunk[512];
        std::int64_t offset = r.filePosition;
        for (;;) {
            const std::int64_t n = platform::readBytesAt(unit.handle, chunk, sizeof chunk, offset);
            if (n <= 0) break;
            for (std::int64_t i = 0; i < n; ++i) {
                if (chunk[i] == kLineFeed) return count - (lastWasCr ? 1 : 0);
                lastWasCr = chunk[i] == kCarriageReturn;
                ++count;
            }
            offset += n;
        }
    }
    return count - (lastWasCr ? 1 : 0);
}

std::int64_t skipInRecord(Unit& unit, std::int64_t count) {
    std::int64_t skipped = 0;
    while (skipped < count) {
        int c = nextChar(unit);
        if (c == kCarriageReturn || c == kLineFeed) {
            stepBack(unit);
            break;
        }
        ++skipped;
    }
    return skipped;
}

void moveBack(Unit& unit, std::int64_t count) {
    RecordBuffer& r = unit.record;
    if (count <= r.nextIndex) {
        r.nextIndex -= static_cast<std::int32_t>(count);
        return;
    }
    // The bytes are no longer in the buffer: load again from their offset.
    std::int64_t offset = readPosition(unit) - count;
    if (!unit.seekable || offset < 0) raiseRunTimeError(err::ReadFailed);
    std::int64_t n = platform::readBytesAt(unit.handle, r.data.get(), static_cast<std::size_t>(r.size), offset);
    if (n <= 0) {
        r.nextIndex = 0;
        r.lastIndex = -1;
        raiseRunTimeError(err::ReadFailed);
    }
    r.filePosition = offset + n;
    r.recordStart = 0;
    r.nextIndex = 0;
    r.lastIndex = static_cast<std::int32_t>(n - 1);
    r.endsWithLineFeed = r.data[n - 1] == kLineFeed;
}

std::string bytesBefore(const Unit& unit, std::int64_t count, std::size_t limit) {
    const RecordBuffer& r = unit.record;
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(limit)));
    if (count <= r.nextIndex) {
        return std::string(reinterpret_cast<const char*>(r.data.get() + r.nextIndex - count), wanted);
    }
    if (unit.seekable) {
        std::string text(wanted, '\0');
        const std::int64_t got = platform::readBytesAt(unit.handle, text.data(), wanted, readPosition(unit) - count);
        text.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
        return text;
    }
    const auto kept = static_cast<std::size_t>(std::max(r.nextIndex, 0));
    return std::string(reinterpret_cast<const char*>(r.data.get()), std::min(kept, wanted));
}

std::int64_t charactersBeforeRecordEnd(const Unit& unit) {
    const std::span<const unsigned char> loaded = loadedBytes(unit);
    const auto* lf = static_cast<const unsigned char*>(std::memchr(loaded.data(), kLineFeed, loaded.size()));
    const std::size_t before = lf == nullptr ? loaded.size() : static_cast<std::size_t>(lf - loaded.data());
    if (const void* cr = std::memchr(loaded.data(), kCarriageReturn, before)) {
        return static_cast<const unsigned char*>(cr) - loaded.data();
    }
    if (lf != nullptr) return static_cast<std::int64_t>(before);
    if (!unit.seekable) return -1;
    // The record runs on past the loaded bytes: look on in the file.
    std::int64_t count = static_cast<std::int64_t>(before);
    unsigned char chunk[4096];
    for (std::int64_t offset = unit.record.filePosition;;) {
        const std::int64_t n = platform::readBytesAt(unit.handle, chunk, sizeof chunk, offset);
        if (n <= 0) return count;
        for (std::int64_t i = 0; i < n; ++i) {
            if (isRecordEnd(chunk[i])) return count + i;
        }
        count += n;
        offset += n;
    }
}

std::int64_t charactersOfRecordPassed(const Unit& unit, std::int64_t start) {
    const std::int64_t passed = readPosition(unit) - start;  // through its line feed
    if (passed <= 0) return -1;
    const std::string end = bytesBefore(unit, std::min<std::int64_t>(passed, 2), 2);
    if (end.empty() || end.back() != kLineFeed) return -1;
    return passed - (end == "\r\n" ? 2 : 1);
}

void advanceRecord(Unit& unit) {
    if (unit.nonAdvancing) return;
    unit.outputPending = false;
    RecordBuffer& r = unit.record;
    if (unit.kind == RecordKind::Console && readsTypedLines(unit)) {
        // Each load holds exactly one typed line: drop the rest of it.
        if (r.lastIndex < r.nextIndex) refillBuffer(unit);
        r.nextIndex = 0;
        r.lastIndex = -1;
        r.recordStart = 0;
        ++r.linesPassed;
        return;
    }
    if (r.nextIndex <= r.lastIndex && r.data[r.nextIndex] == kLineFeed) {
        // A READ that took its record whole stands at its line feed.
        r.recordStart = ++r.nextIndex;
        ++r.linesPassed;
        return;
    }
    if (r.nextIndex < r.lastIndex && r.data[r.nextIndex] == kCarriageReturn && r.data[r.nextIndex + 1] == kLineFeed) {
        // Or at its CR LF.
        r.recordStart = r.nextIndex += 2;
        ++r.linesPassed;
        return;
    }
    // The bytes passed up to the line feed may hold CRs: each one not just
    // before the line feed ends a line of its own.
    std::int64_t carriageReturns = 0;
    int lastPassed = -1;
    for (;;) {
        if (r.lastIndex < r.nextIndex) {
            const int first = refillBuffer(unit);
            if (first == kLineFeed) break;
            carriageReturns += first == kCarriageReturn;
            lastPassed = first;
        }
        const unsigned char* start = r.data.get() + r.nextIndex;
        const auto loaded = static_cast<std::size_t>(r.lastIndex - r.nextIndex + 1);
        const void* lf = std::memchr(start, kLineFeed, loaded);
        const std::size_t passed =
            lf != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - start) : loaded;
        carriageReturns += std::count(start, start + passed, kCarriageReturn);
        if (passed > 0) lastPassed = start[passed - 1];
        if (lf != nullptr) {
            r.nextIndex += static_cast<std::int32_t>(passed) + 1;
            break;
        }
        r.nextIndex = r.lastIndex + 1;
    }
    r.recordStart = r.nextIndex;
    r.linesPassed += 1 + carriageReturns - (lastPassed == kCarriageReturn);
}

}  // namespace io

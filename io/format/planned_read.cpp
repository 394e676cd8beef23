// Taking a READ's items along the plan of its format's fields.
#include "io/format/planned_read.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "io/number/field_scan.h"
#include "io/number/kernels/kernels.h"
#include "io/records/record_reader.h"

namespace io {

ReadPathCounts readPathCounts;

namespace {

bool planning = true;

// A padded copy of a record too near the buffer's end to be scanned in place.
unsigned char paddedRecord[kMaxPlannedBytes + kScanSlack];

// Where the READ's position stands after `items` items: the count of the
// record's characters from its start.
std::int64_t charCountAfter(const Transfer& t, std::size_t items) {
    return items == 0 ? 0 : t.plan.fields[items - 1].after.recordCharCount;
}

// Moves the unit to where the items taken from the values scanned ahead
// leave it, as the general way would have.
void syncPosition(Transfer& t) {
    ReadAhead& ahead = t.ahead;
    if (ahead.synced == ahead.next) return;
    const std::int64_t delta = charCountAfter(t, ahead.next) - charCountAfter(t, ahead.synced);
    if (delta >= 0) takeLoaded(*t.unit, static_cast<std::int32_t>(delta));
    else moveBack(*t.unit, -delta);
    ahead.synced = ahead.next;
}

void countScanned(std::size_t fields, std::size_t declined) {
    readPathCounts.scanned += fields - declined;
    readPathCounts.declined += declined;
}

// Scans fields first..end - 1 of the record whose bytes from the READ's start
// are at `start`, with the record's end found within `loaded` of them.
void scanFields(Transfer& t, const unsigned char* start, std::int32_t loaded, std::size_t first, std::size_t end) {
    ReadAhead& ahead = t.ahead;
    const RecordEnds ends{kernels.recordEnd(start, loaded), kMaxPlannedFields, 0};
    const DeclinedFields declined =
        kernels.scanRecord(start, ends, t.plan.table, first, end, ahead.values, ahead.kinds);
    countScanned(end - first, declined.first);
}

// Takes the values of the record scanned with the one before it, when this
// READ starts where that record begins, with the same plan and unit.
bool takeNextRecordScanned(Transfer& t, const LoadedView& view) {
    ReadAhead& ahead = t.ahead;
    const ScannedNextRecord& next = ahead.nextRecord;
    if (next.unit != t.unit || next.at != view.position || next.offset != readPosition(*t.unit) ||
        next.compilation != t.plan.compilation || next.blanksAreZeros != t.plan.blanksAreZeros) {
        return false;
    }
    const std::size_t count = next.count;
    countScanned(count, next.declined);
    ++readPathCounts.recordsScannedBefore;
    noteRunNotChecked(t.plan.rest);
    std::memcpy(ahead.values, ahead.values + count, count * sizeof ahead.values[0]);
    std::memcpy(ahead.kinds, ahead.kinds + count, count);
    forgetNextRecord(ahead);
    ahead.scanned = ahead.end = count;
    return true;
}

// Where the record after one at `start` begins when the record's line end
// (LF or CR LF) follows its fields; 0 where it does not, or is not loaded.
std::int32_t nextRecordAtFieldsEnd(const unsigned char* start, std::int32_t extent, std::int32_t loaded) {
    if (extent >= loaded) return 0;
    if (start[extent] == kLineFeed) return extent + 1;
    if (start[extent] == kCarriageReturn && extent + 1 < loaded && start[extent + 1] == kLineFeed) return extent + 2;
    return 0;
}

// Whether the fields of the record `next` bytes after the READ's start, and
// the bytes the scanner reads past them, lie in the buffer.
bool nextRecordFits(const LoadedView& view, std::int32_t next, std::int32_t extent) {
    return view.room - next >= extent + kScanSlack;
}

// Scans the record at `start` with the one `next` bytes on; they end as
// `ends` tells.
DeclinedFields scanPair(Transfer& t, const unsigned char* start, const RecordEnds& ends, std::int32_t next) {
    ReadAhead& ahead = t.ahead;
    return kernels.scanRecord(start, ends, tableWithNextRecord(t.plan, next), 0, 2 * t.plan.table.count,
                              ahead.values, ahead.kinds);
}

// Counts the first record's fields and keeps the values of the next, which
// begins `next` bytes on, for the next READ.
void keepNextRecord(Transfer& t, const unsigned char* start, std::int32_t next, const DeclinedFields& declined) {
    ReadAhead& ahead = t.ahead;
    const std::size_t count = t.plan.table.count;
    countScanned(count, declined.first);
    ahead.nextRecord = {t.unit, start + next, readPosition(*t.unit) + next, t.plan.compilation, t.plan.blanksAreZeros,
                        count, declined.second};
}

// Scans the record at the READ's start, the unit's position, with the
// record after it, when both lie wholly among the loaded bytes: a record's
// fields seldom fill a scanner's last step, and two records' fields leave
// one step less. The next record's values are kept for the next READ.
bool scanWithNextRecord(Transfer& t, const LoadedView& view) {
    const std::size_t count = t.plan.table.count;
    const std::int32_t extent = t.plan.table.extent;
    // This record's line end, a little past its fields at most.
    const std::int32_t searched = std::min(view.loaded, extent + kScanSlack);
    if (2 * count > kMaxPlannedFields || view.room < searched + kScanSlack) return false;
    const unsigned char* start = view.position;
    // Where the fields tile the records, a line end among a record's bytes
    // lies in a field, which the scanner then declines: the records are
    // taken to end where their fields do, and searched for their line ends
    // only where a field was declined.
    if (const std::int32_t next = nextRecordAtFieldsEnd(start, extent, view.loaded);
        t.plan.table.tiled && next != 0 && nextRecordFits(view, next, extent) && view.loaded - next >= extent) {
        const DeclinedFields declined = scanPair(t, start, {extent, count, next + extent}, next);
        if ((declined.first == 0 || kernels.recordEnd(start, extent) == extent) &&
            (declined.second == 0 || kernels.recordEnd(start + next, extent) == extent)) {
            ++readPathCounts.pairsEndingWithFields;
            keepNextRecord(t, start, next, declined);
            return true;
        }
    }
    const std::int32_t end = kernels.recordEnd(start, searched);
    if (end == searched) return false;
    std::int32_t next = end + 1;
    if (start[end] == kCarriageReturn) {
        if (next == view.loaded || start[next] != kLineFeed) return false;
        ++next;
    }
    // The next record lies in the buffer; its end is loaded, or lies past its
    // fields.
    if (!nextRecordFits(view, next, extent)) return false;
    const std::int32_t nextLoaded = view.loaded - next;
    const std::int32_t nextEnd = kernels.recordEnd(start + next, std::min(nextLoaded, extent));
    if (nextEnd == nextLoaded && nextLoaded < extent) return false;
    keepNextRecord(t, start, next, scanPair(t, start, {std::min(end, extent), count, next + nextEnd}, next));
    return true;
}

// Scans the planned fields of the record from the READ's next item on, the
// next one planned now if it is not yet. A field beyond the loaded bytes or
// the record's end is declined.
void scanAhead(Transfer& t) {
    ReadAhead& ahead = t.ahead;
    const std::size_t first = ahead.next;
    ahead.scanned = ahead.end = first;
    if (plannedField(t.plan, *t.program, first) == nullptr) {
        forgetNextRecord(ahead);
        return;
    }
    syncPosition(t);
    LoadedView view = loadedView(*t.unit);
    if (first == 0 && takeNextRecordScanned(t, view)) return;
    forgetNextRecord(ahead);  // whatever this READ scans next
    const std::int64_t before = charCountAfter(t, first);  // the READ's start lies this far back
    const std::int32_t extent = t.plan.table.extent;
    // A record near the buffer's end (one in some hundreds), whose bytes and
    // those the scanner or the check read past them do not fit in the room
    // left, is moved to the front and loaded whole.
    if (before + view.room < std::max(extent + kScanSlack, runReach(t.plan.run))) {
        loadRestOfRecord(*t.unit);
        view = loadedView(*t.unit);
    }
    if (before > view.taken) return;  // no longer in the buffer
    const unsigned char* start = view.position - before;
    const auto loaded = static_cast<std::int32_t>(std::min<std::int64_t>(before + view.loaded, extent));
    if (before + view.room < extent + kScanSlack) {
        std::memcpy(paddedRecord, start, static_cast<std::size_t>(loaded));
        std::memset(paddedRecord + loaded, 0, static_cast<std::size_t>(extent + kScanSlack - loaded));
        start = paddedRecord;
    }
    const std::size_t count = t.plan.table.count;
    std::size_t from = first;
    // A record whose fields are all in the forms their descriptors write
    // (as nearly every record a program wrote) is checked whole.
    const RunForm& run = t.plan.run;
    if (first == 0 && runCheckPays(t.plan) && view.taken >= kWindowSize && view.loaded >= run.length &&
        view.room >= runReach(run) && checkRunNow(t.plan.rest)) {
        const RunRead read =
            readRunInForm(view.position, run, std::span(t.plan.forms).first(run.fields), ahead.values, ahead.kinds);
        ++readPathCounts.recordsChecked;
        noteRunChecked(t.plan.rest, read.inForm);
        if (read.inForm) from = run.fields;
        std::size_t scannedAgain = 0;
        if (read.someLeft) {
            // The fields whose value one product cannot tell: the field
            // scanner takes them to the exact road.
            const std::uint8_t* kinds = ahead.kinds;
            std::size_t firstLeft = 0;
            while (kinds[firstLeft] != kNotScanned) ++firstLeft;
            std::size_t endLeft = from;
            while (kinds[endLeft - 1] != kNotScanned) --endLeft;
            scanFields(t, start, loaded, firstLeft, endLeft);
            scannedAgain = endLeft - firstLeft;
        }
        readPathCounts.inForm += from - scannedAgain;
    }
    if (from == 0 && start == view.position && scanWithNextRecord(t, view)) {
        ahead.scanned = ahead.end = count;
        return;
    }
    if (from < count) scanFields(t, start, loaded, from, count);
    ahead.scanned = ahead.end = count;
}

}  // namespace

void startPlannedRead(Transfer& t) {
    preparePlan(t.plan, *t.program, t.unit->blankAsZero);
    resetReadAhead(t.ahead);
    t.ahead.onPlan = true;
    if (!planning) leavePlan(t);
}

void setPlanning(bool on) { planning = on; }

bool readPlannedItem(Transfer& t, ItemKind kind, void* address) {
    ReadAhead& ahead = t.ahead;
    if (!ahead.onPlan) return false;
    if (ahead.next >= ahead.scanned) scanAhead(t);
    return takeItemAhead(ahead, kind, address);  // false for a field declined, or an item of another kind
}

void leavePlan(Transfer& t) {
    ReadAhead& ahead = t.ahead;
    if (!ahead.onPlan) return;
    syncPosition(t);
    if (ahead.next > 0) t.edit = t.plan.fields[ahead.next - 1].after;
    else resetEditState(t.edit, true, t.unit->blankAsZero);
    ahead.onPlan = false;
    ahead.end = 0;  // nothing more is taken from what was scanned ahead
}

void rejoinPlan(Transfer& t) {
    // The general way walked the same steps from the same edit state as the
    // plan did for this field; only the characters its field took can differ.
    ReadAhead& ahead = t.ahead;
    const std::size_t i = ahead.next;
    if (i >= t.plan.fields.size() || t.edit.recordCharCount != t.plan.fields[i].after.recordCharCount) return;
    ahead.onPlan = true;
    ahead.next = ahead.synced = i + 1;
    ahead.end = ahead.scanned;  // the fields after it were scanned from this record
}

bool endPlannedRead(Transfer& t) {
    ReadAhead& ahead = t.ahead;
    if (!ahead.onPlan) return false;
    syncPosition(t);
    if (ahead.next > 0 && endsPlainly(t.plan.fields[ahead.next - 1], *t.program)) {
        advanceRecord(*t.unit);
        return true;
    }
    leavePlan(t);
    return false;
}

}  // namespace io

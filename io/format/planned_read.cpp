// Taking a READ's items along the plan of its format's fields.
#include "io/format/planned_read.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "io/number/convert.h"
#include "io/number/scan_field_form.h"
#include "io/number/scan_window.h"
#include "io/records/record_reader.h"

namespace io {

ItemsAhead itemsAhead;
ReadPathCounts readPathCounts;

namespace {

// A real field's value, looked for first in the form its descriptor writes
// (in a window that ends with the field), then in the usual shape (in one
// that begins with the positions before it). `view` is the record view at
// the first of those positions.
bool scanRealField(const PlannedField& field, const FieldForm& form, const LoadedView& view,
                   ScannedReal& scanned) {
    const std::int32_t width = field.width;
    if (field.hasForm && view.taken + width >= windowReach(form) && width <= view.loaded &&
        scanFieldForm(view.position + width - kWindowSize, form, scanned)) {
        return true;
    }
    return !field.blanksAreZeros && view.loaded >= kWindowSize &&
           scanRealWindow(view.position, field.skip, field.w, field.k, field.d, scanned);
}

bool scanIntegerField(const PlannedField& field, const LoadedView& view, std::int32_t& value) {
    return !field.blanksAreZeros && view.loaded >= kWindowSize &&
           scanIntegerWindow(view.position, field.skip, field.w, value);
}

// Takes from the record what the items taken from the fields read ahead
// took, so that the unit's position is where the general way would have it.
void syncPosition(Transfer& t) {
    if (t.syncedItems == itemsAhead.next) return;
    const auto charCountAfter = [&](std::size_t items) {
        return items == 0 ? 0 : t.plan.fields[items - 1].after.recordCharCount;
    };
    takeLoaded(*t.unit, static_cast<std::int32_t>(charCountAfter(itemsAhead.next) - charCountAfter(t.syncedItems)));
    t.syncedItems = itemsAhead.next;
}

// Reads ahead the run of fields in the forms F, E and I write from the
// current one on, as far as the plan knows them and at most kFieldsAhead
// (none when the current field has no such form). From the first field on,
// the run's fields are checked all at once; where one of them is not in its
// form, they are scanned one by one.
void readAhead(Transfer& t) {
    syncPosition(t);
    const std::size_t first = itemsAhead.next;
    std::size_t count = 0;
    if (plannedField(t.plan, *t.program, first) != nullptr) {
        const LoadedView view = loadedView(*t.unit);
        const RunForm& run = t.plan.run;
        const std::span<const FieldForm> forms(t.plan.forms);
        if (first == 0 && run.fields > 0 && view.taken >= kWindowSize && view.loaded >= run.length &&
            view.room >= runReach(run) &&
            readRunInForm(view.position, run, forms.first(run.fields), itemsAhead.values, itemsAhead.kinds)) {
            count = run.fields;
            readPathCounts.wholeRecord += count;
        } else {
            const std::size_t limit = std::min(forms.size(), first + kFieldsAhead);
            count = readFieldsInForm(view.position, view.taken, view.loaded, forms.subspan(first, limit - first),
                                     itemsAhead.values + first, itemsAhead.kinds + first);
            for (std::size_t i = first; i < first + count; ++i) readPathCounts.oneByOne += itemsAhead.kinds[i] != kNotRead;
        }
    }
    itemsAhead.end = first + count;
}

// The item's field, when it is in the usual shape and wholly in view.
bool readField(Transfer& t, ItemKind kind, void* address) {
    const PlannedField* field = plannedField(t.plan, *t.program, itemsAhead.next);
    if (field == nullptr) return false;
    syncPosition(t);
    const LoadedView view = loadedView(*t.unit);
    if (field->integer) {
        std::int32_t value;
        if (kind != ItemKind::Integer4 || !scanIntegerField(*field, view, value)) return false;
        std::memcpy(address, &value, sizeof value);
    } else {
        ScannedReal scanned;
        // A value that raises an error takes the general way, which raises it.
        if (!isReal(kind) || !scanRealField(*field, t.plan.forms[itemsAhead.next], view, scanned) ||
            !storeScannedReal(scanned, kind, address)) {
            return false;
        }
    }
    takeLoaded(*t.unit, field->width);
    t.syncedItems = ++itemsAhead.next;
    ++readPathCounts.itemByItem;
    return true;
}

}  // namespace

namespace {

bool planning = true;

}  // namespace

void startPlannedRead(Transfer& t) {
    preparePlan(t.plan, *t.program, t.unit->blankAsZero);
    t.onPlan = true;
    itemsAhead.next = 0;
    t.syncedItems = 0;
    itemsAhead.end = 0;
    if (!planning) leavePlan(t);
}

void setPlanning(bool on) { planning = on; }

bool readPlannedItem(Transfer& t, ItemKind kind, void* address) {
    if (!t.onPlan) return false;
    if (itemsAhead.next >= itemsAhead.end) {
        readAhead(t);
        if (takeItemAhead(kind, address)) return true;
    }
    return readField(t, kind, address);
}

void leavePlan(Transfer& t) {
    if (!t.onPlan) return;
    syncPosition(t);
    if (itemsAhead.next > 0) t.edit = t.plan.fields[itemsAhead.next - 1].after;
    else resetEditState(t.edit, true, t.unit->blankAsZero);
    t.onPlan = false;
    itemsAhead.end = 0;  // nothing more is taken from what was read ahead
}

void rejoinPlan(Transfer& t) {
    // The general way walked the same steps from the same edit state as the
    // plan did for this field; only the characters its field took can differ.
    const std::size_t i = itemsAhead.next;
    if (i >= t.plan.fields.size() || t.edit.recordCharCount != t.plan.fields[i].after.recordCharCount) return;
    t.onPlan = true;
    itemsAhead.next = i + 1;
    t.syncedItems = i + 1;
    itemsAhead.end = 0;
}

bool endPlannedRead(Transfer& t) {
    if (!t.onPlan) return false;
    syncPosition(t);
    if (itemsAhead.next > 0 && endsPlainly(t.plan.fields[itemsAhead.next - 1], *t.program)) {
        advanceRecord(*t.unit);
        return true;
    }
    leavePlan(t);
    return false;
}

}  // namespace io

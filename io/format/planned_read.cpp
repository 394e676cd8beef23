// Taking a READ's items along the plan of its format's fields.
#include "io/format/planned_read.h"

#include <cstring>

#include "io/number/convert.h"
#include "io/number/scan_fixed_point.h"
#include "io/number/scan_window.h"
#include "io/records/record_reader.h"

namespace io {

namespace {

// A real field's value, looked for first in the form Fw.d writes (a window
// that ends with the field), then in the usual shape (one that begins with
// the positions before it). `view` is the record view at the field's first
// position.
bool scanRealField(const PlannedField& field, const LoadedView& view, ScannedReal& scanned) {
    const std::int32_t width = field.width;
    if (field.fixedPoint && view.taken + width >= kWindowSize && width <= view.loaded &&
        scanFixedPointWindow(view.position + width - kWindowSize, field.layout, scanned)) {
        return true;
    }
    return view.loaded >= kWindowSize && scanRealWindow(view.position, field.skip, field.w, field.k, field.d, scanned);
}

bool scanIntegerField(const PlannedField& field, const LoadedView& view, std::int32_t& value) {
    return view.loaded >= kWindowSize && scanIntegerWindow(view.position, field.skip, field.w, value);
}

// The item's field, when it is in the usual shape and wholly in view.
bool readField(Transfer& t, ItemKind kind, void* address) {
    const PlannedField* field = plannedField(t.plan, *t.program, t.plannedItems);
    if (field == nullptr) return false;
    const LoadedView view = loadedView(*t.unit);
    if (field->integer) {
        std::int32_t value;
        if (kind != ItemKind::Integer4 || !scanIntegerField(*field, view, value)) return false;
        std::memcpy(address, &value, sizeof value);
    } else {
        ScannedReal scanned;
        // A value that raises an error takes the general way, which raises it.
        if (!isReal(kind) || !scanRealField(*field, view, scanned) || !storeScannedReal(scanned, kind, address)) {
            return false;
        }
    }
    takeLoaded(*t.unit, field->width);
    ++t.plannedItems;
    return true;
}

}  // namespace

void startPlannedRead(Transfer& t) {
    preparePlan(t.plan, *t.program, t.unit->blankAsZero);
    t.onPlan = true;
    t.plannedItems = 0;
}

bool readPlannedItem(Transfer& t, ItemKind kind, void* address) {
    if (!t.onPlan) return false;
    // The usual case first: a single-precision item whose field has the form
    // Fw.d writes, in a plan that has the field already.
    if (kind == ItemKind::Real4 && t.plannedItems < t.plan.fields.size()) {
        const PlannedField& field = t.plan.fields[t.plannedItems];
        const unsigned char* window = field.fixedPoint ? windowEndingAfter(*t.unit, field.width) : nullptr;
        float value;
        if (window != nullptr && readFixedPointSingle(window, field.layout, value)) {
            std::memcpy(address, &value, sizeof value);
            takeLoaded(*t.unit, field.width);
            ++t.plannedItems;
            return true;
        }
    }
    return readField(t, kind, address);
}

void leavePlan(Transfer& t) {
    if (t.onPlan && t.plannedItems > 0) t.edit = t.plan.fields[t.plannedItems - 1].after;
    t.onPlan = false;
}

bool endPlannedRead(Transfer& t) {
    if (!t.onPlan) return false;
    if (t.plannedItems > 0 && endsPlainly(t.plan.fields[t.plannedItems - 1], *t.program)) {
        advanceRecord(*t.unit);
        return true;
    }
    leavePlan(t);
    return false;
}

}  // namespace io

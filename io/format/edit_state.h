// The editing state of the formatted statement that is executing.
#pragma once

#include <cstdint>
#include <string_view>

#include "io/format/format_program.h"

namespace io {

// The data edit descriptor in force; absent w counts as 0, d as 1, e as 2.
struct Descriptor {
    StepKind kind = StepKind::A;
    std::int32_t w = 0;
    std::int32_t d = 1;
    std::int32_t e = 2;
    bool hasW = false;  // a width was written
    bool hasD = false;  // a d (or m) was written
    bool exponentD = false;
};

inline constexpr int kMaxGroupDepth = 16;

struct GroupEntry {
    std::int32_t step;       // index of the step after the group's "("
    std::int32_t remaining;  // runs still to come
};

struct EditState {
    bool input = true;  // a READ (a literal is then an error) or a WRITE
    std::int32_t nextStep = 0;
    Descriptor current;
    bool hasCurrent = false;
    std::int32_t repeatCounter = 0;
    std::int32_t scaleFactor = 0;
    bool plusSigns = false;
    bool blanksAreZeros = false;
    GroupEntry groups[kMaxGroupDepth] = {};
    std::int32_t groupDepth = 0;
    // Positions are 64-bit: widths and distances of up to 2147483647 add up
    // without overflow.
    std::int64_t recordCharCount = 0;  // characters taken from / placed into the record
    std::int64_t pendingSpaces = 0;    // positions to pass before the next field
    bool noAdvanceSeen = false;
    std::int64_t idleSteps = 0;    // steps run since the last data step (on input, or record end)
    std::int64_t idleRecords = 0;  // records a WRITE has ended since its last data step
};

// Resets `state` for a new statement.
void resetEditState(EditState& state, bool input, bool blanksAreZeros);

// The class of the item waiting for a descriptor, which decides what G edits as.
enum class ItemClass : std::uint8_t { Real, Integer, Logical, Character };

// Where a walk of the steps stopped. The walker itself only moves through the
// format and keeps the edit state; what a step does to the record is the
// transfer's to carry out.
enum class WalkStop : std::uint8_t {
    Data,       // state.current holds the descriptor for the waiting item
    NoData,     // the format ended, or a colon stopped it, without a descriptor
    RecordEnd,  // `count` records end here ("/" or reversion); the position is back at 0
    Literal,    // `literal` goes into the output record (on input it is error 6509)
    MoveBack,   // the position moved back `count` characters (T or TL)
};

struct WalkResult {
    WalkStop stop;
    std::int64_t count = 0;
    std::string_view literal;
};

// Runs the steps from state.nextStep until a data step, a stop or a step
// whose action belongs to the transfer. Raises the run-time errors of fault
// steps, of literals on input and of groups that run for ages.
WalkResult walkSteps(EditState& state, const FormatProgram& program, bool itemWaiting, ItemClass itemClass);

// The current data step once more, for the next item of its repeat count.
void repeatDescriptor(EditState& state, const FormatProgram& program, ItemClass itemClass);

// Counts a record that a fetch ends. On input that takes a record of the
// file, which ends; on output it writes one, and nothing ends that but a data
// step: a WRITE that ends a million records after its last data step is
// error 6985.
void countRecordEnd(EditState& state);

// Fetches the descriptor for the next item (itemWaiting) or runs the steps
// after the last item (!itemWaiting); returns false when fetching stopped
// without a descriptor. The transfer carries out the actions of the steps on
// the way: onRecordEnd(transfer), onLiteral(transfer, text) and
// onMoveBack(transfer, count).
template <class Transfer>
bool nextDataDescriptor(EditState& state, const FormatProgram& program, bool itemWaiting, ItemClass itemClass,
                        Transfer& transfer) {
    bool found = true;
    if (--state.repeatCounter > 0) {
        repeatDescriptor(state, program, itemClass);
    } else {
        for (WalkResult r; (r = walkSteps(state, program, itemWaiting, itemClass)).stop != WalkStop::Data;) {
            if (r.stop == WalkStop::NoData) {
                found = false;
                break;
            }
            if (r.stop == WalkStop::Literal) onLiteral(transfer, r.literal);
            if (r.stop == WalkStop::MoveBack) onMoveBack(transfer, r.count);
            for (std::int64_t i = 0; r.stop == WalkStop::RecordEnd && i < r.count; ++i) {
                countRecordEnd(state);
                onRecordEnd(transfer);
            }
        }
    }
    // Positioning after the last item does not lengthen the record.
    if (!itemWaiting && !state.noAdvanceSeen) state.pendingSpaces = 0;
    return found;
}

}  // namespace io

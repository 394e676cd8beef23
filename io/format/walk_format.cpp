// Walking a compiled format: handing each item its data edit descriptor and
// keeping the position and the modes through the control steps between them.
// What a step does to the record itself (a record end, a literal, a move
// back) is reported to the transfer, which carries it out.
#include <algorithm>
#include <cstdint>

#include "io/errors/error_numbers.h"
#include "io/errors/run_time_error.h"
#include "io/format/edit_state.h"

namespace io {

namespace {

// The descriptor of a data step, with absent numbers at their defaults and
// G resolved by the class of the item.
Descriptor descriptorOf(const FormatStep& step, ItemClass itemClass) {
    Descriptor d;
    d.kind = step.kind;
    if (step.kind == StepKind::G) {
        switch (itemClass) {
        case ItemClass::Integer: d.kind = StepKind::I; break;
        case ItemClass::Logical: d.kind = StepKind::L; break;
        case ItemClass::Character: d.kind = StepKind::A; break;
        case ItemClass::Real: break;
        }
    }
    d.hasW = step.w != kAbsent;
    d.hasD = step.d != kAbsent;
    d.w = d.hasW ? step.w : 0;
    d.d = d.hasD ? step.d : 1;
    d.e = step.e != kAbsent ? step.e : 2;
    d.exponentD = step.exponentD;
    return d;
}

// Ends the record: the position goes back to its start. On input that takes
// a record of the file, and the file's end stops the walk; on output it only
// writes one, and the steps go on counting toward the statement's limit.
WalkResult recordEnds(EditState& state, std::int32_t count) {
    state.recordCharCount = 0;
    state.pendingSpaces = 0;
    if (state.input) state.idleSteps = 0;
    return {WalkStop::RecordEnd, count, {}};
}

// Far beyond any record: a position held below it takes further widths and
// distances of 32 bits without overflow.
constexpr std::int64_t kFarthestPosition = std::int64_t{1} << 62;

// X, TR, TL and T: the current position is recordCharCount + pendingSpaces.
// A forward move becomes pending; a backward one is the transfer's to make.
std::int64_t moveTo(EditState& state, std::int64_t target) {
    target = std::clamp<std::int64_t>(target, 0, kFarthestPosition);
    if (target >= state.recordCharCount) {
        state.pendingSpaces = target - state.recordCharCount;
        return 0;
    }
    const std::int64_t back = state.recordCharCount - target;
    state.recordCharCount = target;
    state.pendingSpaces = 0;
    return back;
}

// Groups that hold no data edit descriptor may repeat 2147483647 times, nested
// sixteen deep: a statement that runs this many steps after its last data
// step (on input, after its last record end) is stopped with an error instead
// of running for ages. A WRITE counts its steps across the records it ends,
// so that a format whose passes end a record each and hold no data step
// (`(32767(()))` after reversion) is stopped within a few hundred records.
constexpr std::int64_t kMaxIdleSteps = std::int64_t{1} << 24;

// The records a WRITE may end after its last data step.
constexpr std::int64_t kMaxIdleRecords = std::int64_t{1} << 20;

}  // namespace

void resetEditState(EditState& state, bool input, bool blanksAreZeros) {
    state = EditState{};
    state.input = input;
    state.blanksAreZeros = blanksAreZeros;
}

void countRecordEnd(EditState& state) {
    if (!state.input && ++state.idleRecords > kMaxIdleRecords) raiseRunTimeError(err::FormatRunaway);
}

void repeatDescriptor(EditState& state, const FormatProgram& program, ItemClass itemClass) {
    // Only a G is resolved anew for this item; any other descriptor stays as it is.
    const FormatStep& step = program.steps[static_cast<std::size_t>(state.nextStep - 1)];
    if (step.kind == StepKind::G) state.current = descriptorOf(step, itemClass);
}

WalkResult walkSteps(EditState& state, const FormatProgram& program, bool itemWaiting, ItemClass itemClass) {
    for (;;) {
        if (++state.idleSteps > kMaxIdleSteps) raiseRunTimeError(err::FormatRunaway);
        std::int32_t index = state.nextStep++;
        const FormatStep& step = program.steps[static_cast<std::size_t>(index)];
        if (isDataStep(step.kind)) {
            state.idleSteps = 0;
            state.idleRecords = 0;
            state.current = descriptorOf(step, itemClass);
            state.hasCurrent = true;
            state.repeatCounter = step.repeat == kAbsent ? 0 : step.repeat;
            return {WalkStop::Data, 0, {}};
        }
        const std::int64_t position = state.recordCharCount + state.pendingSpaces;
        std::int64_t back = 0;
        switch (step.kind) {
        case StepKind::Literal:
            if (state.input) raiseRunTimeError(err::LiteralOnInput, placeInFormat(program, step));
            return {WalkStop::Literal, 0, program.literal(step)};
        case StepKind::MoveRight: back = moveTo(state, position + step.w); break;
        case StepKind::MoveLeft: back = moveTo(state, position - step.w); break;
        case StepKind::TabTo: back = moveTo(state, std::int64_t{step.w} - 1); break;
        case StepKind::Scale: state.scaleFactor = step.w; break;
        case StepKind::GroupOpen: {
            GroupEntry& g = state.groups[state.groupDepth++];
            g.step = index + 1;
            g.remaining = step.repeat == kAbsent ? 0 : step.repeat;
            break;
        }
        case StepKind::GroupClose: {
            GroupEntry& g = state.groups[state.groupDepth - 1];
            if (--g.remaining > 0) state.nextStep = g.step;
            else --state.groupDepth;
            break;
        }
        case StepKind::RecordEnd: return recordEnds(state, std::max(step.repeat, 1));
        case StepKind::Colon:
            if (!itemWaiting) return {WalkStop::NoData, 0, {}};
            break;
        case StepKind::NoAdvance:
            if (!itemWaiting) state.noAdvanceSeen = true;
            break;
        case StepKind::PlusOff: state.plusSigns = false; break;
        case StepKind::PlusOn: state.plusSigns = true; break;
        case StepKind::BlankNull: state.blanksAreZeros = false; break;
        case StepKind::BlankZero: state.blanksAreZeros = true; break;
        case StepKind::End:
            if (!itemWaiting || step.reversion == kAbsent) {
                --state.nextStep;  // a later fetch meets the end again
                return {WalkStop::NoData, 0, {}};
            }
            state.nextStep = step.reversion;
            return recordEnds(state, 1);
        case StepKind::Fault:
            --state.nextStep;
            raiseRunTimeError(step.error, placeInFormat(program, step));
        default:
            break;
        }
        if (back > 0) return {WalkStop::MoveBack, back, {}};
    }
}

}  // namespace io

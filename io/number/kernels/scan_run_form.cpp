// The check of a run of fields: for each field, its bytes are blanks, then
// perhaps a sign, then digits to the field's end, with the point, the
// exponent letter and the exponent's sign in their places. In masks of the
// record's bytes: the nonblank bytes of a field run to its end; the bytes
// that are neither blank nor digit are points, letters and signs where the
// forms have them, or a sign first in its field. This is the check a field
// alone takes, for all of them at once.
#include "io/number/kernels/scan_run_form.h"

#include <cstring>

#include "io/number/kernels/kernels.h"
#include "io/number/kernels/run_steps.h"

namespace io {

namespace {

using namespace run;

void setBits(RunForm::Bits& bits, std::int32_t first, std::int32_t end) {
    for (std::int32_t i = first; i < end; ++i) bits[i / 64] |= Word{1} << (i % 64);
}

// Whether every field of the run is in its form. Each word of the record's
// bytes is checked once the next one is classed: a field's nonblank bytes
// may run on into it; the first word with a fault ends the check. A plain
// run has no exponents, no positions passed and no field wider than its
// window: those places are left out.
template <class Isa, bool kPlain>
[[gnu::always_inline]] inline bool runInForm(const unsigned char* position, const RunForm& run) {
    const std::int32_t words = (run.length + 63) / 64;
    if (words == 0) return true;
    Classes c = Isa::classify(position, run);
    Word n = run.field[0] & ~c.blank;  // the nonblank bytes of the fields
    Word carry = 0;  // the last byte of the word before: nonblank
    for (std::int32_t k = 0; k < words; ++k) {
        Classes nextClasses{};
        Word next = 0;
        if (k + 1 < words) {
            nextClasses = Isa::classify(position + 64 * (k + 1), run);
            next = run.field[k + 1] & ~nextClasses.blank;
        }
        const Word following = n >> 1 | next << 63;           // bit i: byte i + 1 nonblank
        const Word preceding = n << 1 | carry;                // bit i: byte i - 1 nonblank
        const Word starts = n & (~preceding | run.first[k]);  // a field's first nonblank byte
        const Word others = n & ~c.digit;
        Word allowed = (run.point[k] & c.point) | (starts & c.sign);
        Word faults = (n & ~following & ~run.last[k]) | (run.point[k] & ~c.point);
        if constexpr (!kPlain) {
            allowed |= (run.exponentSign[k] & c.sign) | (run.letter[k] & c.letter);
            faults |= (run.exponentSign[k] & ~c.sign) | (run.letter[k] & ~c.letter) | (n & run.blank[k]) |
                      (run.skip[k] & c.recordEnd);
        }
        faults |= others & ~allowed;
        if (faults != 0) return false;
        carry = n >> 63;
        c = nextClasses;
        n = next;
    }
    return true;
}

// The kinds of four singles read at once, bit j of `stored` set where
// field j's was stored. Nearly always all four were: their kinds are stored
// without waiting for the singles, and mended in the rare other case.
[[gnu::always_inline]] inline void storeKindsOfFour(unsigned stored, std::uint8_t* kinds, bool& someLeft) {
    std::memcpy(kinds, kStoredKinds.kinds[0xF], 4);
    if (stored != 0xF) [[unlikely]] {
        std::memcpy(kinds, kStoredKinds.kinds[stored], 4);
        someLeft = true;
    }
}

template <class Isa, bool kPlain>
[[gnu::always_inline]] inline RunRead readRunOf(const unsigned char* position, const RunForm& run,
                                                std::span<const FieldForm> forms, std::uint32_t* values,
                                                std::uint8_t* kinds) {
    if (!runInForm<Isa, kPlain>(position, run)) return {};
    bool someLeft = false;
    const unsigned char* fieldEnd = position;
    const std::size_t count = forms.size();
    for (std::size_t i = 0; i < count;) {
        if constexpr (Isa::kFours) {
            // The last fields, fewer than four, are read with those before
            // them as a four (those read again are read alike).
            std::size_t at = i;
            const unsigned char* start = fieldEnd;
            if (i + 4 > count && count >= 4) {
                at = count - 4;
                for (std::size_t j = at; j < i; ++j) start -= forms[j].width;
            }
            const unsigned shared = at + 4 <= count ? forms[at].fourFromHere : 0;
            if ((shared & FieldForm::kFixedFour) != 0) {
                const unsigned char* ends[4];
                ends[0] = start += forms[at].width;
                ends[1] = start += forms[at + 1].width;
                ends[2] = start += forms[at + 2].width;
                ends[3] = start += forms[at + 3].width;
                const unsigned stored = Isa::fourFixedSingles(ends, &forms[at], values + at);
                storeKindsOfFour(stored, kinds + at, someLeft);
                fieldEnd = start;
                i = at + 4;
                continue;
            }
            if ((shared & FieldForm::kSingleFour) != 0) {
                Four four;
                unsigned usable = 0;
                usable |= takeIntoFour(start, forms[at], four, 0);
                usable |= takeIntoFour(start, forms[at + 1], four, 1);
                usable |= takeIntoFour(start, forms[at + 2], four, 2);
                usable |= takeIntoFour(start, forms[at + 3], four, 3);
                const unsigned stored = Isa::fourSingles(four, &forms[at], values + at) & usable;
                storeKindsOfFour(stored, kinds + at, someLeft);
                fieldEnd = start;
                i = at + 4;
                continue;
            }
        }
        const FieldForm& form = forms[i];
        fieldEnd += form.width;
        std::uint8_t kind = kNotScanned;
        double factor;
        if (form::factorInForm(fieldEnd, form, true, factor)) {
            const auto bytes = form::loadWindow(fieldEnd - form.exponentWidth - kWindowSize);
            if (form::storeInForm(form, Isa::negative(bytes, form), Isa::digits(bytes, form), factor, values[i])) {
                kind = static_cast<std::uint8_t>(form.itemKind);
            }
        }
        kinds[i] = kind;
        someLeft |= kind == kNotScanned;
        ++i;
    }
    return {true, someLeft};
}

template <class Isa>
[[gnu::always_inline]] inline RunRead readRun(const unsigned char* position, const RunForm& run,
                                              std::span<const FieldForm> forms, std::uint32_t* values,
                                              std::uint8_t* kinds) {
    return run.plain ? readRunOf<Isa, true>(position, run, forms, values, kinds)
                     : readRunOf<Isa, false>(position, run, forms, values, kinds);
}

RunRead readRunNarrow(const unsigned char* position, const RunForm& run, std::span<const FieldForm> forms,
                      std::uint32_t* values, std::uint8_t* kinds) {
    return readRun<Narrow>(position, run, forms, values, kinds);
}

#if defined(KETLAP_WIDE_SCAN)
[[gnu::target("avx2"), gnu::flatten]] RunRead readRunWide(const unsigned char* position, const RunForm& run,
                                                          std::span<const FieldForm> forms, std::uint32_t* values,
                                                          std::uint8_t* kinds) {
    return readRun<Wide>(position, run, forms, values, kinds);
}

KETLAP_WIDEST [[gnu::flatten]] RunRead readRunWidest(const unsigned char* position, const RunForm& run,
                                                      std::span<const FieldForm> forms, std::uint32_t* values,
                                                      std::uint8_t* kinds) {
    return readRun<Widest>(position, run, forms, values, kinds);
}
#endif

}  // namespace

void appendFieldForm(std::vector<FieldForm>& forms, const FieldForm& form) {
    forms.push_back(form);
    const std::size_t last = forms.size() - 1;
    for (std::size_t back = 0; back < 4 && back <= last; ++back) forms[last - back].factorsFromHere[back] = form.factor;
    if (last >= 3) {
        FieldForm& first = forms[last - 3];
        first.fourFromHere = first.four & forms[last - 2].four & forms[last - 1].four & form.four;
    }
}

bool extendRunForm(RunForm& run, const FieldForm& form) {
    const std::int32_t start = run.length;
    const std::int32_t end = start + form.width;
    if (!form.isForm || end > RunForm::kMaxBytes) return false;
    const std::int32_t fieldStart = start + form.skip;
    const std::int32_t mantissaEnd = end - form.exponentWidth;
    const std::int32_t windowStart = mantissaEnd - kWindowSize;
    setBits(run.skip, start, fieldStart);
    setBits(run.field, fieldStart, end);
    setBits(run.first, fieldStart, fieldStart + 1);
    setBits(run.last, end - 1, end);
    if (!form.integer) setBits(run.point, windowStart + form.point, windowStart + form.point + 1);
    if (form.exponentWidth != 0) {
        setBits(run.letter, mantissaEnd, mantissaEnd + 1);
        setBits(run.exponentSign, mantissaEnd + 1, mantissaEnd + 2);
        run.hasExponents = true;
    }
    setBits(run.blank, fieldStart, windowStart);
    run.hasSkips |= fieldStart > start;
    run.plain &= form.exponentWidth == 0 && fieldStart == start && fieldStart >= windowStart;
    run.length = end;
    ++run.fields;
    return true;
}

RunRead readRunInForm(const unsigned char* position, const RunForm& run, std::span<const FieldForm> forms,
                      std::uint32_t* values, std::uint8_t* kinds) {
#if defined(KETLAP_WIDE_SCAN)
    // With AVX2 or AVX-512 where the field scanner uses them (the tests
    // choose each set).
    if (kernels.set >= InstructionSet::Avx512) return readRunWidest(position, run, forms, values, kinds);
    if (kernels.set >= InstructionSet::Avx2) return readRunWide(position, run, forms, values, kinds);
#endif
    return readRunNarrow(position, run, forms, values, kinds);
}

}  // namespace io

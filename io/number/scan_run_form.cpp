// The check of a run of fields: for each field, its bytes are blanks, then
// perhaps a sign, then digits to the field's end, with the point, the
// exponent letter and the exponent's sign in their places. In masks of the
// record's bytes: the nonblank bytes of a field run to its end; the bytes
// that are neither blank nor digit are points, letters and signs where the
// forms have them, or a sign first in its field. This is the check a field
// alone takes, for all of them at once.
#include "io/number/scan_run_form.h"

#include "io/number/form_steps.h"

namespace io {

namespace {

using Word = std::uint64_t;

void setBits(RunForm::Bits& bits, std::int32_t first, std::int32_t end) {
    for (std::int32_t i = first; i < end; ++i) bits[i / 64] |= Word{1} << (i % 64);
}

// The classes of 64 bytes of the record.
struct Classes {
    Word digit, blank, point, sign, letter, recordEnd;
};

#if defined(__SSE2__)
[[gnu::always_inline]] inline Word bitsOf(__m128i mask, int block) {
    return static_cast<Word>(static_cast<std::uint32_t>(_mm_movemask_epi8(mask))) << (16 * block);
}

[[gnu::always_inline]] inline void classifyBlock(const unsigned char* bytes, int block, const RunForm& run,
                                                 Classes& c) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * block));
    auto equal = [&](char x) { return _mm_cmpeq_epi8(b, _mm_set1_epi8(x)); };
    const __m128i offset = _mm_sub_epi8(b, _mm_set1_epi8('0'));
    c.digit |= bitsOf(_mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset), block);
    c.blank |= bitsOf(equal(' '), block);
    c.point |= bitsOf(equal('.'), block);
    c.sign |= bitsOf(_mm_or_si128(equal('+'), equal('-')), block);
    if (run.hasExponents) {
        const __m128i lower = _mm_or_si128(b, _mm_set1_epi8(0x20));
        c.letter |= bitsOf(
            _mm_or_si128(_mm_cmpeq_epi8(lower, _mm_set1_epi8('e')), _mm_cmpeq_epi8(lower, _mm_set1_epi8('d'))),
            block);
    }
    if (run.hasSkips) c.recordEnd |= bitsOf(_mm_or_si128(equal('\r'), equal('\n')), block);
}

[[gnu::always_inline]] inline Classes classify(const unsigned char* bytes, const RunForm& run) {
    Classes c{};
    classifyBlock(bytes, 0, run, c);
    classifyBlock(bytes, 1, run, c);
    classifyBlock(bytes, 2, run, c);
    classifyBlock(bytes, 3, run, c);
    return c;
}
#else
Classes classify(const unsigned char* bytes, const RunForm&) {
    Classes c{};
    for (int i = 0; i < 64; ++i) {
        const unsigned char b = bytes[i];
        const Word bit = Word{1} << i;
        if (b >= '0' && b <= '9') c.digit |= bit;
        if (b == ' ') c.blank |= bit;
        if (b == '.') c.point |= bit;
        if (b == '+' || b == '-') c.sign |= bit;
        if ((b | 0x20) == 'e' || (b | 0x20) == 'd') c.letter |= bit;
        if (b == '\r' || b == '\n') c.recordEnd |= bit;
    }
    return c;
}
#endif

// Whether every field of the run is in its form. Each word of the record's
// bytes is checked once the next one is classed: a field's nonblank bytes
// may run on into it.
bool runInForm(const unsigned char* position, const RunForm& run) {
    const std::int32_t words = (run.length + 63) / 64;
    Classes c = classify(position, run);
    Word n = run.field[0] & ~c.blank;  // the nonblank bytes of the fields
    Word faults = 0;
    Word carry = 0;  // the last byte of the word before: nonblank
    for (std::int32_t k = 0; k < words; ++k) {
        Classes nextClasses{};
        Word next = 0;
        if (k + 1 < words) {
            nextClasses = classify(position + 64 * (k + 1), run);
            next = run.field[k + 1] & ~nextClasses.blank;
        }
        const Word following = n >> 1 | next << 63;  // bit i: byte i + 1 nonblank
        const Word preceding = n << 1 | carry;       // bit i: byte i - 1 nonblank
        const Word starts = n & (~preceding | run.first[k]);  // a field's first nonblank byte
        const Word others = n & ~c.digit;
        const Word allowed = (run.point[k] & c.point) | ((starts | run.exponentSign[k]) & c.sign) |
                             (run.letter[k] & c.letter);
        faults |= (n & ~following & ~run.last[k]) | (others & ~allowed) | (run.point[k] & ~c.point) |
                  (run.exponentSign[k] & ~c.sign) | (run.letter[k] & ~c.letter) | (n & run.blank[k]) |
                  (run.skip[k] & c.recordEnd);
        carry = n >> 63;
        c = nextClasses;
        n = next;
    }
    return faults == 0;
}

}  // namespace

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
    run.length = end;
    ++run.fields;
    return true;
}

bool readRunInForm(const unsigned char* position, const RunForm& run, std::span<const FieldForm> forms,
                   std::uint32_t* values, std::uint8_t* kinds) {
    if (!runInForm(position, run)) return false;
    const unsigned char* fieldEnd = position;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const FieldForm& form = forms[i];
        fieldEnd += form.width;
        double factor;
        bool read = form::factorInForm(fieldEnd, form, true, factor);
        if (read) {
            const auto bytes = form::loadWindow(fieldEnd - form.exponentWidth - kWindowSize);
            read = form::storeInForm(form, form::hasMinus(bytes, form), form::digitsInForm(bytes, form), factor,
                                     values[i]);
        }
        kinds[i] = read ? static_cast<std::uint8_t>(form.itemKind) : kNotRead;
    }
    return true;
}

}  // namespace io

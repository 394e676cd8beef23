// The check of a whole run of fields against the scan of its fields one by
// one: where the run is taken, every field has the value and kind the scan
// of that field alone gives; where it is refused, the scan alone refuses
// one of its fields too. Records are written in the forms, then spoilt a
// byte or two at a time with the bytes that tell the forms apart.
#include "io/number/kernels/scan_run_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "io/number/scan_field_form.h"
#include "io/errors/run_time_error.h"
#include "io/number/convert.h"
#include "io/number/kernels/kernels.h"
#include "tests/support/kernels_of.h"

namespace io {
namespace {

struct Field {
    char kind;  // 'I', 'F' or 'E'
    std::int32_t skip, w, d, e;
};

FieldForm formOf(const Field& f) {
    FieldForm form;
    const bool made = f.kind == 'I'   ? integerForm(f.skip, f.w, form)
                      : f.kind == 'F' ? fixedPointForm(f.skip, f.w, f.d, 0, form)
                                      : exponentForm(f.skip, f.w, f.d, f.e, form);
    EXPECT_TRUE(made) << f.kind << f.w;
    return form;
}

// A field's text in its form: blanks, perhaps a sign, digits (for F and E a
// point before the last d of them), and an exponent for E.
std::string fieldText(const Field& f, std::mt19937_64& random) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
    const std::int32_t exponentWidth = f.kind == 'E' ? f.e + 2 : 0;
    const std::int32_t mantissaWidth = f.w - exponentWidth;
    const std::int32_t fixed = f.kind == 'I' ? 0 : f.d + 1;
    const std::int32_t room = mantissaWidth - fixed;  // for the sign and the digits before the point
    std::string text;
    // At most a window's worth of sign, digits and point.
    const int digits = pick(std::min(room, kWindowSize - 1 - fixed) + 1);
    const char sign = digits < room ? "-+ "[pick(3)] : ' ';
    text.append(static_cast<std::size_t>(room - digits - (sign != ' ')), ' ');
    if (sign != ' ') text += sign;
    for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + pick(10));
    if (f.kind != 'I') {
        text += '.';
        for (int i = 0; i < f.d; ++i) text += static_cast<char>('0' + pick(10));
    }
    if (f.kind == 'E') {
        text += "EeDd"[pick(4)];
        text += "+-"[pick(2)];
        for (int i = 0; i < f.e; ++i) text += static_cast<char>('0' + pick(pick(4) == 0 ? 10 : 2));
    }
    return text;
}

std::string recordText(const std::vector<Field>& fields, std::mt19937_64& random) {
    std::string record;
    for (const Field& f : fields) {
        for (int i = 0; i < f.skip; ++i) record += "x 7-.E"[random() % 6];
        record += fieldText(f, random);
    }
    return record;
}

void spoil(std::string& record, std::mt19937_64& random) {
    static const char kBytes[] = " -+.0123456789EeDdx\t\n\r,";
    const int count = static_cast<int>(random() % 3);
    for (int i = 0; i < count; ++i) {
        record[random() % record.size()] = kBytes[random() % (sizeof kBytes - 1)];
    }
}

struct Layout {
    std::vector<FieldForm> forms;
    RunForm run;
};

Layout layoutOf(const std::vector<Field>& fields) {
    Layout layout;
    for (const Field& f : fields) {
        appendFieldForm(layout.forms, formOf(f));
        EXPECT_TRUE(extendRunForm(layout.run, layout.forms.back()));
    }
    return layout;
}

// The general rule's value of a field's text, blanks passed over: the bytes
// of its item, or none where the rule raises an error or the text holds a
// byte that ends a field early.
std::optional<std::uint32_t> generalValue(const FieldForm& form, const Field& f, std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (c == '\n' || c == '\r' || c == ',' || c == '\t') return std::nullopt;
        if (c != ' ') kept += c;
    }
    // A field of blanks, or of a lone sign or point, reads as zero.
    if (kept.find_first_of("0123456789") == std::string::npos) kept += '0';
    std::uint32_t bits;
    try {
        if (form.integer) {
            const std::int32_t value = convertInteger(kept);
            std::memcpy(&bits, &value, sizeof bits);
        } else {
            float value;
            convertReal(kept, 0, f.d, ItemKind::Real4, &value);
            std::memcpy(&bits, &value, sizeof bits);
        }
    } catch (const IoCondition&) {
        return std::nullopt;
    }
    return bits;
}

// Checks the record whole; whether it was taken. A record taken has every
// value the general rule gives its field's text, but where a field was left
// to be read another way (as one the rule raises an error for must be); one
// refused has nothing stored.
bool readBothWays(const std::vector<Field>& fields, const Layout& layout, const std::string& record) {
    EXPECT_EQ(record.size(), static_cast<std::size_t>(layout.run.length));
    // Bytes before the run (the end of the record before) and after it.
    const std::string buffer = std::string(kWindowSize, '9') + record + "\n" + std::string(64, '5');
    const auto* position = reinterpret_cast<const unsigned char*>(buffer.data()) + kWindowSize;
    const std::size_t n = layout.forms.size();
    std::vector<std::uint32_t> together(n);
    std::vector<std::uint8_t> togetherKinds(n, 0xAB);
    const RunRead read = readRunInForm(position, layout.run, layout.forms, together.data(), togetherKinds.data());
    if (!read.inForm) {
        for (std::uint8_t kind : togetherKinds) EXPECT_EQ(kind, 0xAB) << "stored though refused";
        return false;
    }
    EXPECT_EQ(read.someLeft, std::ranges::count(togetherKinds, kNotScanned) > 0) << "[" << record << "]";
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) {
        at += static_cast<std::size_t>(fields[i].skip);
        const std::string_view text = std::string_view(record).substr(at, static_cast<std::size_t>(fields[i].w));
        at += static_cast<std::size_t>(fields[i].w);
        if (togetherKinds[i] == kNotScanned) continue;
        const std::optional<std::uint32_t> general = generalValue(layout.forms[i], fields[i], text);
        EXPECT_TRUE(general.has_value()) << "field " << i << " of [" << record << "] is not one the rule reads";
        if (general) {
            EXPECT_EQ(together[i], *general) << "field " << i << " of [" << record << "]";
        }
    }
    return true;
}

// The run is checked with AVX-512 and AVX2 where the processor has them, and
// with SSE2.
class RunFormOfSet : public testing::TestWithParam<InstructionSet> {
protected:
    void SetUp() override {
        if (!chosen.available) GTEST_SKIP() << instructionSetName(GetParam()) << " is not available here";
    }
    testsupport::KernelsOf chosen{GetParam()};
};

void compareOnRecords(const std::vector<Field>& fields, int records, std::uint64_t seed) {
    const Layout layout = layoutOf(fields);
    std::mt19937_64 random(seed);
    int taken = 0;
    for (int r = 0; r < records && !testing::Test::HasFailure(); ++r) {
        std::string record = recordText(fields, random);
        const bool spoilt = random() % 2 == 0;
        if (spoilt) spoil(record, random);
        const bool read = readBothWays(fields, layout, record);
        taken += read;
        // A record in the forms is always taken.
        ASSERT_TRUE(read || spoilt) << "refused [" << record << "]";
    }
    // Both outcomes were seen often.
    EXPECT_GT(taken, records / 2);
    EXPECT_LT(taken, records);
}

TEST_P(RunFormOfSet, AgreesWithTheGeneralRule) {
    const std::vector<std::vector<Field>> layouts = {
        [] {
            std::vector<Field> f = {{'I', 0, 8, 0, 0}};
            for (int i = 0; i < 19; ++i) f.push_back({'F', 0, 10, 3, 0});
            return f;
        }(),
        [] {
            std::vector<Field> f = {{'I', 0, 6, 0, 0}};
            for (int i = 0; i < 10; ++i) f.push_back({'F', 0, 9, 2, 0});
            for (int i = 0; i < 9; ++i) f.push_back({'E', 0, 12, 4, 2});
            return f;
        }(),
        // Narrow fields that fill up, so that signs and points meet the
        // digits of the field before.
        {{'F', 0, 4, 1, 0},
         {'I', 0, 2, 0, 0},
         {'F', 0, 3, 0, 0},
         {'F', 0, 5, 4, 0},
         {'I', 0, 1, 0, 0},
         {'E', 0, 7, 1, 1},
         {'F', 0, 4, 2, 0},
         {'I', 0, 3, 0, 0}},
        // Positions passed, wide fields (beyond one window) and long exponents.
        {{'F', 3, 20, 8, 0},
         {'I', 1, 24, 0, 0},
         {'E', 2, 18, 5, 3},
         {'F', 0, 31, 2, 0},
         {'E', 0, 13, 3, 4},
         {'I', 5, 4, 0, 0},
         {'F', 16, 6, 1, 0}},
    };
    std::uint64_t seed = 20261213;
    for (const auto& fields : layouts) compareOnRecords(fields, 40000, seed++);
}

TEST_P(RunFormOfSet, RefusesRecordsNotInTheForms) {
    // A field wider than a window, positions passed, and neighbours that touch.
    const std::vector<Field> fields = {{'F', 2, 20, 2, 0}, {'I', 0, 3, 0, 0}, {'E', 0, 9, 2, 2}};
    const Layout layout = layoutOf(fields);
    ASSERT_EQ(layout.run.length, 34);
    // Positions passed, then each field.
    const std::string skip = "x ", f = "      -1234567890.12", i = "-12", e = "-1.23E+04";
    EXPECT_TRUE(readBothWays(fields, layout, skip + f + i + e));
    for (const std::string& record : std::vector<std::string>{
             skip + "  412345678901234.12" + i + e,  // more than a window of nonblank bytes
             "\n " + f + i + e,                      // a record end among the positions passed
             skip + f + "--2" + e,                   // a sign after a sign
             skip + "      1-234567890.12" + i + e,  // a sign after a digit
             skip + f + i + "-1.23 +04",             // no exponent letter
             skip + f + i + "-1.23E 04",             // no exponent sign
             skip + f + i + "-1.23E+0 ",             // a blank among the exponent's digits
             skip + "      -1234567890 12" + i + e,  // no point
             skip + "      -12345678901.2" + i + e,  // the point out of its place
             skip + "      - 234567890.12" + i + e,  // a blank after the sign
             skip + f + "1 2" + e,                   // a blank among the digits
         }) {
        EXPECT_FALSE(readBothWays(fields, layout, record)) << record;
    }
}

TEST_P(RunFormOfSet, ValuesNearHalfwayBetweenSingles) {
    // Odd integers from 2^24 on lie halfway between two singles: one product
    // cannot tell which way they round, and the field is left to be read
    // another way.
    std::vector<Field> fields(9, Field{'F', 0, 14, 3, 0});
    fields[4] = {'I', 0, 5, 0, 0};
    const Layout layout = layoutOf(fields);
    std::mt19937_64 random(24);
    for (int r = 0; r < 2000; ++r) {
        std::string record;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            char text[32];
            if (i == 4) {
                std::snprintf(text, sizeof text, "%5d", static_cast<int>(random() % 1000));
            } else {
                const long value = (1L << 24) + static_cast<long>(random() % 64);
                std::snprintf(text, sizeof text, "%14.3f", (random() % 2 != 0 ? -1.0 : 1.0) * value);
            }
            record += text;
        }
        EXPECT_TRUE(readBothWays(fields, layout, record)) << record;
    }
    // Products a few units of the double's last place from a halfway
    // point: inside the margin of 16 units (-14, 4, 7, 13) and just
    // outside it (26, -32, 25, -40), found by a search of 15-digit values.
    const std::vector<Field> closeFields(8, Field{'F', 0, 16, 14, 0});
    const Layout close = layoutOf(closeFields);
    EXPECT_TRUE(readBothWays(closeFields, close,
                             "2.792714953422549.950772762298636.445791006088262.23514878749846"
                             "8.498389720916765.999047994613672.471840500831611.05816549062728"));
}

INSTANTIATE_TEST_SUITE_P(Sets, RunFormOfSet,
                         testing::Values(InstructionSet::Avx512, InstructionSet::Avx2, InstructionSet::Sse2),
                         [](const testing::TestParamInfo<InstructionSet>& info) {
                             return std::string(instructionSetName(info.param));
                         });

TEST(RunForm, TakesNoMoreThanItsBytes) {
    // Fields beyond kMaxBytes are not added; the run is left as it was.
    RunForm run;
    FieldForm form;
    ASSERT_TRUE(fixedPointForm(0, 30, 3, 0, form));
    int added = 0;
    while (extendRunForm(run, form)) ++added;
    EXPECT_EQ(added, RunForm::kMaxBytes / 30);
    EXPECT_EQ(run.length, added * 30);
    EXPECT_EQ(run.fields, static_cast<std::size_t>(added));
}

}  // namespace
}  // namespace io

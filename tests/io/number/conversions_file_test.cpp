// Every line of tests/data/conversions.tsv: kind, text in hex ("-" for an
// empty text), scale factor, implied decimal digits, and the stored bits in
// hex or E and the error number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/io/number/conversion_case.h"
#include "tests/support/files.h"

namespace io {
namespace {

std::string textFromHex(const std::string& hex) {
    std::string text;
    if (hex == "-") return text;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return text;
}

TEST(ConversionsFile, EveryLineAgrees) {
    const std::vector<testsupport::TsvRow> rows = testsupport::readTsvRows(std::string(KETLAP_TEST_DATA) + "/conversions.tsv");
    int failures = 0;
    for (const testsupport::TsvRow& row : rows) {
        ASSERT_EQ(row.fields.size(), 5u) << "line " << row.line << " is malformed";
        const std::vector<std::string>& f = row.fields;  // kind, text, k, d, expected
        const std::string got = test::runConversion(f[0], textFromHex(f[1]), std::stoi(f[2]), std::stoi(f[3]));
        if (got != f[4]) {
            ++failures;
            ADD_FAILURE() << "line " << row.line << ": expected " << f[4] << ", got " << got;
            if (failures >= 50) break;  // enough to see the pattern
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(rows.size(), 30000u);
}

}  // namespace
}  // namespace io

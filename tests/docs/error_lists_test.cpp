// The error numbers of the user guide and of the manual page: the same
// numbers, in number order, each one the program has a message for.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "io/errors/run_time_error.h"
#include "tests/support/run_program.h"

namespace {

struct ErrorNumber {
    char letter;  // 'F' or 'M'
    int number;
    bool operator==(const ErrorNumber&) const = default;
};

// The error number a line names after `lead`: an optional letter (F or M;
// none stands for F), then four digits from 6000 to 6999, then `tail`.
bool numberOfLine(std::string_view line, std::string_view lead, std::string_view tail, ErrorNumber& out) {
    if (!line.starts_with(lead)) return false;
    line.remove_prefix(lead.size());
    char letter = 'F';
    if (!line.empty() && (line[0] == 'F' || line[0] == 'M')) {
        letter = line[0];
        line.remove_prefix(1);
    }
    if (line.size() < 4 + tail.size() || line[0] != '6' || line.substr(4, tail.size()) != tail) return false;
    int number = 0;
    for (char c : line.substr(0, 4)) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    if (tail.empty() && line.size() != 4) return false;
    out = {letter, number};
    return true;
}

std::vector<ErrorNumber> numbersIn(const std::string& text, std::string_view lead, std::string_view tail) {
    std::vector<ErrorNumber> found;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        ErrorNumber n;
        if (numberOfLine(std::string_view(text).substr(start, end - start), lead, tail, n)) found.push_back(n);
    }
    return found;
}

std::string shown(const std::vector<ErrorNumber>& numbers) {
    std::string s;
    for (const ErrorNumber& n : numbers) s += n.letter + std::to_string(n.number) + " ";
    return s;
}

TEST(ErrorLists, GuideAndManualPageListTheSameNumbersInOrder) {
    // Guide table rows: "| 6416 | ..." or "| M6104 | ..."; manual page: ".B F6416".
    const std::vector<ErrorNumber> guide =
        numbersIn(testsupport::readFile(std::string(KETLAP_DOCS) + "/user-guide.md"), "| ", " |");
    const std::vector<ErrorNumber> manual =
        numbersIn(testsupport::readFile(std::string(KETLAP_DOCS) + "/ketlap.1.in"), ".B ", "");

    ASSERT_GT(guide.size(), 40U);
    EXPECT_EQ(shown(guide), shown(manual));
    for (std::size_t i = 1; i < guide.size(); ++i) {
        const ErrorNumber& a = guide[i - 1];
        const ErrorNumber& b = guide[i];
        EXPECT_TRUE(a.letter < b.letter || (a.letter == b.letter && a.number < b.number))
            << "out of order: " << a.letter << a.number << " before " << b.letter << b.number;
    }
    for (const ErrorNumber& n : guide) {
        if (n.letter == 'F') {
            EXPECT_FALSE(io::errorMessage(n.number).empty()) << n.number;
        }
    }
}

}  // namespace

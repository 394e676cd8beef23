// The error numbers of the user guide and of the manual page: the same
// numbers, in number order, each one the program has a message for.
#include <regex>
#include <string>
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

// Every match of the pattern, whose groups are the optional M and the number.
std::vector<ErrorNumber> numbersIn(const std::string& text, const std::regex& pattern) {
    std::vector<ErrorNumber> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        found.push_back({(*it)[1] == "M" ? 'M' : 'F', std::stoi((*it)[2])});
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
    const std::vector<ErrorNumber> guide = numbersIn(
        testsupport::readFile(std::string(KETLAP_DOCS) + "/user-guide.md"),
        std::regex(R"(\n\| (M?)(6\d\d\d) \|)"));
    const std::vector<ErrorNumber> manual = numbersIn(
        testsupport::readFile(std::string(KETLAP_DOCS) + "/ketlap.1.in"),
        std::regex(R"(\n\.B (F|M)(6\d\d\d)\n)"));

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

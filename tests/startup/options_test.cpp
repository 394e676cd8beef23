/*
 * Tests startup::optionOf, which turns argument 1 of an argument list into an Option only on an
 * exact match, along with withoutOption, which drops that argument, and answerText. Lists are
 * built with the program name as argument 0.
 */
#include "startup/options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using startup::Option;

// Argument 0 is the program name, so the given arguments start at index 1 as on a real command
// line; the vector field stays default.
Option optionOfArguments(std::vector<std::string> arguments) {
    startup::ArgumentList list;
    list.arguments.push_back("ketlap");
    for (std::string& a : arguments) list.arguments.push_back(std::move(a));
    return startup::optionOf(list);
}

TEST(Options, OnlyTheWholeFirstArgumentIsAnOption) {
    struct Case {
        std::vector<std::string> arguments;
        Option expected;
    };
    // Only an exact, case-sensitive match of the whole first argument counts: an option later on,
    // an appended value, a trailing blank, a prefix or a single dash all give None.
    const Case cases[] = {
        {{"--help"}, Option::Help},
        {{"--version"}, Option::Version},
        {{"--check"}, Option::Check},
        {{"--check", "data.txt"}, Option::Check},
        {{"data.txt", "--check"}, Option::None},
        {{"--check=data.txt"}, Option::None},
        {{"--help", "data.txt"}, Option::Help},
        {{}, Option::None},
        {{""}, Option::None},
        {{"data.txt", "--help"}, Option::None},
        {{"./--help"}, Option::None},
        {{"--HELP"}, Option::None},
        {{"--help "}, Option::None},
        {{"-h"}, Option::None},
        {{"--vers"}, Option::None},
        {{"-version"}, Option::None},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Each argument is shown in brackets so empty and blank arguments are visible in a failure
        // message.
        for (const std::string& a : c.arguments) shown += "[" + a + "]";
        EXPECT_EQ(optionOfArguments(c.arguments), c.expected) << "arguments " << shown;
    }
}

TEST(Options, ACheckTakesTheArgumentsAfterItsOption) {
    startup::ArgumentList list;
    list.arguments = {"ketlap", "--check", "data.txt", "more"};
    // Dropping "--check" shifts the rest down, and vector is rebuilt with one more entry than
    // arguments, a null pointer after the last.
    const startup::ArgumentList rest = startup::withoutOption(list);
    EXPECT_EQ(rest.arguments, (std::vector<std::string>{"ketlap", "data.txt", "more"}));
    ASSERT_EQ(rest.vector.size(), 4u);
    EXPECT_EQ(std::string(rest.vector[1]), "data.txt");
    EXPECT_EQ(rest.vector[3], nullptr);
}

TEST(Options, VersionTextCarriesTheProjectVersion) {
    // The version answer is the program name, the KETLAP_VERSION macro and a line end; None has no
    // answer text.
    EXPECT_EQ(startup::answerText(Option::Version), "ketlap " KETLAP_VERSION "\n");
    EXPECT_TRUE(startup::answerText(Option::None).empty());
}

}  // namespace

// Whole runs of the built program on small fixture folders: standard output,
// standard error and the exit status must match byte for byte.
//
// A fixture folder holds input/ (copied into a fresh working directory),
// args (one argument per line), stdin, and the expected_stdout,
// expected_stderr and expected_exit of the run.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"

namespace {

using testsupport::printable;
using testsupport::readFile;

// Cuts the file at each line feed and keeps the text between as one argument. An empty line gives
// an empty argument, a carriage return before the line feed stays in the argument, and text after
// the last line feed is dropped, so the file must end with a line feed. For example "a\n\nb" gives
// {"a", ""}.
std::vector<std::string> readArguments(const std::string& path) {
    std::vector<std::string> arguments;
    std::string text = readFile(path);
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        arguments.push_back(text.substr(start, nl - start));
    }
    return arguments;
}

// The parameter is a fixture folder name, taken relative to KETLAP_FIXTURES.
class WholeRun : public testing::TestWithParam<const char*> {};

TEST_P(WholeRun, MatchesExpectedBytes) {
    std::string fixture = std::string(KETLAP_FIXTURES) + "/" + GetParam();
    std::string work = testsupport::makeTempDirectory();
    ASSERT_FALSE(work.empty());
    // The run works on copies in a fresh directory, so the fixture's own input files are never
    // changed by it.
    testsupport::copyDirectoryContents(fixture + "/input", work);

    // The fixture's stdin file is handed to the program as its standard input.
    testsupport::RunResult run = testsupport::runProgram(
        KETLAP_BINARY, readArguments(fixture + "/args"), work, readFile(fixture + "/stdin"));

    // Both sides go through printable, so the two texts are compared and shown in the same form.
    EXPECT_EQ(printable(run.out), printable(readFile(fixture + "/expected_stdout")));
    EXPECT_EQ(printable(run.err), printable(readFile(fixture + "/expected_stderr")));
    // atoi reads the leading digits and stops at the trailing newline; an empty or non-numeric
    // file gives 0.
    EXPECT_EQ(run.status, std::atoi(readFile(fixture + "/expected_exit").c_str()));
    testsupport::removeDirectory(work);
}

// The name generator names each test after its fixture folder, so folder names must be distinct
// and made only of letters, digits and underscores, as gtest requires of test names.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, WholeRun,
    testing::Values("example_run", "lf_only_lines", "missing_data_file", "missing_class_table",
                    "prompt_answer_trimmed", "prompt_repeats_for_blank_answers",
                    "prompt_end_of_input", "empty_argument_prompts", "data_file_is_class_table",
                    "nul_data_file", "con_data_from_stdin", "con_tab_back_on_last_line", "data_file_is_directory",
                    "format_i5_19f8", "format_longer_than_60", "format_without_parenthesis",
                    "literal_in_data_format", "reversion_into_next_records",
                    "short_record_reads_zeros", "no_data_records", "identifier_listed_twice",
                    "codes_without_total", "full_first_field_8_digits", "full_first_field_negative",
                    "total_overflows", "total_overflows_before_a_bad_record", "missing_header",
                    "header_end_is_last_line", "list_directed_class_table", "bad_class_table_value",
                    "err_device_cannot_be_read",
                    "long_missing_name_is_not_cut", "tab_beyond_record_end", "con_ctrl_z_is_ordinary",
                    "format_ending_in_dollar", "help_option", "file_named_help", "check_clean",
                    "check_one_bad_record", "check_many_bad_records", "check_shifted_records",
                    "check_codes_in_no_class", "check_bad_class_table_values", "check_format_fault",
                    "check_data_file_cannot_be_opened", "check_asks_for_the_file_name", "check_ctrl_z_ends_the_data"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace

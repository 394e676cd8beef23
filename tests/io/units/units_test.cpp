// The table of units, device names and the blank-name rule.
#include "io/units/device_names.h"
#include "io/units/unit_table.h"
#include "units_test_support.h"

namespace {

using units_test::conditionOf;
using units_test::StdinFrom;
using units_test::UnitsTest;

// The prompt for unit 1 exactly as it goes to standard output, line end included; tests compare
// captured output with one copy of it per prompt shown.
const std::string kPrompt1 = "File name missing or blank - please enter file name\r\nUNIT 1? ";

// Each case gives a name, the device code recognizeDevice should return (nullopt for an ordinary
// file) and the name left behind: a recognized name loses its dot and extension, so "CON.txt"
// yields kConsoleDevice and "CON", while an unrecognized name is left untouched.
TEST(DeviceNames, RecognizedByTheirPartBeforeTheDot) {
    struct Case {
        const char* name;
        std::optional<int> code;
        const char* nameAfter;
    } cases[] = {
        {"CON", io::kConsoleDevice, "CON"},
        {"con", io::kConsoleDevice, "con"},
        {"CON.txt", io::kConsoleDevice, "CON"},
        {"con.", io::kConsoleDevice, "con"},
        {"nul.dat", io::kNullDevice, "nul"},
        {"PRN.txt", io::kNamedDevice, "PRN"},
        {"AUX", io::kFirstSerialPort, "AUX"},
        {"LINE", io::kFirstSerialPort, "LINE"},
        {"COM1", io::kFirstSerialPort, "COM1"},
        {"com4", io::kNamedDevice, "com4"},
        {"LPT1", io::kNamedDevice, "LPT1"},
        {"ERR", io::kErrorDevice, "ERR"},
        {"User", io::kUserConsole, "User"},
        // E, L and U names with an extension are ordinary files.
        {"LPT1.txt", std::nullopt, "LPT1.txt"},
        {"ERR.dat", std::nullopt, "ERR.dat"},
        {"USER.txt", std::nullopt, "USER.txt"},
        // The part before the dot must have 3 or 4 characters.
        {"sub/CON.txt", std::nullopt, "sub/CON.txt"},
        {"COM5", std::nullopt, "COM5"},
        {"CO", std::nullopt, "CO"},
        {"CONSOLE", std::nullopt, "CONSOLE"},
        {"kavlot.txt", std::nullopt, "kavlot.txt"},
    };
    for (const Case& c : cases) {
        // The name is copied because recognizeDevice takes it by reference and may shorten it,
        // which lets the test check both the code returned and the altered name.
        std::string name = c.name;
        EXPECT_EQ(io::recognizeDevice(name), c.code) << c.name;
        EXPECT_EQ(name, c.nameAfter) << c.name;
    }
}

// Only blanks are trimmed: the tabs at both ends of the second case stay, and an all-blank string
// becomes empty.
TEST(TrimBlanks, DropsOnlyBlanksAtBothEnds) {
    EXPECT_EQ(io::trimBlanks("  data file.txt  "), "data file.txt");
    EXPECT_EQ(io::trimBlanks("\tx \t "), "\tx \t");
    EXPECT_EQ(io::trimBlanks("    "), "");
    EXPECT_EQ(io::trimBlanks(""), "");
}

// After initializeUnits every slot's number is the free marker and no numbered slot holds a
// record; the console input slot holds a 132-character record with first-character carriage
// control, and the internal-file slot holds an internal record.
TEST_F(UnitsTest, StartsWithConsoleRecordsAndFreeSlots) {
    for (int s = 0; s < io::kUnitSlots; ++s) EXPECT_EQ(io::unitSlot(s).number, io::kFreeSlot) << s;
    for (int s = 0; s <= io::kLastNumberedSlot; ++s) EXPECT_EQ(io::unitSlot(s).unit, nullptr) << s;
    const io::Unit& input = *io::unitSlot(io::kConsoleInputSlot).unit;
    EXPECT_EQ(input.name, "CON");
    EXPECT_EQ(input.kind, io::RecordKind::Console);
    EXPECT_EQ(input.record.size, 132);
    EXPECT_EQ(input.carriage, io::CarriageControl::FirstCharacter);
    const io::Unit& internal = *io::unitSlot(io::kInternalFileSlot).unit;
    EXPECT_EQ(internal.name, "internal");
    EXPECT_EQ(internal.kind, io::RecordKind::Internal);
}

// With both standard handles character devices, the console output slot stays empty and writing to
// the default output unit falls back to the console input record. findUnit sets that shared
// record's handle to 1 for writing and back to 0 for reading, so the handle follows the last
// direction asked for.
TEST_F(UnitsTest, BothDirectionsShareTheInputRecordOnTheConsole) {
    EXPECT_EQ(io::unitSlot(io::kConsoleOutputSlot).unit, nullptr);
    io::Unit* input = &io::consoleInputRecord();
    io::Unit* writing = io::findUnit(io::DefaultOutputUnit, io::Direction::Writing);
    EXPECT_EQ(writing, input);
    EXPECT_EQ(input->handle, 1);
    EXPECT_EQ(io::findUnit(io::DefaultInputUnit, io::Direction::Reading), input);
    EXPECT_EQ(input->handle, 0);
}

// With output a file, initializeUnits gives the console output slot its own 132-character record
// on handle 1; units 6 and 0 and the default output unit all resolve to it for writing, while unit
// 5 still reads through the console input record.
TEST_F(UnitsTest, RedirectedOutputGetsItsOwnRecord) {
    setConsoleTypes(platform::HandleType::CharacterDevice, platform::HandleType::File);
    const io::Unit* output = io::unitSlot(io::kConsoleOutputSlot).unit.get();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->handle, 1);
    EXPECT_EQ(output->record.size, 132);
    EXPECT_EQ(io::findUnit(io::DefaultOutputUnit, io::Direction::Writing), output);
    EXPECT_EQ(io::findUnit(6, io::Direction::Writing), output);
    EXPECT_EQ(io::findUnit(0, io::Direction::Writing), output);
    EXPECT_EQ(io::findUnit(5, io::Direction::Reading), &io::consoleInputRecord());
    EXPECT_EQ(io::consoleInputRecord().handle, 0);

    // Input from a pipe with output on a character device still leaves a record in the console
    // output slot.
    setConsoleTypes(platform::HandleType::Pipe, platform::HandleType::CharacterDevice);
    EXPECT_NE(io::unitSlot(io::kConsoleOutputSlot).unit, nullptr);
}

TEST_F(UnitsTest, UnconnectedNumbersOtherThanTheConsoleOnesFindNothing) {
    // Numbers with no connection, including a negative, a large value and the free-slot marker
    // itself, find no record in either direction.
    for (std::int32_t unit : {1, 2, 4, 7, -5, 32767, io::kFreeSlot}) {
        EXPECT_EQ(io::findUnit(unit, io::Direction::Reading), nullptr) << unit;
        EXPECT_EQ(io::findUnit(unit, io::Direction::Writing), nullptr) << unit;
    }
}

TEST_F(UnitsTest, BlankNameTakesTheArgumentsInOrderThenPrompts) {
    // Standard input holds an empty line, a blank line, a padded name and a further line.
    // Arguments are taken from argumentCursor onward, starting at 1, so " first.txt " is trimmed
    // and taken, and the cursor moves to 2.
    writeFile("answers", "\n   \n  answer.txt  \r\nrest\n");
    StdinFrom input("answers");
    setConsoleTypes(platform::HandleType::File, platform::HandleType::CharacterDevice);
    static const char* const kArguments[] = {"ketlap", " first.txt ", "  ", "third"};
    io::setArguments(4, kArguments);

    io::acquireFileName(1);
    EXPECT_EQ(io::fileNameBuffer(), "first.txt");
    EXPECT_EQ(io::argumentCursor(), 2);

    // The blank argument is used up; then the prompt repeats for each blank answer.
    testing::internal::CaptureStdout();
    // Argument 2 is blank, so it is used up (cursor 3) and prompting starts; the empty and the
    // blank answers each bring another prompt, so three prompts appear before "answer.txt" is
    // accepted.
    io::acquireFileName(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kPrompt1 + kPrompt1 + kPrompt1);
    EXPECT_EQ(io::fileNameBuffer(), "answer.txt");
    EXPECT_EQ(io::argumentCursor(), 3);

    // Argument 3 is taken without a prompt, moving the cursor to 4, past the last argument.
    io::acquireFileName(1);
    EXPECT_EQ(io::fileNameBuffer(), "third");

    // The rest of the input stayed buffered for the next answer.
    testing::internal::CaptureStdout();
    // With the arguments used up, the prompt shows the unit number as given, sign included, and
    // the answer comes from the line left over after "answer.txt".
    io::acquireFileName(-12);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "File name missing or blank - please enter file name\r\nUNIT -12? ");
    EXPECT_EQ(io::fileNameBuffer(), "rest");
    EXPECT_EQ(io::argumentCursor(), 4);
}

TEST_F(UnitsTest, EndOfRedirectedInputWhilePromptingIsEndOfFile) {
    // Input that is empty, or holds only blank lines, runs out while prompting; either way at
    // least one prompt is shown, condition 6501 is raised with endOfFile set, and the name buffer
    // is left empty.
    for (const char* content : {"", "  \n\n"}) {
        writeFile("answers", content);
        StdinFrom input("answers");
        setConsoleTypes(platform::HandleType::File, platform::HandleType::File);
        testing::internal::CaptureStdout();
        bool endOfFile = false;
        // The condition is caught only to record its endOfFile flag, then rethrown so that
        // conditionOf still returns its number.
        const std::int32_t number = conditionOf([&] {
            try {
                io::acquireFileName(1);
            } catch (const io::IoCondition& condition) {
                endOfFile = condition.endOfFile;
                throw;
            }
        });
        const std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_EQ(number, 6501) << '"' << content << '"';
        EXPECT_TRUE(endOfFile);
        EXPECT_TRUE(io::fileNameBuffer().empty());
        EXPECT_EQ(shown.substr(0, kPrompt1.size()), kPrompt1);
    }
}

// With standard input a character device, the typed line is trimmed and loses its CR LF, and the
// prompt is written once.
TEST_F(UnitsTest, TypedAnswerIsTheLineWithoutItsLineEnd) {
    writeFile("typed", "  typed name.txt \r\n");
    {
        StdinFrom input("typed");
        setConsoleTypes(platform::HandleType::CharacterDevice, platform::HandleType::CharacterDevice);
        testing::internal::CaptureStdout();
        io::acquireFileName(1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), kPrompt1);
        EXPECT_EQ(io::fileNameBuffer(), "typed name.txt");
    }
    // A typed line longer than one read takes is used whole.
    const std::string longName(600, 'b');
    // A 600-character line is expected back in full rather than cut at the length of one read.
    writeFile("typedLong", longName + "\n");
    {
        StdinFrom input("typedLong");
        testing::internal::CaptureStdout();
        io::acquireFileName(1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(io::fileNameBuffer(), longName);
    }
    // Input with nothing in it gives condition 6501 after a single prompt.
    writeFile("nothing", "");
    StdinFrom input("nothing");
    testing::internal::CaptureStdout();
    EXPECT_EQ(conditionOf([] { io::acquireFileName(1); }), 6501);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kPrompt1);
}

// A blank FILE on OPEN with STATUS OLD brings the prompt; the 300-character answer is trimmed of
// its padding and kept whole in the name buffer. The file is absent from the fresh directory, so
// the open fails with either of two accepted numbers, and unit 1 stays unconnected.
TEST_F(UnitsTest, LongAnsweredNameIsUsedWhole) {
    const std::string longName(300, 'a');
    writeFile("answers", "   " + longName + "   \n");
    StdinFrom input("answers");
    setConsoleTypes(platform::HandleType::Pipe, platform::HandleType::CharacterDevice);
    testing::internal::CaptureStdout();
    const std::int32_t number = units_test::openError(1, units_test::fileWithStatus(" ", "OLD"));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(number == 6412 || number == 6416) << number;
    EXPECT_EQ(io::fileNameBuffer(), longName);
    EXPECT_EQ(io::findUnit(1, io::Direction::Reading), nullptr);
}

}  // namespace

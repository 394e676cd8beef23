// CLOSE and the closing of every unit at the end of the run.
#include <sys/stat.h>

#include "io/units/unit_table.h"
#include "units_test_support.h"

namespace {

using units_test::conditionOf;
using units_test::fileWithStatus;
using units_test::openError;
using units_test::UnitsTest;

using units_test::unitOf;

// conditionOf from the units test support gives the condition the CLOSE raised, with 0 for none.
std::int32_t closeError(std::int32_t unit, std::optional<std::string_view> status) {
    return conditionOf([&] { io::closeUnitStatement(unit, status); });
}

TEST_F(UnitsTest, CloseKeepsOrDeletesByStatus) {
    writeFile("kept.txt", "kept\n");
    writeFile("gone.txt", "gone\n");
    ASSERT_EQ(openError(1, fileWithStatus("kept.txt", "OLD")), 0);
    ASSERT_EQ(openError(2, fileWithStatus("gone.txt", "OLD")), 0);
    EXPECT_EQ(closeError(1, std::nullopt), 0);
    // The trailing blank is allowed in the status keyword.
    EXPECT_EQ(closeError(2, "delete "), 0);
    EXPECT_EQ(readFile("kept.txt"), "kept\n");
    EXPECT_FALSE(exists("gone.txt"));
    EXPECT_EQ(unitOf(1), nullptr);
    EXPECT_EQ(unitOf(2), nullptr);
    // The slot itself is freed, not only the unit pointer.
    EXPECT_EQ(io::unitSlot(1).number, io::kFreeSlot);
    EXPECT_EQ(io::unitSlot(2).number, io::kFreeSlot);

    // Closing what is not connected does nothing; the console units stay.
    EXPECT_EQ(closeError(1, std::nullopt), 0);
    // Units 0, 5 and 6 are console units; CLOSE leaves them connected, as the next check shows for
    // unit 5.
    for (std::int32_t console : {0, 5, 6}) EXPECT_EQ(closeError(console, "KEEP"), 0) << console;
    EXPECT_EQ(unitOf(5), &io::consoleInputRecord());
    // A bad status is refused even for a unit with no connection.
    EXPECT_EQ(closeError(1, "KEPT"), 6304);
}

TEST_F(UnitsTest, ScratchFileIsDeletedAndCannotBeKept) {
    // OPEN without FILE connects a scratch file; two such files get different names.
    ASSERT_EQ(openError(1, io::OpenSpecifiers{}), 0);
    const std::string first = unitOf(1)->name;
    ASSERT_EQ(openError(2, io::OpenSpecifiers{}), 0);
    const std::string second = unitOf(2)->name;
    EXPECT_NE(first, second);
    ASSERT_TRUE(exists(first));
    ASSERT_TRUE(exists(second));

    EXPECT_EQ(closeError(1, std::nullopt), 0);
    EXPECT_FALSE(exists(first));

    // KEEP is refused for a scratch file, and the unit stays connected with its file still there.
    EXPECT_EQ(closeError(2, "KEEP"), 6300);
    EXPECT_NE(unitOf(2), nullptr);
    EXPECT_TRUE(exists(second));
    // Closing at the end of the run still deletes the scratch file that CLOSE refused to keep.
    io::closeAllUnits();
    EXPECT_FALSE(exists(second));
    EXPECT_EQ(unitOf(2), nullptr);
}

TEST_F(UnitsTest, CloseAllKeepsFilesAndDeletesScratchFiles) {
    writeFile("data.txt", "data\n");
    ASSERT_EQ(openError(4, fileWithStatus("data.txt", "OLD")), 0);
    io::OpenSpecifiers scratch;
    scratch.status = "SCRATCH";
    ASSERT_EQ(openError(7, scratch), 0);
    const std::string scratchName = unitOf(7)->name;
    // "CON" connects unit 9 to the console, so closeAllUnits has no file to delete or keep for it.
    ASSERT_EQ(openError(9, fileWithStatus("CON", "OLD")), 0);
    io::OpenSpecifiers created = fileWithStatus("created.txt", "NEW");
    ASSERT_EQ(openError(11, created), 0);

    io::closeAllUnits();
    EXPECT_EQ(readFile("data.txt"), "data\n");
    EXPECT_FALSE(exists(scratchName));
    EXPECT_TRUE(exists("created.txt"));
    // Every numbered slot is emptied, while the console input slot keeps its unit.
    for (int s = io::kFirstNumberedSlot; s <= io::kLastNumberedSlot; ++s) {
        EXPECT_EQ(io::unitSlot(s).unit, nullptr) << s;
    }
    EXPECT_NE(io::unitSlot(io::kConsoleInputSlot).unit, nullptr);
}

TEST_F(UnitsTest, DeleteRefusedWhenTheFolderIsReadOnly) {
    // Root ignores the folder's permissions, so the refusal cannot be produced.
    if (units_test::runningAsRoot()) GTEST_SKIP() << "permissions do not bind root";
    std::filesystem::create_directory("locked");
    writeFile("locked/data.txt", "x\n");
    ASSERT_EQ(openError(1, fileWithStatus("locked/data.txt", "OLD")), 0);
    ::chmod("locked", 0555);
    EXPECT_EQ(closeError(1, "DELETE"), 6404);
    ::chmod("locked", 0755);
    EXPECT_TRUE(exists("locked/data.txt"));
}

TEST_F(UnitsTest, DeleteRefusedByTheSystem) {
    // ACTION=READ lets this system file open; the delete then fails with 6404 and the file
    // remains.
    io::OpenSpecifiers s = fileWithStatus("/proc/version", "OLD");
    s.action = "READ";
    ASSERT_EQ(openError(1, s), 0);
    EXPECT_EQ(closeError(1, "DELETE"), 6404);
    EXPECT_TRUE(exists("/proc/version"));
}

TEST_F(UnitsTest, DeviceUnitsAreNeverDeleted) {
    writeFile("NUL", "a file that happens to be called NUL\n");
    // "nul" is taken as the NUL device in any case, so a DELETE close removes the ordinary file
    // named NUL in the folder.
    ASSERT_EQ(openError(1, fileWithStatus("nul", "OLD")), 0);
    EXPECT_EQ(closeError(1, "DELETE"), 0);
    EXPECT_TRUE(exists("NUL"));
    EXPECT_EQ(unitOf(1), nullptr);
}

}  // namespace

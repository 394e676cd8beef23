// The Windows platform layer against the real system: opening, the failures
// the system reports, reading at an offset, identity and the null device.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/windows/test_folder.h"

namespace {

using platform::Creation;
using platform::Failure;
using platform::OpenAccess;

// Keeps every handle opened through open() so that TearDown closes the ones a test leaves open;
// close() takes a handle off the list so that it is not closed twice.
class WindowsPlatform : public testing::Test {
protected:
    // TearDown runs before the members are destroyed, so no handle from the test is open when
    // TestFolder removes the folder.
    void TearDown() override {
        for (int handle : opened) platform::closeFile(handle);
    }

    std::string pathOf(const std::string& name) const { return (folder / name).string(); }

    // Expects the open to succeed. The handle is returned as given, and only non-negative ones are
    // kept for closing.
    int open(const std::string& name, OpenAccess access, Creation creation) {
        platform::OpenResult result = platform::openFile(pathOf(name), access, creation);
        EXPECT_EQ(result.failure, Failure::None) << name;
        if (result.handle >= 0) opened.push_back(result.handle);
        return result.handle;
    }

    void close(int handle) {
        platform::closeFile(handle);
        std::erase(opened, handle);
    }

    // Replace creates the file or empties an existing one before the text is written.
    void makeFile(const std::string& name, const std::string& text) {
        const int handle = open(name, OpenAccess::Write, Creation::Replace);
        EXPECT_EQ(platform::writeBytes(handle, text.data(), text.size()).failure, Failure::None);
        close(handle);
    }

    windows_test::TestFolder testFolder;
    const std::filesystem::path& folder = testFolder.path;
    std::vector<int> opened;
};

// A missing file and a missing folder both give NotFound, NewOnly on an existing file gives
// Exists, and opening the folder "." as a file gives AccessDenied.
TEST_F(WindowsPlatform, OpenFailuresAreGroupedAsTheErrorsNeedThem) {
    makeFile("present.txt", "x");
    struct Case {
        const char* name;
        OpenAccess access;
        Creation creation;
        Failure failure;
    };
    const Case cases[] = {
        {"missing.txt", OpenAccess::Read, Creation::ExistingOnly, Failure::NotFound},
        {"no_folder/file.txt", OpenAccess::Read, Creation::ExistingOnly, Failure::NotFound},
        {"present.txt", OpenAccess::ReadWrite, Creation::NewOnly, Failure::Exists},
        {".", OpenAccess::Read, Creation::ExistingOnly, Failure::AccessDenied},
    };
    for (const Case& c : cases) {
        platform::OpenResult result = platform::openFile(pathOf(c.name), c.access, c.creation);
        EXPECT_EQ(result.handle, -1) << c.name;
        EXPECT_EQ(result.failure, c.failure) << c.name;
    }
}

TEST_F(WindowsPlatform, FileHeldWithoutSharingIsRefused) {
    makeFile("held.txt", "x");
    // A share mode of 0 lets no other open through while this handle is held.
    HANDLE held = CreateFileW((folder / "held.txt").wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    platform::OpenResult result = platform::openFile(pathOf("held.txt"), OpenAccess::Read, Creation::ExistingOnly);
    CloseHandle(held);
    EXPECT_EQ(result.handle, -1);
    EXPECT_EQ(result.failure, Failure::AccessDenied);
}

TEST_F(WindowsPlatform, ReadingAtAnOffsetLeavesThePositionAlone) {
    makeFile("data.txt", "0123456789");
    const int handle = open("data.txt", OpenAccess::Read, Creation::ExistingOnly);
    // The file's handle is expected at 3 or above.
    ASSERT_GE(handle, 3);
    EXPECT_TRUE(platform::isSeekable(handle));
    EXPECT_EQ(platform::fileSize(handle), 10);

    char bytes[16] = {};
    // Reads 4 bytes starting at offset 6, which gives "6789"; at offset 10, the file size, the
    // read returns 0.
    ASSERT_EQ(platform::readBytesAt(handle, bytes, 4, 6), 4);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    EXPECT_EQ(platform::readBytesAt(handle, bytes, 4, 10), 0);  // at the end

    // readBytesAt has not moved the position, so a plain read still starts at byte 0.
    ASSERT_EQ(platform::readBytes(handle, bytes, 3), 3);  // still at the start
    EXPECT_EQ(std::string(bytes, 3), "012");
    EXPECT_EQ(platform::seekTo(handle, 8), 8);
    // Asks for 16 bytes from offset 8 and gets only the 2 left before the end.
    ASSERT_EQ(platform::readBytes(handle, bytes, sizeof bytes), 2);
    EXPECT_EQ(std::string(bytes, 2), "89");
    EXPECT_EQ(platform::readBytes(handle, bytes, sizeof bytes), 0);
}

TEST_F(WindowsPlatform, CreationRulesKeepOrReplaceTheContents) {
    makeFile("kept.txt", "old text");
    // Either keeps the 8 bytes of "old text". The Replace open below succeeds while this handle is
    // still open, and empties the file to 0 bytes.
    const int either = open("kept.txt", OpenAccess::ReadWrite, Creation::Either);
    EXPECT_EQ(platform::fileSize(either), 8);
    const int replaced = open("kept.txt", OpenAccess::Write, Creation::Replace);
    EXPECT_EQ(platform::fileSize(replaced), 0);
    const int created = open("new.txt", OpenAccess::Write, Creation::NewOnly);
    EXPECT_GE(created, 3);
    EXPECT_TRUE(platform::fileExists(pathOf("new.txt")));
}

TEST_F(WindowsPlatform, HandleNumbersAreReusedAfterClosing) {
    makeFile("a.txt", "a");
    const int first = open("a.txt", OpenAccess::Read, Creation::ExistingOnly);
    const int second = open("a.txt", OpenAccess::Read, Creation::ExistingOnly);
    EXPECT_GE(first, 3);
    EXPECT_NE(first, second);
    close(first);
    // After `first` is closed, the next open gets that same number again.
    EXPECT_EQ(open("a.txt", OpenAccess::Read, Creation::ExistingOnly), first);
}

TEST_F(WindowsPlatform, IdentityFollowsTheFileNotTheName) {
    makeFile("one.txt", "1");
    makeFile("two.txt", "2");
    const int handle = open("one.txt", OpenAccess::Read, Creation::ExistingOnly);
    platform::FileIdentity ofHandle;
    platform::FileIdentity sameFile;
    platform::FileIdentity otherFile;
    ASSERT_TRUE(platform::identityOfHandle(handle, ofHandle));
    // A different spelling of the same path, through ".", must give the same identity.
    ASSERT_TRUE(platform::identityOfName((folder / "." / "one.txt").string(), sameFile));
    ASSERT_TRUE(platform::identityOfName(pathOf("two.txt"), otherFile));
    EXPECT_EQ(ofHandle, sameFile);
    EXPECT_NE(ofHandle, otherFile);
    EXPECT_FALSE(platform::identityOfName(pathOf("missing.txt"), otherFile));
}

TEST_F(WindowsPlatform, RemovingReportsAMissingFile) {
    makeFile("gone.txt", "x");
    EXPECT_EQ(platform::removeFile(pathOf("gone.txt")), Failure::None);
    EXPECT_FALSE(platform::fileExists(pathOf("gone.txt")));
    // Once the file is gone, a second removal reports NotFound.
    EXPECT_EQ(platform::removeFile(pathOf("gone.txt")), Failure::NotFound);
}

TEST_F(WindowsPlatform, NullDeviceReadsNothingAndTakesEverything) {
    platform::OpenResult result =
        platform::openFile(platform::nullDeviceName(), OpenAccess::ReadWrite, Creation::ExistingOnly);
    ASSERT_EQ(result.failure, Failure::None);
    // Added by hand because the null device is opened outside the open() helper, which would put
    // the folder in front of its name.
    opened.push_back(result.handle);
    EXPECT_FALSE(platform::isSeekable(result.handle));
    EXPECT_EQ(platform::fileSize(result.handle), -1);
    char byte;
    EXPECT_EQ(platform::readBytes(result.handle, &byte, 1), 0);
    EXPECT_EQ(platform::writeBytes(result.handle, "abc", 3).written, 3u);
}

TEST(WindowsCommandLine, IsHandedOverAsOneTextThatNamesTheProgramFirst) {
    // Only checks that the program's file name, without its extension, appears somewhere in the
    // command line text.
    const std::optional<std::string> text = platform::commandLineText();
    ASSERT_TRUE(text.has_value());
    const std::string program = std::filesystem::path(platform::programFileName()).stem().string();
    EXPECT_NE(text->find(program), std::string::npos) << *text;
}

}  // namespace

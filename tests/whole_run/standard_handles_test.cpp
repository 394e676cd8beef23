// Whole runs with unusual standard handles and data files: closed handles,
// named pipes, and a standard output that cannot take the totals. The input
// files must come out of every run byte for byte as they went in, and a
// totals line that was not written must never end with status 0.
#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"

namespace {

using testsupport::kClosedHandle;
using testsupport::readFile;

const std::string kClassTable = "classes\r\n==\r\ntitle\r\n7 2\r\n";
const std::string kData = "data\r\n==\r\n(I2,19F2.0)\r\n 7" + std::string(36, ' ') + " 5\r\n";
const std::string kBadData = "data\r\n==\r\n(I2,19F2.0)\r\n 7" + std::string(36, ' ') + "x5\r\n";
const std::string kTotals = "      0.       5.       0.       0.\r\n";

std::string writeReport(int number, const std::string& message) {
    return "\r\nrun-time error F" + std::to_string(number) + ": WRITE(CON)\r\n- " + message + "\r\n";
}
const std::string kRefused = writeReport(6421, "write to standard output refused");
const std::string kNoSpace = writeReport(6422, "no space left on device");

// A working folder with the two input files, and files that catch standard
// output and standard error.
class StandardHandles : public testing::Test {
protected:
    void SetUp() override {
        work = testsupport::makeTempDirectory();
        catches = testsupport::makeTempDirectory();
        ASSERT_FALSE(work.empty() || catches.empty());
        testsupport::writeFile(work + "/kavlot.txt", kClassTable);
    }
    void TearDown() override {
        testsupport::removeDirectory(work);
        testsupport::removeDirectory(catches);
    }

    int openCatch(const char* name) {
        return ::open((catches + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    std::string caught(const char* name) { return readFile(catches + "/" + name); }

    // Runs on `data` with the given handles; the caller's descriptors are closed afterwards.
    int run(const std::string& data, std::array<int, 3> handles, const std::string& dataName = "data.txt") {
        if (!data.empty()) testsupport::writeFile(work + "/data.txt", data);
        const int status = testsupport::runWithHandles(KETLAP_BINARY, {dataName}, work, handles, 20);
        for (int h : handles) {
            if (h != kClosedHandle) ::close(h);
        }
        return status;
    }

    void expectInputsUnchanged(const std::string& data) {
        EXPECT_EQ(readFile(work + "/kavlot.txt"), kClassTable);
        EXPECT_EQ(readFile(work + "/data.txt"), data);
    }

    std::string work;
    std::string catches;
};

int nullInput() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

// A closed handle used to be taken by the first file opened, which then
// received the totals or the error report.
TEST_F(StandardHandles, ClosedHandlesNeverBecomeInputFiles) {
    struct Case {
        std::initializer_list<int> closed;
        const std::string& data;
        int status;
        const std::string& out;  // when standard output is open
        const std::string& err;  // when standard error is open
    };
    const std::string none;
    const Case cases[] = {
        {{0}, kData, 0, kTotals, none},
        {{1}, kData, 1, none, kRefused},   // the totals cannot be written
        {{2}, kBadData, 1, none, none},    // the report cannot be written
        {{0, 1}, kData, 1, none, kRefused},
        {{0, 1, 2}, kData, 1, none, none},
    };
    for (const Case& c : cases) {
        std::array<int, 3> handles = {nullInput(), openCatch("out"), openCatch("err")};
        std::string trace = "closed:";
        for (int h : c.closed) {
            ::close(handles[h]);
            handles[h] = kClosedHandle;
            trace += " " + std::to_string(h);
        }
        SCOPED_TRACE(trace);
        const bool outOpen = handles[1] != kClosedHandle, errOpen = handles[2] != kClosedHandle;
        EXPECT_EQ(run(c.data, handles), c.status);
        if (outOpen) {
            EXPECT_EQ(caught("out"), c.out);
        }
        if (errOpen) {
            EXPECT_EQ(caught("err"), c.err);
        }
        expectInputsUnchanged(c.data);
    }
}

// The totals are the program's only product: losing them is a failure.
TEST_F(StandardHandles, UnwritableStandardOutputIsReported) {
    int readerGone[2];
    ASSERT_EQ(::pipe2(readerGone, O_CLOEXEC), 0);
    ::close(readerGone[0]);
    struct Case {
        const char* what;
        int output;
        const std::string& err;
    };
    const Case cases[] = {
        {"opened for reading only", ::open("/dev/null", O_RDONLY | O_CLOEXEC), kRefused},
        {"a full device", ::open("/dev/full", O_WRONLY | O_CLOEXEC), kNoSpace},
        {"a pipe whose reader has gone", readerGone[1], kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.output, 0);
        EXPECT_EQ(run(kData, {nullInput(), c.output, openCatch("err")}), 1);
        EXPECT_EQ(caught("err"), c.err);
        expectInputsUnchanged(kData);
    }
}

// Feeds `bytes` to a named pipe once a reader has opened it; gives up
// after a few seconds without one.
void feedNamedPipe(const std::string& path, const std::string& bytes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int fd;
    while ((fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    [[maybe_unused]] ssize_t n = ::write(fd, bytes.data(), bytes.size());
    ::close(fd);
}

// A data file that is a pipe reads to its end instead of waiting for ever
// on itself as a writer.
TEST_F(StandardHandles, NamedPipeAsDataFileReadsToItsEnd) {
    const std::string fifo = work + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::thread writer(feedNamedPipe, fifo, kData);
    EXPECT_EQ(run("", {nullInput(), openCatch("out"), openCatch("err")}, "fifo"), 0);
    writer.join();
    EXPECT_EQ(caught("out"), kTotals);
    EXPECT_EQ(caught("err"), "");
}

TEST_F(StandardHandles, StandardInputPipeAsDataFile) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ASSERT_EQ(::write(ends[1], kData.data(), kData.size()), static_cast<ssize_t>(kData.size()));
    ::close(ends[1]);
    EXPECT_EQ(run("", {ends[0], openCatch("out"), openCatch("err")}, "/dev/stdin"), 0);
    EXPECT_EQ(caught("out"), kTotals);
    EXPECT_EQ(caught("err"), "");
}

}  // namespace

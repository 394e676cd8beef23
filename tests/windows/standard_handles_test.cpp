// Whole runs of ketlap.exe started with chosen standard handles: output that
// cannot reach standard output is reported, never lost in silence, and a
// named pipe serves as the data file.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/windows/test_folder.h"

namespace {

// Identifier 7 belongs to class 2.
const std::string kClassTable = "classes\r\n==\r\ntitle\r\n7 2\r\n";
// Under (I2,19F2.0), " 7" is the identifier, the 36 spaces fill fields 1 to 18, and " 5" is field
// 19.
const std::string kData = "data\r\n==\r\n(I2,19F2.0)\r\n 7" + std::string(36, ' ') + " 5\r\n";
// The 5 of identifier 7 lands in the second of the four totals, the column of class 2.
const std::string kTotals = "      0.       5.       0.       0.\r\n";
const std::string kRefused = "\r\nrun-time error F6421: WRITE(CON)\r\n- write to standard output refused\r\n";

// status holds the exit code from GetExitCodeProcess, and stays 0 if the process never started.
struct ProgramRun {
    DWORD status = 0;
    std::string out;
    std::string err;
};

class StandardHandles : public testing::Test {
protected:
    void SetUp() override {
        // Binary mode writes the "\r\n" line ends as they are; text mode would turn each "\n" into
        // "\r\n" and give "\r\r\n".
        std::ofstream(folder / "kavlot.txt", std::ios::binary) << kClassTable;
        std::ofstream(folder / "data.txt", std::ios::binary) << kData;
    }

    // Runs ketlap.exe with the argument in the test's folder. Standard input
    // is the null device; standard output is `output` when given (null for
    // none), else a pipe whose bytes are returned; standard error is a pipe.
    ProgramRun run(const std::string& argument, std::optional<HANDLE> output = std::nullopt) {
        // bInheritHandle is TRUE so that the handles made with these attributes can be handed to
        // the child.
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                   OPEN_EXISTING, 0, nullptr);
        HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
        CreatePipe(&outRead, &outWrite, &inherited, 0);
        CreatePipe(&errRead, &errWrite, &inherited, 0);
        // Only the write ends go to the child; the read ends stay with this process.
        SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        // When `output` is given, outWrite is made but never handed over. An optional holding
        // nullptr starts the child with no standard output at all.
        startup.hStdOutput = output ? *output : outWrite;
        startup.hStdError = errWrite;
        std::wstring program = std::filesystem::path(KETLAP_BINARY).make_preferred().wstring();
        // The first word of the command line stands for the program name; the program actually
        // started is the one named by the first parameter of CreateProcessW.
        std::wstring commandLine = L"ketlap.exe " + std::filesystem::path(argument).wstring();
        PROCESS_INFORMATION process{};
        ProgramRun result;
        // Handle inheritance is on, and the child works in the test's folder so that the relative
        // data.txt is found there.
        const bool started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                            nullptr, folder.wstring().c_str(), &startup, &process);
        CloseHandle(input);
        // This process must drop its copies of the write ends. Otherwise ReadFile on the read ends
        // never sees the end of the pipe once the child exits, and readAll waits for ever.
        CloseHandle(outWrite);
        CloseHandle(errWrite);
        EXPECT_TRUE(started) << "error " << GetLastError();
        if (started) {
            // Standard output is drained on its own thread while this thread drains standard
            // error. Reading them one after the other could let the child block on a full pipe
            // that nobody is reading.
            std::thread outReader([&] { result.out = readAll(outRead); });
            result.err = readAll(errRead);
            outReader.join();
            // Both pipes have reached their end by now; the wait makes sure the exit code is final
            // before it is read.
            WaitForSingleObject(process.hProcess, INFINITE);
            GetExitCodeProcess(process.hProcess, &result.status);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        CloseHandle(outRead);
        CloseHandle(errRead);
        return result;
    }

    // Reads until ReadFile fails, as it does on a pipe whose write ends are all closed, or until
    // it returns zero bytes.
    static std::string readAll(HANDLE from) {
        std::string bytes;
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(from, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
        return bytes;
    }

    windows_test::TestFolder testFolder;
    // Declared after testFolder, so the reference is bound only once the folder exists.
    const std::filesystem::path& folder = testFolder.path;
};

TEST_F(StandardHandles, TotalsReachStandardOutput) {
    const ProgramRun result = run("data.txt");
    EXPECT_EQ(result.status, 0u);
    EXPECT_EQ(result.out, kTotals);
    EXPECT_EQ(result.err, "");
}

TEST_F(StandardHandles, UnwritableStandardOutputIsReported) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readOnly = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                  OPEN_EXISTING, 0, nullptr);
    HANDLE readerGone = nullptr, writeEnd = nullptr;
    CreatePipe(&readerGone, &writeEnd, &inherited, 0);
    // With its read end closed at once, every write into this pipe fails as a broken pipe.
    CloseHandle(readerGone);
    struct Case {
        const char* what;
        HANDLE output;
    };
    const Case cases[] = {
        {"no standard output at all", nullptr},
        {"opened for reading only", readOnly},
        {"a pipe whose reader has gone", writeEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun result = run("data.txt", c.output);
        // All three cases expect the same report, F6421, and status 1.
        EXPECT_EQ(result.status, 1u);
        EXPECT_EQ(result.err, kRefused);
    }
    // The handles are shared by all cases and closed only after the last one.
    CloseHandle(readOnly);
    CloseHandle(writeEnd);
}

TEST_F(StandardHandles, NamedPipeAsDataFileReadsToItsEnd) {
    // The process id in the name keeps concurrent test processes from meeting on one pipe.
    const std::string name = "\\\\.\\pipe\\ketlap_data_" + std::to_string(platform::processId());
    ASSERT_TRUE(platform::isNamedPipe(name));
    HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                                   nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    std::thread writer([&] {
        // ERROR_PIPE_CONNECTED means the client connected between creation and this call, which
        // still counts as connected.
        if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
        DWORD written = 0;
        WriteFile(pipe, kData.data(), static_cast<DWORD>(kData.size()), &written, nullptr);
        FlushFileBuffers(pipe);
        CloseHandle(pipe);  // the end of the data
    });
    const ProgramRun result = run(name);
    // Should the program never have opened the pipe, connect once so that
    // the writer stops waiting.
    HANDLE client = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (client != INVALID_HANDLE_VALUE) CloseHandle(client);
    writer.join();
    EXPECT_EQ(result.status, 0u);
    EXPECT_EQ(result.out, kTotals);
    EXPECT_EQ(result.err, "");
}

// Accepted are both slash forms, a name space in any letter case and a server name. Refused are a
// wrong name space word, an empty server, a relative name, a share path and a pipe name space with
// no pipe name.
TEST(NamedPipeNames, AreKnownByTheirNameSpace) {
    struct Case {
        const char* name;
        bool pipe;
    };
    const Case cases[] = {
        {"\\\\.\\pipe\\data", true},          {"//./PIPE/data", true},
        {"\\\\server\\pipe\\data", true},     {"\\\\.\\pipes\\data", false},
        {"\\\\\\pipe\\data", false},          {"pipe\\data", false},
        {"\\\\server\\share\\pipe\\x", false}, {"\\\\.\\pipe", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::isNamedPipe(c.name), c.pipe) << c.name;
}

}  // namespace

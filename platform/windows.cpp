// The operating-system layer on Windows, through the Win32 API.
//
// Handles 0, 1 and 2 are the standard handles; files opened here get the
// numbers from 3 up, each an index into a table of system handles. Names are
// the program's bytes in the ANSI code page, widened for the system.
#include "platform/platform.h"
#include "platform/test_seams.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr DWORD kStandardIds[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

struct StandardHandle {
    HANDLE system = nullptr;
    HandleType type = HandleType::CharacterDevice;
};

bool standardPrepared = false;
StandardHandle standardHandles[3];

// Index = handle number; slots 0 to 2 stay unused (the standard handles).
std::vector<HANDLE> openHandles(3, INVALID_HANDLE_VALUE);

HANDLE systemHandle(int handle) {
    if (handle >= 0 && handle < 3) {
        return standardPrepared ? standardHandles[handle].system : GetStdHandle(kStandardIds[handle]);
    }
    if (handle < 3 || static_cast<std::size_t>(handle) >= openHandles.size()) return INVALID_HANDLE_VALUE;
    return openHandles[static_cast<std::size_t>(handle)];
}

int keepHandle(HANDLE system) {
    for (std::size_t i = 3; i < openHandles.size(); ++i) {
        if (openHandles[i] == INVALID_HANDLE_VALUE) {
            openHandles[i] = system;
            return static_cast<int>(i);
        }
    }
    openHandles.push_back(system);
    return static_cast<int>(openHandles.size() - 1);
}

bool isUsable(HANDLE system) { return system != nullptr && system != INVALID_HANDLE_VALUE; }

// The console and the NUL device are both character devices.
HandleType typeOf(HANDLE system) {
    switch (GetFileType(system)) {
    case FILE_TYPE_DISK: return HandleType::File;
    case FILE_TYPE_PIPE: return HandleType::Pipe;
    default: return HandleType::CharacterDevice;
    }
}

DWORD lastError = 0;             // code of the last call that failed
bool lastFailedOnFolder = false;  // it failed because the name is a folder

// The system's error codes, grouped as the run-time library reports them;
// notes the failure for lastFailureReason.
Failure failureOf(DWORD error) {
    lastError = error;
    lastFailedOnFolder = false;
    switch (error) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_DRIVE:
    case ERROR_NO_MORE_FILES: case ERROR_BAD_NETPATH: case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
        return Failure::NotFound;
    case ERROR_FILENAME_EXCED_RANGE: return Failure::NameTooLong;
    case ERROR_ACCESS_DENIED: case ERROR_CURRENT_DIRECTORY: case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE: case ERROR_FAIL_I24: case ERROR_DRIVE_LOCKED: case ERROR_SEEK_ON_DEVICE:
    case ERROR_NOT_LOCKED: case ERROR_LOCK_FAILED:
        return Failure::AccessDenied;
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: return Failure::Exists;
    case ERROR_TOO_MANY_OPEN_FILES: return Failure::TooManyFiles;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return Failure::DiskFull;
    default: break;
    }
    // From a write-protected disk up to an exhausted sharing buffer (sharing
    // and lock violations among them): the file may not be used.
    if (error >= ERROR_WRITE_PROTECT && error <= ERROR_SHARING_BUFFER_EXCEEDED) return Failure::AccessDenied;
    return Failure::Other;
}

// A read refused as access denied is a handle not opened for reading, as
// POSIX says with EBADF: the read error's message says as much.
void noteReadFailure(DWORD error) { failureOf(error == ERROR_ACCESS_DENIED ? ERROR_INVALID_HANDLE : error); }

std::wstring wideName(const std::string& name) {
    if (name.empty()) return {};
    const int size = static_cast<int>(name.size());
    const int count = MultiByteToWideChar(CP_ACP, 0, name.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), size, wide.data(), count);
    return wide;
}

std::string narrowText(const wchar_t* text, int length) {
    if (length <= 0) return {};
    const int count = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, narrow.data(), count, nullptr, nullptr);
    return narrow;
}

// A handle for asking about a file without reading or writing it;
// directories included.
HANDLE openForQuery(const std::string& name) {
    return CreateFileW(wideName(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool identityOfSystemHandle(HANDLE system, FileIdentity& out) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(system, &info)) return false;
    out = {info.dwVolumeSerialNumber,
           (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return true;
}

DWORD chunkOf(std::size_t count) { return count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count); }

}  // namespace

void prepareStandardHandles() {
    for (int h = 0; h < 3; ++h) {
        StandardHandle& standard = standardHandles[h];
        standard.system = GetStdHandle(kStandardIds[h]);
        if (!isUsable(standard.system)) {
            // The process started without it. The null device opened for
            // reading stands in: reads end at once and writes are refused,
            // so output meant for it is reported as lost.
            standard.system = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
        }
        standard.type = isUsable(standard.system) ? typeOf(standard.system) : HandleType::CharacterDevice;
    }
    standardPrepared = true;
}

HandleType standardHandleType(int handle) {
    return handle >= 0 && handle < 3 ? standardHandles[handle].type : HandleType::File;
}

void setStandardHandleTypeForTest(int handle, HandleType type) {
    if (handle >= 0 && handle < 3) standardHandles[handle].type = type;
}

OpenResult openFile(const std::string& name, OpenAccess access, Creation creation) {
    DWORD desired = 0;
    switch (access) {
    case OpenAccess::Read: desired = GENERIC_READ; break;
    case OpenAccess::Write: desired = GENERIC_WRITE; break;
    case OpenAccess::ReadWrite: desired = GENERIC_READ | GENERIC_WRITE; break;
    }
    DWORD disposition = OPEN_EXISTING;
    switch (creation) {
    case Creation::ExistingOnly: break;
    case Creation::NewOnly: disposition = CREATE_NEW; break;
    case Creation::Either: disposition = OPEN_ALWAYS; break;
    case Creation::Replace: disposition = CREATE_ALWAYS; break;
    }
    SECURITY_ATTRIBUTES notInherited{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    // Others may read and write the file while it is open here.
    HANDLE system = CreateFileW(wideName(name).c_str(), desired, FILE_SHARE_READ | FILE_SHARE_WRITE, &notInherited,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (system == INVALID_HANDLE_VALUE) {
        const OpenResult failed{-1, failureOf(GetLastError())};
        const DWORD attributes = GetFileAttributesW(wideName(name).c_str());
        lastFailedOnFolder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return failed;
    }
    // A directory cannot be opened this way; should a file system allow it,
    // refuse it all the same.
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(system, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(system);
        const OpenResult failed{-1, failureOf(ERROR_ACCESS_DENIED)};
        lastFailedOnFolder = true;
        return failed;
    }
    return {keepHandle(system), Failure::None};
}

void closeFile(int handle) {
    if (handle < 3 || static_cast<std::size_t>(handle) >= openHandles.size()) return;
    HANDLE& system = openHandles[static_cast<std::size_t>(handle)];
    if (system != INVALID_HANDLE_VALUE) CloseHandle(system);
    system = INVALID_HANDLE_VALUE;
}

Failure removeFile(const std::string& name) {
    return DeleteFileW(wideName(name).c_str()) ? Failure::None : failureOf(GetLastError());
}

bool fileExists(const std::string& name) {
    return GetFileAttributesW(wideName(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Pipes live in their own name space: \\server\pipe\name, with "." for
// this machine; either slash separates.
bool isNamedPipe(const std::string& name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '/', '\\');
    if (path.rfind("\\\\", 0) != 0) return false;
    const std::size_t server = path.find('\\', 2);
    return server != std::string::npos && server > 2 && _strnicmp(path.c_str() + server, "\\pipe\\", 6) == 0;
}

bool identityOfName(const std::string& name, FileIdentity& out) {
    // Even a query would take one of the pipe's instances from its server.
    if (isNamedPipe(name)) return false;
    HANDLE system = openForQuery(name);
    if (system == INVALID_HANDLE_VALUE) return false;
    const bool known = identityOfSystemHandle(system, out);
    CloseHandle(system);
    return known;
}

bool identityOfHandle(int handle, FileIdentity& out) { return identityOfSystemHandle(systemHandle(handle), out); }

bool isSeekable(int handle) { return GetFileType(systemHandle(handle)) == FILE_TYPE_DISK; }

std::int64_t fileSize(int handle) {
    HANDLE system = systemHandle(handle);
    LARGE_INTEGER size;
    if (GetFileType(system) != FILE_TYPE_DISK || !GetFileSizeEx(system, &size)) return -1;
    return size.QuadPart;
}

std::int64_t seekTo(int handle, std::int64_t offset) {
    LARGE_INTEGER to;
    LARGE_INTEGER now;
    to.QuadPart = offset;
    if (!SetFilePointerEx(systemHandle(handle), to, &now, FILE_BEGIN)) return -1;
    return now.QuadPart;
}

std::int64_t readBytes(int handle, void* buffer, std::size_t count) {
    DWORD got = 0;
    if (ReadFile(systemHandle(handle), buffer, chunkOf(count), &got, nullptr)) return got;
    // The writer of a pipe has closed it or disconnected: that is its end.
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_HANDLE_EOF) return 0;
    noteReadFailure(error);
    return -1;
}

std::int64_t readBytesAt(int handle, void* buffer, std::size_t count, std::int64_t offset) {
    HANDLE system = systemHandle(handle);
    LARGE_INTEGER zero{};
    LARGE_INTEGER here;
    if (!SetFilePointerEx(system, zero, &here, FILE_CURRENT)) return -1;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD got = 0;
    const bool read = ReadFile(system, buffer, chunkOf(count), &got, &at);
    std::int64_t result = got;
    if (!read) {
        const DWORD error = GetLastError();
        result = error == ERROR_HANDLE_EOF ? 0 : -1;
        if (result < 0) noteReadFailure(error);
    }
    // A read at an offset moves the position of a synchronous handle: put it back.
    SetFilePointerEx(system, here, nullptr, FILE_BEGIN);
    return result;
}

WriteResult writeBytes(int handle, const void* data, std::size_t count) {
    HANDLE system = systemHandle(handle);
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < count) {
        DWORD written = 0;
        if (!WriteFile(system, p + done, chunkOf(count - done), &written, nullptr)) {
            return {done, failureOf(GetLastError())};
        }
        if (written == 0) return {done, Failure::DiskFull};
        done += written;
    }
    return {done, Failure::None};
}

std::string lastFailureReason() {
    switch (lastError) {
    case 0: case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS:
    case ERROR_TOO_MANY_OPEN_FILES: case ERROR_INVALID_HANDLE:
        return {};  // the message says as much
    default: break;
    }
    // The words of the usual causes are the same on every system.
    if (lastFailedOnFolder) return "is a directory";
    if (lastError == ERROR_ACCESS_DENIED) return "permission denied";
    if (lastError == ERROR_CRC || lastError == ERROR_READ_FAULT || lastError == ERROR_IO_DEVICE) {
        return "input/output error";
    }
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, lastError,
                                  MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text, sizeof text, nullptr);
    // The system's sentence ends with a full stop and a line end.
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ' ||
                          text[length - 1] == '.')) {
        --length;
    }
    std::string words(text, length);
    if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z') words[0] = static_cast<char>(words[0] - 'A' + 'a');
    return words;
}

int processId() { return static_cast<int>(GetCurrentProcessId()); }

std::string programFileName() {
    wchar_t path[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    return length > 0 ? narrowText(path, static_cast<int>(length)) : std::string("ketlap.exe");
}

std::optional<std::string> commandLineText() {
    const wchar_t* text = GetCommandLineW();
    if (text == nullptr) ExitProcess(static_cast<UINT>(-1));  // nothing to start from
    return narrowText(text, lstrlenW(text));
}

bool isLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte); }

const char* nullDeviceName() { return "NUL"; }

void exitProcess(int status) { std::exit(status); }

}  // namespace platform

// The operating-system layer on POSIX.
#include "platform/platform.h"
#include "platform/test_seams.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Until prepareStandardHandles records the real types, all three standard handles read as
// character devices.
HandleType standardTypes[3] = {HandleType::CharacterDevice, HandleType::CharacterDevice,
                               HandleType::CharacterDevice};

// A handle that fstat cannot examine counts as a character device, a FIFO or socket counts as a
// pipe, and anything else (a regular file, a directory, a block device) counts as a file.
HandleType typeOf(int handle) {
    struct stat st;
    if (fstat(handle, &st) != 0) return HandleType::CharacterDevice;  // not open
    if (S_ISCHR(st.st_mode)) return HandleType::CharacterDevice;
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return HandleType::Pipe;
    return HandleType::File;
}

// Only failureOf sets this, so a later call that succeeds leaves the last reason in place for
// lastFailureReason.
int lastError = 0;  // errno of the last call that failed

// Notes the failure of a call for lastFailureReason.
Failure failureOf(int error) {
    // Each errno maps to the Failure its caller reports. For example, ETXTBSY counts as access
    // denied, EDQUOT as a full disk, and any errno not listed becomes Other.
    lastError = error;
    switch (error) {
    case ENOENT: case ENOTDIR: return Failure::NotFound;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: return Failure::AccessDenied;
    case EEXIST: return Failure::Exists;
    case EMFILE: case ENFILE: return Failure::TooManyFiles;
    case ENAMETOOLONG: return Failure::NameTooLong;
    case ENOSPC: case EDQUOT: return Failure::DiskFull;
    default: return Failure::Other;
    }
}

// Only EBADF means the descriptor is not open; any other failure of F_GETFD leaves the handle as
// it is.
bool isClosed(int handle) { return ::fcntl(handle, F_GETFD) == -1 && errno == EBADF; }

// The null device opened for reading takes a closed standard handle: reads
// end at once and writes fail. Where there is no null device, the root
// folder serves the same way.
void fillClosedHandle(int handle) {
    for (const char* standIn : {"/dev/null", "/"}) {
        const int fd = ::open(standIn, O_RDONLY | O_NOCTTY);
        if (fd < 0) continue;
        if (fd != handle) {
            ::dup2(fd, handle);
            ::close(fd);
        }
        return;
    }
    ::_exit(255);  // nothing can stand in: opening a file now could overwrite it
}

}  // namespace

void prepareStandardHandles() {
    for (int h = 0; h < 3; ++h) {
        if (isClosed(h)) fillClosedHandle(h);
    }
    std::signal(SIGPIPE, SIG_IGN);
    for (int h = 0; h < 3; ++h) standardTypes[h] = typeOf(h);
}

// A handle outside 0..2 reads as a file.
HandleType standardHandleType(int handle) {
    return handle >= 0 && handle < 3 ? standardTypes[handle] : HandleType::File;
}

void setStandardHandleTypeForTest(int handle, HandleType type) {
    if (handle >= 0 && handle < 3) standardTypes[handle] = type;
}

// Interrupted opens are retried. A directory can be opened read-only, so the fstat check closes it
// and reports EISDIR, which becomes AccessDenied. The mode 0666 is reduced by the process umask.
OpenResult openFile(const std::string& name, OpenAccess access, Creation creation) {
    int flags = O_CLOEXEC | O_NOCTTY;
    switch (access) {
    case OpenAccess::Read: flags |= O_RDONLY; break;
    case OpenAccess::Write: flags |= O_WRONLY; break;
    case OpenAccess::ReadWrite: flags |= O_RDWR; break;
    }
    switch (creation) {
    case Creation::ExistingOnly: break;
    case Creation::NewOnly: flags |= O_CREAT | O_EXCL; break;
    case Creation::Either: flags |= O_CREAT; break;
    case Creation::Replace: flags |= O_CREAT | O_TRUNC; break;
    }
    int fd;
    do {
        fd = ::open(name.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {-1, failureOf(errno)};
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return {-1, failureOf(EISDIR)};
    }
    return {fd, Failure::None};
}

void closeFile(int handle) {
    if (handle > 2) ::close(handle);
}

Failure removeFile(const std::string& name) {
    return ::unlink(name.c_str()) == 0 ? Failure::None : failureOf(errno);
}

bool fileExists(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0;
}

bool isNamedPipe(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool identityOfName(const std::string& name, FileIdentity& out) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return false;
    out = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

bool identityOfHandle(int handle, FileIdentity& out) {
    struct stat st;
    if (::fstat(handle, &st) != 0) return false;
    out = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

// Only regular files count as seekable, so pipes, sockets and devices are read in sequence.
bool isSeekable(int handle) {
    struct stat st;
    return ::fstat(handle, &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t fileSize(int handle) {
    struct stat st;
    if (::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

// A failed lseek returns -1 but leaves lastError as it was.
std::int64_t seekTo(int handle, std::int64_t offset) {
    return static_cast<std::int64_t>(::lseek(handle, static_cast<off_t>(offset), SEEK_SET));
}

// A failure is noted for lastFailureReason, and -1 goes back unchanged.
std::int64_t readBytes(int handle, void* buffer, std::size_t count) {
    ssize_t n;
    do {
        n = ::read(handle, buffer, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0) failureOf(errno);
    return n;
}

std::int64_t readBytesAt(int handle, void* buffer, std::size_t count, std::int64_t offset) {
    ssize_t n;
    do {
        n = ::pread(handle, buffer, count, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    if (n < 0) failureOf(errno);
    return n;
}

// A write of zero bytes ends the loop with Other instead of spinning. Every return carries the
// bytes already written, so a partial write can be detected.
WriteResult writeBytes(int handle, const void* data, std::size_t count) {
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(handle, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {done, failureOf(errno)};
        }
        if (n == 0) return {done, Failure::Other};
        done += static_cast<std::size_t>(n);
    }
    return {done, Failure::None};
}

// For errors without fixed words, strerror's text is used with its first capital lowered, as in
// "No space left on device" becoming "no space left on device".
std::string lastFailureReason() {
    switch (lastError) {
    case 0: case ENOENT: case EEXIST: case EMFILE: case ENFILE: case EBADF: return {};  // the message says as much
    // The words of the usual causes are the same on every system.
    case EACCES: case EPERM: return "permission denied";
    case EISDIR: return "is a directory";
    case ENOTDIR: return "not a directory";
    case EIO: return "input/output error";
    default: break;
    }
    std::string words = std::strerror(lastError);
    if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z') words[0] = static_cast<char>(words[0] - 'A' + 'a');
    return words;
}

int processId() { return static_cast<int>(::getpid()); }

// readlink adds no terminating null, so the text is built from its length n. Where /proc cannot be
// read, the fixed name stands in.
std::string programFileName() {
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("ketlap");
}

// On POSIX the arguments always arrive already split.
std::optional<std::string> commandLineText() { return std::nullopt; }

// POSIX text is kept in no double-byte ANSI code page.
bool isLeadByte(unsigned char) { return false; }

const char* nullDeviceName() { return "/dev/null"; }

// std::exit runs atexit handlers and flushes the C streams before the process ends.
void exitProcess(int status) { std::exit(status); }

}  // namespace platform

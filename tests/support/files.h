// Files and folders for tests: temporary folders and files, whole-file reads
// and writes, and the rows of a tab-separated table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view bytes);

// A fresh empty folder under the system's temporary folder.
std::string makeTempDirectory();
void removeDirectory(const std::string& path);
// Copies what `from` holds into the existing folder `to`.
void copyDirectoryContents(const std::string& from, const std::string& to);

// A temporary file, removed when the object goes.
class TempFile {
public:
    explicit TempFile(std::string_view text = {});
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    void write(std::string_view text) const { writeFile(path_, text); }
    std::string read() const { return readFile(path_); }

private:
    std::string path_;
};

// One row of a tab-separated table, with the number of its line.
struct TsvRow {
    int line;
    std::vector<std::string> fields;
};

// The rows of a table file; empty lines and lines that begin with '#' are
// passed over, and a CR before a line's end is dropped.
std::vector<TsvRow> readTsvRows(const std::string& path);

}  // namespace testsupport

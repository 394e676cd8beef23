/*
 * Test helpers over the filesystem: whole-file reads and writes, temporary folders and files, and
 * a split of tab-separated tables into rows. makeTempDirectory and TempFile both take names from
 * freshTempPath and move on to the next name, up to kNameTries times, while a name is already
 * taken. TempFile first creates its file as new-only, closes it, then writes any text through
 * writeFile, and removes it in its destructor.
 */
#include "tests/support/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/platform.h"

namespace testsupport {

// A file that cannot be opened yields no bytes, so the result is an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// A name under the system's temporary folder that this process has not
// handed out before.
std::filesystem::path freshTempPath(const std::string& prefix) {
    // One counter for every call in the process, so with the process id each name differs: prefix
    // ketlap-test-, process 4321, third call gives ketlap-test-4321-3.
    static int made = 0;
    return std::filesystem::temp_directory_path() /
           (prefix + std::to_string(platform::processId()) + "-" + std::to_string(++made));
}

constexpr int kNameTries = 100;

}  // namespace

std::string makeTempDirectory() {
    for (int tries = 0; tries < kNameTries; ++tries) {
        const std::filesystem::path path = freshTempPath("ketlap-test-");
        std::error_code error;
        // create_directory returns false with no error when the path already exists, so that case
        // tries the next number; any real error ends the loop and the empty string is returned.
        if (std::filesystem::create_directory(path, error)) return path.string();
        if (error) break;
    }
    return {};
}

void removeDirectory(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void copyDirectoryContents(const std::string& from, const std::string& to) {
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

TempFile::TempFile(std::string_view text) {
    for (int tries = 0; tries < kNameTries; ++tries) {
        const std::string path = freshTempPath("ketlap-file-").string();
        const platform::OpenResult created =
            platform::openFile(path, platform::OpenAccess::Write, platform::Creation::NewOnly);
        // A taken name moves on to the next; any other outcome ends the search with this path,
        // closing the handle only when one was opened.
        if (created.failure == platform::Failure::Exists) continue;
        if (created.handle >= 0) platform::closeFile(created.handle);
        path_ = path;
        break;
    }
    if (!text.empty()) write(text);
}

TempFile::~TempFile() { platform::removeFile(path_); }

std::vector<TsvRow> readTsvRows(const std::string& path) {
    std::vector<TsvRow> rows;
    std::ifstream in(path);
    std::string line;
    // number counts every line of the file, skipped ones too, so TsvRow::line is the line's place
    // in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        // Dropping the CR makes CR LF files split like LF files; a line holding only CR then
        // counts as empty and is skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        TsvRow row{number, {}};
        std::size_t start = 0;
        // Each tab closes one field and the text after the last tab is pushed after the loop, so a
        // line with n tabs gives n+1 fields: "a\t\tb" gives a, an empty field, b.
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
            row.fields.push_back(line.substr(start, tab - start));
        }
        row.fields.push_back(line.substr(start));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace testsupport

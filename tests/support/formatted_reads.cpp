/*
 * Runs formatted READ statements straight on a TempUnit and writes down what each produced as one
 * text line, so two ways of reading the same file can be compared as strings. Each distinct format
 * text is compiled once into a map, statement k uses formats[k % formats.size()], and each
 * statement goes through startFormattedRead, readFormattedItem for each item, and
 * endFormattedRead. WithoutPlanning sets io planning off when made and on again when it goes.
 */
#include "tests/support/formatted_reads.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "io/errors/run_time_error.h"
#include "io/format/format_program.h"
#include "io/format/formatted_transfer.h"
#include "io/format/planned_read.h"
#include "io/records/record_reader.h"
#include "tests/support/temp_unit.h"

namespace testsupport {

WithoutPlanning::WithoutPlanning() { io::setPlanning(false); }
WithoutPlanning::~WithoutPlanning() { io::setPlanning(true); }

std::string readLogged(const std::string& file, std::int32_t bufferSize, std::string_view format,
                       const std::vector<Items>& statements) {
    return readLogged(file, bufferSize, std::vector<std::string_view>{format}, statements);
}

std::string readLogged(const std::string& file, std::int32_t bufferSize, const std::vector<std::string_view>& formats,
                       const std::vector<Items>& statements) {
    TempUnit t(file, bufferSize);
    // One program a text, as a statement compiles it once for READs in a row.
    std::map<std::string_view, io::FormatProgram> programs;
    for (const std::string_view format : formats) {
        // programs[format] creates the empty entry that compileFormat fills; the count check keeps
        // a repeated text from being compiled again.
        if (programs.count(format) == 0) io::compileFormat(format, programs[format]);
    }
    std::string log;
    for (std::size_t k = 0; k < statements.size(); ++k) {
        const Items& items = statements[k];
        try {
            io::startFormattedRead(t.unit, programs.at(formats[k % formats.size()]));
            for (const io::ItemKind kind : items) {
                unsigned char item[16];
                // Filling with 0xAB first makes any byte the read left unwritten show up in the
                // log as ab.
                std::memset(item, 0xAB, sizeof item);
                io::readFormattedItem(kind, item, 3);
                char hex[3];
                // Character items log 3 bytes, the length passed to readFormattedItem; other kinds
                // log itemSize bytes, so a 4-byte kind gives eight hex digits and then a space.
                for (int i = 0; i < (kind == io::ItemKind::Character ? 3 : io::itemSize(kind)); ++i) {
                    std::snprintf(hex, sizeof hex, "%02x", item[i]);
                    log += hex;
                }
                log += ' ';
            }
            io::endFormattedRead();
        } catch (const io::IoCondition& condition) {
            log += "E" + std::to_string(condition.number);
            try {
                // After a condition other than end of file the rest of the record is skipped; if
                // that skip raises a condition too, the log says so.
                if (!condition.endOfFile) io::advanceRecord(t.unit);
            } catch (const io::IoCondition&) {
                log += " and the end";
            }
        }
        // Every statement ends with the position after it, failed or not, so a failed one logs as,
        // say, "E6101 @9".
        log += " @" + std::to_string(t.position()) + "\n";
    }
    return log;
}

}  // namespace testsupport

// READs along the plan against the general way, on files in the forms the
// plan is made for: a layout comes from the input, the library's own WRITE
// puts several to a hundred records in it, a few bytes are then changed (a
// tab, a record end, Ctrl-Z, a sign, a point, an exponent letter or a byte
// next to the digits put beside a digit; a digit added, bytes deleted, a
// record cut short, the file cut inside a field), and the file is read to
// its end every way: each statement must give the same outcome, the same
// bytes in every item and the same position afterwards as the general way.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fuzz/generated_layout.h"
#include "fuzz/harness.h"
#include "io/format/planned_read.h"
#include "io/number/kernels/kernels.h"
#include "io/records/record_reader.h"
#include "io/statement.h"

namespace {

using fuzz::Item;
using fuzz::Layout;
using fuzz::LayoutField;
using io::ItemKind;

constexpr std::int32_t kUnit = 9;
constexpr const char* kFile = "planned.txt";

// ---- The ways a file is read --------------------------------------------

using io::InstructionSet;

// The field scanner of the instruction set, or the best there is where the
// processor lacks it.
void useInstructionSet(InstructionSet set) {
    if (!io::useKernels(set)) io::chooseKernels();
}

enum class Buffer {
    Usual,        // the size a file has without a block size
    FewBytes,     // a few bytes, refilled inside fields
    SomeHundred,  // a few records, whose ends fall inside records
};

struct Way {
    const char* name;
    bool planning;
    InstructionSet instructions;
    Buffer buffer;
};

// The first way is the reference: the general way, item by item.
constexpr Way kWays[] = {
    {"the general way", false, InstructionSet::Avx2, Buffer::Usual},
    {"the plan with AVX-512", true, InstructionSet::Avx512, Buffer::Usual},
    {"the plan with AVX2", true, InstructionSet::Avx2, Buffer::Usual},
    {"the plan with SSE2", true, InstructionSet::Sse2, Buffer::Usual},
    {"the plan byte by byte", true, InstructionSet::Scalar, Buffer::Usual},
    {"the plan with AVX-512 in a small buffer", true, InstructionSet::Avx512, Buffer::FewBytes},
    {"the plan with AVX2 in a small buffer", true, InstructionSet::Avx2, Buffer::FewBytes},
    {"the plan with SSE2 in a small buffer", true, InstructionSet::Sse2, Buffer::FewBytes},
    {"the general way in a small buffer", false, InstructionSet::Avx2, Buffer::FewBytes},
    {"the plan with AVX-512 in a buffer of some hundred bytes", true, InstructionSet::Avx512, Buffer::SomeHundred},
    {"the plan with SSE2 in a buffer of some hundred bytes", true, InstructionSet::Sse2, Buffer::SomeHundred},
};

// The buffer's size for a way; `few` is the input's choice of a few bytes.
std::int32_t bufferSize(Buffer buffer, std::int32_t few) {
    switch (buffer) {
    case Buffer::FewBytes: return few;
    case Buffer::SomeHundred: return 256 + 8 * few;
    default: return 0;
    }
}

void useWay(const Way& way) {
    io::setPlanning(way.planning);
    useInstructionSet(way.instructions);
}

void useDefaultWay() {
    io::setPlanning(true);
    io::chooseKernels();
}

// ---- Writing the records ------------------------------------------------

using Random = std::mt19937_64;

std::int64_t below(Random& random, std::int64_t n) { return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(n)); }

std::int64_t powerOfTen(int n) {
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// A value that mostly fits the field (an F field: its digits before the
// point leave room for the sign and the point), now and then any size.
double realFor(const LayoutField& field, Random& random) {
    double value;
    if (below(random, 50) == 0) {
        value = static_cast<double>(below(random, 10000000)) * std::pow(10.0, static_cast<double>(below(random, 61) - 30));
    } else {
        const int before = static_cast<int>(below(random, std::max(std::min(field.w - field.d - 2, 7), 0) + 1));
        const int after = std::min(field.d, 8);
        value = static_cast<double>(below(random, powerOfTen(before + after))) / static_cast<double>(powerOfTen(after));
    }
    return below(random, 3) == 0 ? -value : value;
}

std::int32_t integerFor(const LayoutField& field, Random& random) {
    const int digits = std::min(std::max(field.w - 1, 1), 9);
    const auto value = static_cast<std::int32_t>(below(random, powerOfTen(digits)));
    return field.w > 1 && below(random, 3) == 0 ? -value : value;
}

Item valueFor(const LayoutField& field, Random& random) {
    const bool integer = field.takes == 'I' || (field.takes == 'G' && below(random, 2) == 0);
    if (integer) {
        Item item(ItemKind::Integer4, 0);
        const std::int32_t v = integerFor(field, random);
        std::memcpy(item.bytes.get(), &v, sizeof v);
        return item;
    }
    const double v = realFor(field, random);
    if (below(random, 4) == 0) {
        Item item(ItemKind::Real8, 0);
        std::memcpy(item.bytes.get(), &v, sizeof v);
        return item;
    }
    Item item(ItemKind::Real4, 0);
    const auto single = static_cast<float>(v);
    std::memcpy(item.bytes.get(), &single, sizeof single);
    return item;
}

// The kinds a READ asks for the fields its statement's values were
// written with: mostly the kinds that were written, now and then a smaller
// integer, a complex that takes two fields, a kind the field does not suit,
// or an item fewer or more.
std::vector<Item> itemsToRead(const std::vector<Item>& written, Random& random, int oddness) {
    std::vector<Item> items;
    auto odd = [&](int in) { return oddness > 0 && below(random, in * 8 / oddness + 1) == 0; };
    for (std::size_t i = 0; i < written.size(); ++i) {
        ItemKind kind = written[i].kind;
        if (io::isInteger(kind) && odd(6)) kind = below(random, 2) == 0 ? ItemKind::Integer2 : ItemKind::Integer1;
        if (io::isReal(kind) && i + 1 < written.size() && io::isReal(written[i + 1].kind) && odd(4)) {
            kind = below(random, 2) == 0 ? ItemKind::Complex8 : ItemKind::Complex16;
            ++i;
        }
        if (odd(30)) kind = fuzz::itemKindOf(static_cast<unsigned>(below(random, 11)));
        items.emplace_back(kind, static_cast<std::int32_t>(below(random, 9)));
    }
    if (odd(8) && !items.empty()) items.pop_back();
    if (odd(8)) items.emplace_back(ItemKind::Real4, 0);
    return items;
}

// ---- Changing a few bytes -----------------------------------------------

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The first digit at or after `at`, or `at` itself when none follows.
std::size_t digitFrom(const std::string& file, std::size_t at) {
    for (std::size_t i = at; i < file.size(); ++i) {
        if (isDigit(file[i])) return i;
    }
    return at;
}

void change(std::string& file, FuzzedDataProvider& input) {
    const std::size_t at = input.ConsumeIntegral<std::uint32_t>() % (file.size() + 1);
    const std::size_t digit = digitFrom(file, at);
    // Beside a digit: before it, in its place or after it.
    const int side = input.ConsumeIntegralInRange(0, 2);
    auto besideDigit = [&](const std::string& bytes) {
        if (digit >= file.size()) {
            file.insert(at, bytes);
        } else if (side == 1) {
            file.replace(digit, 1, bytes);
        } else {
            file.insert(digit + (side == 2 ? 1 : 0), bytes);
        }
    };
    auto oneOf = [&](const char* bytes, std::size_t count) {
        return std::string(1, bytes[input.ConsumeIntegralInRange<std::size_t>(0, count - 1)]);
    };
    switch (input.ConsumeIntegralInRange(0, 12)) {
    case 0: besideDigit("\t"); break;
    case 1: besideDigit(oneOf("\r\n", 2)); break;
    case 2: besideDigit("\r\n"); break;
    case 3: besideDigit("\x1a"); break;
    case 4: besideDigit(std::string(1, '\0')); break;
    case 5: besideDigit(oneOf("+-", 2)); break;
    case 6: besideDigit("."); break;
    case 7: besideDigit(oneOf("EeDdQq", 6)); break;
    // the bytes on either side of the digits, and others near them
    case 8: besideDigit(oneOf("/:;<@`*,. ", 10)); break;
    case 9: besideDigit(oneOf("0123456789", 10)); break;
    case 10: file.erase(at, static_cast<std::size_t>(input.ConsumeIntegralInRange(1, 4))); break;
    case 11: {  // the record cut short
        const std::size_t end = file.find('\n', at);
        file.erase(at, end == std::string::npos ? std::string::npos : end - at);
        break;
    }
    default:  // the file cut inside a field
        file.resize(std::min(file.size(), digit + static_cast<std::size_t>(input.ConsumeIntegralInRange(0, 1))));
        break;
    }
}

std::string contentsOf(const char* name) {
    std::string bytes;
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) fuzz::finding(std::string("cannot read ") + name);
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

// ---- Reading the file every way -----------------------------------------

// Each statement's outcome, the items it read, their bytes and the position
// after it.
std::vector<std::string> readAll(const Way& way, std::int32_t smallBuffer, const io::OpenSpecifiers& open,
                                 const std::string& format, std::vector<std::vector<Item>>& statements) {
    useWay(way);
    fuzz::openForReading(kUnit, open, bufferSize(way.buffer, smallBuffer));
    std::vector<std::string> log;
    for (std::vector<Item>& items : statements) {
        for (Item& item : items) std::memset(item.bytes.get(), 0xA5, static_cast<std::size_t>(item.length));
        std::size_t itemsRead = 0;
        const io::IoOutcome outcome =
            fuzz::readStatement(kUnit, &format, items, fuzz::formattedItemUnchanged, &itemsRead);
        std::string line = std::to_string(outcome) + " after " + std::to_string(itemsRead) + " items:";
        for (const Item& item : items) {
            char hex[4];
            for (std::int32_t i = 0; i < item.length; ++i) {
                std::snprintf(hex, sizeof hex, " %02x", item.bytes[i]);
                line += hex;
            }
            line += " |";
        }
        line += " at " + std::to_string(io::readPosition(*io::findUnit(kUnit, io::Direction::Reading)));
        log.push_back(line);
        if (outcome == -1) break;  // the file is at its end
    }
    const io::IoOutcome closed = io::closeUnit(kUnit, std::nullopt, io::catchAll);
    fuzz::require(closed == 0, "CLOSE returned " + std::to_string(closed));
    useDefaultWay();
    return log;
}

void requireSameReading(const Way& way, const std::vector<std::string>& read, const std::vector<std::string>& reference,
                        const std::string& format) {
    for (std::size_t s = 0; s < std::max(read.size(), reference.size()); ++s) {
        const std::string mine = s < read.size() ? read[s] : "(no statement)";
        const std::string theirs = s < reference.size() ? reference[s] : "(no statement)";
        fuzz::require(mine == theirs, std::string(way.name) + " read statement " + std::to_string(s) + " of " +
                                          format + " otherwise:\n  " + mine + "\n  general: " + theirs);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    fuzz::startLayer();
    const Layout layout = fuzz::makeLayout(input);
    Random random(input.ConsumeIntegral<std::uint64_t>());
    const int writes = input.ConsumeIntegralInRange(2, 100);
    const int passes = input.ConsumeIntegralInRange(0, 2);
    const int oddness = input.ConsumeIntegralInRange(0, 8);
    const bool blankZero = input.ConsumeIntegralInRange(0, 7) == 0;
    const std::int32_t smallBuffer = input.ConsumeIntegralInRange(3, 97);

    // The records, written with the layout's format; the READs ask for what
    // each WRITE wrote, then go on to the end of the file.
    const io::IoOutcome created = io::openUnit(kUnit, {.file = kFile, .status = "REPLACE"}, io::catchAll);
    fuzz::require(created == 0, "OPEN for writing returned " + std::to_string(created));
    std::vector<std::vector<Item>> statements;
    for (int w = 0; w < writes; ++w) {
        std::vector<Item> values;
        // Mostly as many items as the passes hold, now and then fewer.
        const auto most = static_cast<std::int64_t>(layout.mostItems(passes));
        const auto count = static_cast<std::size_t>(below(random, 4) == 0 ? 1 + below(random, most) : most);
        for (std::size_t i = 0; i < count; ++i) values.push_back(valueFor(layout.fieldOf(i), random));
        fuzz::writeStatement(kUnit, layout.format, values);
        statements.push_back(itemsToRead(values, random, oddness));
    }
    const io::IoOutcome written = io::closeUnit(kUnit, std::nullopt, io::catchAll);
    fuzz::require(written == 0, "CLOSE after writing returned " + std::to_string(written));
    for (int extra = 0; extra < 8; ++extra) statements.push_back(itemsToRead(statements.back(), random, 0));

    std::string file = contentsOf(kFile);
    for (int changes = input.ConsumeIntegralInRange(0, 6); changes > 0; --changes) change(file, input);
    fuzz::writeFile(kFile, file);

    io::OpenSpecifiers open{.file = kFile, .status = "OLD"};
    if (blankZero) open.blank = "ZERO";
    const std::vector<std::string> reference = readAll(kWays[0], smallBuffer, open, layout.format, statements);
    for (const Way& way : kWays) {
        if (&way == &kWays[0]) continue;
        requireSameReading(way, readAll(way, smallBuffer, open, layout.format, statements), reference, layout.format);
    }
    return 0;
}

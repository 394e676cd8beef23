// The stages of reading a large data file, each timed per value: scanning a
// record's fields in each shape programs write them, checking a record in
// the descriptors' forms whole, turning scanned digits into a single or a
// double, one whole record through the statement interface, and the lookup
// of a record's identifier in the class index.
//
// The field texts come from a fixed-seed generator, a few thousand of them,
// and every case cycles through all of them, so that branch prediction cannot
// learn one text. Each case reports values/s (or lookups/s) and its inverse,
// the seconds per value.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <unistd.h>

#include "io/initialize.h"
#include "io/number/convert.h"
#include "io/number/field_scan.h"
#include "io/number/kernels/kernels.h"
#include "io/number/scan_field_form.h"
#include "io/number/kernels/scan_run_form.h"
#include "io/statement.h"
#include "ketlap/class_index.h"

namespace {

constexpr std::size_t kPoolSize = 4096;
constexpr std::uint64_t kSeed = 20240611;

// Fields of one edit descriptor: Iw, Fw.d or Ew.d.
struct FieldShape {
    char letter;
    int w;
    int d;
};

constexpr FieldShape kI8{'I', 8, 0};
constexpr FieldShape kF10_3{'F', 10, 3};
constexpr FieldShape kE12_4{'E', 12, 4};

// One field text of the given shape as a program writes it: right-aligned,
// with at least one leading blank, so that the fields of a record are also
// blank-separated. Magnitudes spread over several powers of ten; a fifth of
// the values are negative.
std::string fieldText(const FieldShape& shape, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    char text[64];
    for (;;) {
        const bool negative = unit(rng) < 0.2;
        if (shape.letter == 'I') {
            const auto magnitude = static_cast<long>(std::pow(10.0, unit(rng) * (shape.w - 1)));
            std::snprintf(text, sizeof text, "%*ld", shape.w, negative ? -magnitude : magnitude);
        } else {
            // F: from the last decimal shown up to what fits the width; E: any
            // magnitude a measurement might have.
            const double low = shape.letter == 'F' ? -shape.d : -8.0;
            const double high = shape.letter == 'F' ? shape.w - shape.d - 2 : 8.0;
            double value = std::pow(10.0, low + unit(rng) * (high - low));
            if (negative) value = -value;
            std::snprintf(text, sizeof text, shape.letter == 'F' ? "%*.*f" : "%*.*E", shape.w, shape.d, value);
            if (std::strtod(text, nullptr) == 0.0) continue;
        }
        if (static_cast<int>(std::strlen(text)) == shape.w && text[0] == ' ') return text;
    }
}

std::vector<std::string> fieldPool(const FieldShape& shape, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<std::string> pool(kPoolSize);
    for (std::string& text : pool) text = fieldText(shape, rng);
    return pool;
}

// `count` things done, per second and the seconds for one.
void setRateCounters(benchmark::State& state, double count, const char* things, const char* thing) {
    state.counters[std::string(things) + "/s"] = benchmark::Counter(count, benchmark::Counter::kIsRate);
    state.counters[std::string("s/") + thing] =
        benchmark::Counter(count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------- fields

// F10.3 fields as other programs write them: in the form F10.3 writes
// (right-aligned, three decimals), left-aligned, with more decimals than d,
// in E notation, or with as many digits as the value needs (%g).
enum class Shape { Form, Left, More, Exponent, Plain };

std::string shapedText(Shape shape, std::mt19937_64& rng) {
    const std::string form = fieldText(kF10_3, rng);
    const double value = std::strtod(form.c_str(), nullptr);
    char text[64];
    switch (shape) {
    case Shape::Form: return form;
    case Shape::Left: std::snprintf(text, sizeof text, "%-10.3f", value); break;
    case Shape::More: std::snprintf(text, sizeof text, "%10.5f", value); break;
    case Shape::Exponent: std::snprintf(text, sizeof text, "%10.3E", value); break;
    case Shape::Plain: std::snprintf(text, sizeof text, "%-10g", value); break;
    }
    return std::strlen(text) == 10 ? text : form;  // what does not fit stays in the form
}

// Records of 19 F10.3 fields in one shape, scanned by the field scanner of
// an instruction set, as a planned READ scans a record that is not in the
// descriptors' forms: one record a scan, or `together` (two: a record with
// the one after it).
void scanRecordsOfShape(benchmark::State& state, Shape shape, io::InstructionSet set, std::size_t together) {
    constexpr std::size_t kFields = 19;
    const io::Kernels saved = io::kernels;
    if (!io::useKernels(set)) {
        state.SkipWithError("instruction set not available here");
        return;
    }
    std::mt19937_64 rng(kSeed);
    const std::size_t records = kPoolSize / kFields / together * together;
    std::string text;
    for (std::size_t i = 0; i < records * kFields; ++i) text += shapedText(shape, rng);
    text.append(io::kScanSlack, ' ');
    // The records follow one another without line ends.
    auto table = std::make_unique<io::FieldTable>();
    for (std::size_t i = 0; i < together * kFields; ++i) {
        io::addPlannedField(*table, static_cast<std::int32_t>(i * 10), 10, 3, 0, false, false);
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    constexpr auto kLength = static_cast<std::int32_t>(kFields * 10);
    const io::RecordEnds ends = together == 1 ? io::RecordEnds{kLength, io::kMaxPlannedFields, 0}
                                              : io::RecordEnds{kLength, kFields, 2 * kLength};
    const std::size_t fields = together * kFields;
    std::uint32_t values[2 * kFields + io::kScanLanes];
    std::uint8_t kinds[2 * kFields + io::kScanLanes];
    std::size_t declined = 0;
    for (std::size_t r = 0; r < records; r += together) {
        const io::DeclinedFields d = io::kernels.scanRecord(bytes + r * kLength, ends, *table, 0, fields, values, kinds);
        declined += d.first + d.second;
    }
    if (declined != 0) state.SkipWithError((std::to_string(declined) + " fields declined").c_str());
    for (auto _ : state) {
        for (std::size_t r = 0; r < records; r += together) {
            benchmark::DoNotOptimize(io::kernels.scanRecord(bytes + r * kLength, ends, *table, 0, fields, values, kinds));
            benchmark::DoNotOptimize(values);
        }
    }
    io::kernels = saved;
    setRateCounters(state, static_cast<double>(state.iterations() * records * kFields), "values", "value");
}
#define KETLAP_SHAPE_BENCHMARK(shape, set)                                                                    \
    BENCHMARK_CAPTURE(scanRecordsOfShape, shape##set, Shape::shape, io::InstructionSet::set, 1)             \
        ->Name("scanRecord/19F10.3/" #shape "/" #set)
#define KETLAP_PAIR_BENCHMARK(shape, set)                                                                     \
    BENCHMARK_CAPTURE(scanRecordsOfShape, shape##set##Pair, Shape::shape, io::InstructionSet::set, 2)       \
        ->Name("scanRecord/2x19F10.3/" #shape "/" #set)
KETLAP_SHAPE_BENCHMARK(Form, Avx512);
KETLAP_SHAPE_BENCHMARK(Left, Avx512);
KETLAP_SHAPE_BENCHMARK(More, Avx512);
KETLAP_SHAPE_BENCHMARK(Exponent, Avx512);
KETLAP_SHAPE_BENCHMARK(Plain, Avx512);
KETLAP_SHAPE_BENCHMARK(Form, Avx2);
KETLAP_SHAPE_BENCHMARK(Left, Avx2);
KETLAP_SHAPE_BENCHMARK(More, Avx2);
KETLAP_SHAPE_BENCHMARK(Exponent, Avx2);
KETLAP_SHAPE_BENCHMARK(Plain, Avx2);
KETLAP_SHAPE_BENCHMARK(Form, Sse2);
KETLAP_SHAPE_BENCHMARK(Left, Sse2);
KETLAP_SHAPE_BENCHMARK(Plain, Sse2);
KETLAP_SHAPE_BENCHMARK(Form, Scalar);
KETLAP_PAIR_BENCHMARK(Form, Avx512);
KETLAP_PAIR_BENCHMARK(Left, Avx512);
KETLAP_PAIR_BENCHMARK(More, Avx512);
KETLAP_PAIR_BENCHMARK(Exponent, Avx512);
KETLAP_PAIR_BENCHMARK(Plain, Avx512);
KETLAP_PAIR_BENCHMARK(Form, Avx2);
KETLAP_PAIR_BENCHMARK(Exponent, Avx2);
KETLAP_PAIR_BENCHMARK(Plain, Avx2);
#undef KETLAP_PAIR_BENCHMARK
#undef KETLAP_SHAPE_BENCHMARK

// Records of 19 F10.3 fields in their form, each checked whole and read at
// once, as a planned READ reads a record whose fields are all in their
// forms; with AVX2 where the processor has it, and with SSE2.
void readRunFields(benchmark::State& state, io::InstructionSet set) {
    constexpr std::size_t kFields = 19;
    const io::Kernels saved = io::kernels;
    if (!io::useKernels(set)) {
        state.SkipWithError("instruction set not available here");
        return;
    }
    const std::vector<std::string> pool = fieldPool(kF10_3, kSeed);
    const std::size_t records = pool.size() / kFields;
    std::string text(io::kWindowSize, ' ');
    for (std::size_t i = 0; i < records * kFields; ++i) text += pool[i];
    text.append(64, ' ');
    // The forms as a plan appends them, which tells which fours are read at once.
    std::vector<io::FieldForm> forms;
    io::RunForm run;
    for (std::size_t i = 0; i < kFields; ++i) {
        io::FieldForm form;
        if (!io::fixedPointForm(0, kF10_3.w, kF10_3.d, 0, form) || !io::extendRunForm(run, form)) {
            state.SkipWithError("no form for F10.3");
            return;
        }
        io::appendFieldForm(forms, form);
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + io::kWindowSize;
    std::uint32_t values[kFields];
    std::uint8_t kinds[kFields];
    for (std::size_t r = 0; r < records; ++r) {
        if (!io::readRunInForm(bytes + r * kFields * kF10_3.w, run, forms, values, kinds).inForm) {
            state.SkipWithError("a record refused");
            return;
        }
    }
    for (auto _ : state) {
        for (std::size_t r = 0; r < records; ++r) {
            benchmark::DoNotOptimize(io::readRunInForm(bytes + r * kFields * kF10_3.w, run, forms, values, kinds).inForm);
            benchmark::DoNotOptimize(values);
        }
    }
    io::kernels = saved;
    setRateCounters(state, static_cast<double>(state.iterations() * records * kFields), "values", "value");
}
BENCHMARK_CAPTURE(readRunFields, AVX512, io::InstructionSet::Avx512)->Name("readRunInForm/19F10.3/AVX512");
BENCHMARK_CAPTURE(readRunFields, AVX2, io::InstructionSet::Avx2)->Name("readRunInForm/19F10.3/AVX2");
BENCHMARK_CAPTURE(readRunFields, SSE2, io::InstructionSet::Sse2)->Name("readRunInForm/19F10.3/SSE2");

// ---------------------------------------------------------------- conversion

// The values of a pool's texts as the scanner gives them: digits, the power
// of ten they are short of, the sign.
std::vector<io::ScannedReal> scannedPool(const FieldShape& shape) {
    std::vector<io::ScannedReal> scanned;
    for (const std::string& text : fieldPool(shape, kSeed)) {
        io::ScannedReal value;
        std::int32_t exponent = 0, afterPoint = 0;
        bool inFraction = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '-') value.negative = true;
            if (c == '.') inFraction = true;
            if (c >= '0' && c <= '9') {
                value.digits = value.digits * 10 + static_cast<std::uint64_t>(c - '0');
                afterPoint += inFraction;
            }
            if (c == 'E') {
                exponent = std::atoi(text.c_str() + i + 1);
                break;
            }
        }
        value.exponent = exponent - afterPoint;
        scanned.push_back(value);
    }
    return scanned;
}

template <typename Item>
void storeScanned(benchmark::State& state, io::ItemKind kind, const FieldShape& shape) {
    const std::vector<io::ScannedReal> scanned = scannedPool(shape);
    for (auto _ : state) {
        for (const io::ScannedReal& value : scanned) {
            Item item;
            const bool stored = io::storeScannedReal(value, kind, &item);
            benchmark::DoNotOptimize(stored);
            benchmark::DoNotOptimize(item);
        }
    }
    setRateCounters(state, static_cast<double>(state.iterations() * scanned.size()), "values", "value");
}

void storeSingle(benchmark::State& state, FieldShape shape) { storeScanned<float>(state, io::ItemKind::Real4, shape); }
void storeDouble(benchmark::State& state, FieldShape shape) { storeScanned<double>(state, io::ItemKind::Real8, shape); }
BENCHMARK_CAPTURE(storeSingle, F10.3, kF10_3)->Name("storeScannedReal/Real4/F10.3");
BENCHMARK_CAPTURE(storeSingle, E12.4, kE12_4)->Name("storeScannedReal/Real4/E12.4");
BENCHMARK_CAPTURE(storeDouble, F10.3, kF10_3)->Name("storeScannedReal/Real8/F10.3");
BENCHMARK_CAPTURE(storeDouble, E12.4, kE12_4)->Name("storeScannedReal/Real8/E12.4");

// ---------------------------------------------------------------- records

constexpr std::int32_t kDataUnit = 1;
constexpr int kRealCount = 19;
constexpr int kRecordCount = 100000;

// A data file of kRecordCount records written with `shapes` (an integer field
// then 19 real fields), made on first use and removed at exit.
class DataFile {
public:
    explicit DataFile(const std::vector<FieldShape>& shapes) {
        static int made = 0;
        path_ = (std::filesystem::temp_directory_path() /
                 ("ketlap_bench_" + std::to_string(::getpid()) + "_" + std::to_string(made++) + ".txt"))
                    .string();
        std::vector<std::vector<std::string>> pools;
        for (std::size_t i = 0; i < shapes.size(); ++i) pools.push_back(fieldPool(shapes[i], kSeed + i));
        std::mt19937_64 rng(kSeed);
        std::uniform_int_distribution<std::size_t> pick(0, kPoolSize - 1);
        std::ofstream out(path_, std::ios::binary);
        std::string line;
        for (int r = 0; r < kRecordCount; ++r) {
            line.clear();
            for (const auto& pool : pools) line += pool[pick(rng)];
            line += '\n';
            out << line;
        }
    }
    ~DataFile() { std::filesystem::remove(path_); }
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const std::string& dataFileFor(std::string_view format) {
    static std::map<std::string, DataFile, std::less<>> files;
    auto found = files.find(format);
    if (found == files.end()) {
        std::vector<FieldShape> shapes;
        if (format == "(I8,19F10.3)") {
            shapes.push_back(kI8);
            shapes.insert(shapes.end(), kRealCount, kF10_3);
        } else {  // (I6,10F9.2,9E12.4)
            shapes.push_back({'I', 6, 0});
            shapes.insert(shapes.end(), 10, FieldShape{'F', 9, 2});
            shapes.insert(shapes.end(), 9, kE12_4);
        }
        found = files.try_emplace(std::string(format), shapes).first;
    }
    return found->second.path();
}

void openData(const std::string& path) {
    io::openUnit(kDataUnit, {.file = path, .status = "OLD"}, io::catchNone);
}

// One READ of a record as the program makes it, item by item. The end of the
// file shows at the record's first item; the statement is then left as it
// is and the unit closed, as the program does.
io::IoOutcome readOneRecord(std::string_view format, std::int32_t& identifier, float* values) {
    io::IoOutcome outcome = io::beginRead(kDataUnit, format, std::nullopt, nullptr, io::catchEnd);
    if (outcome == 0) outcome = io::readItem(io::ItemKind::Integer4, &identifier);
    for (int i = 0; i < kRealCount && outcome == 0; ++i) outcome = io::readItem(io::ItemKind::Real4, &values[i]);
    return outcome == 0 ? io::endRead() : outcome;
}

void readRecord(benchmark::State& state, std::string_view format) {
    [[maybe_unused]] static const bool initialized = (io::initializeIo(), true);
    const std::string& path = dataFileFor(format);
    openData(path);
    std::int32_t identifier = 0;
    float values[kRealCount] = {};
    for (auto _ : state) {
        io::IoOutcome outcome = readOneRecord(format, identifier, values);
        if (outcome == io::kEndOfFile) {
            state.PauseTiming();
            io::closeUnit(kDataUnit, std::nullopt, io::catchNone);
            openData(path);
            state.ResumeTiming();
            outcome = readOneRecord(format, identifier, values);
        }
        if (outcome != 0) {
            state.SkipWithError(("READ returned " + std::to_string(outcome)).c_str());
            break;
        }
        benchmark::DoNotOptimize(identifier);
        benchmark::DoNotOptimize(values);
    }
    io::closeUnit(kDataUnit, std::nullopt, io::catchNone);
    setRateCounters(state, static_cast<double>(state.iterations() * (1 + kRealCount)), "values", "value");
}
BENCHMARK_CAPTURE(readRecord, I8 19F10.3, "(I8,19F10.3)")->Name("readRecord/(I8,19F10.3)");
BENCHMARK_CAPTURE(readRecord, I6 10F9.2 9E12.4, "(I6,10F9.2,9E12.4)")->Name("readRecord/(I6,10F9.2,9E12.4)");

// ---------------------------------------------------------------- class index

constexpr std::size_t kEntryCount = ketlap::kClassTableCapacity;
constexpr std::size_t kLookupCount = 1 << 16;

// A class table as the data sets have it: distinct identifiers of up to seven
// digits, about 1% of the entries repeating an identifier listed before, class
// codes mostly 0..4. The lookups: 90% identifiers of the table, the rest ones
// in no entry, in random order.
struct ClassTableSample {
    std::vector<std::int32_t> identifiers;
    std::vector<std::int32_t> classCodes;
    std::vector<std::int32_t> lookups;

    ClassTableSample() {
        std::mt19937_64 rng(kSeed);
        std::uniform_int_distribution<std::int32_t> identifier(1, 9999999);
        std::unordered_set<std::int32_t> taken;
        const std::size_t distinct = kEntryCount - kEntryCount / 100;
        while (identifiers.size() < distinct) {
            const std::int32_t id = identifier(rng);
            if (taken.insert(id).second) identifiers.push_back(id);
        }
        std::vector<std::int32_t> absent;
        while (absent.size() < distinct / 10) {
            const std::int32_t id = identifier(rng);
            if (taken.insert(id).second) absent.push_back(id);
        }
        while (identifiers.size() < kEntryCount) {
            identifiers.push_back(identifiers[std::uniform_int_distribution<std::size_t>(0, distinct - 1)(rng)]);
        }
        std::shuffle(identifiers.begin(), identifiers.end(), rng);
        std::discrete_distribution<int> code({15, 30, 25, 19, 10, 1});  // 5: no total
        for (std::size_t i = 0; i < identifiers.size(); ++i) classCodes.push_back(code(rng));

        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::uniform_int_distribution<std::size_t> entry(0, identifiers.size() - 1);
        std::uniform_int_distribution<std::size_t> other(0, absent.size() - 1);
        for (std::size_t i = 0; i < kLookupCount; ++i) {
            lookups.push_back(unit(rng) < 0.9 ? identifiers[entry(rng)] : absent[other(rng)]);
        }
    }
};

const ClassTableSample& classTableSample() {
    static const ClassTableSample sample;
    return sample;
}

void classIndexLookup(benchmark::State& state) {
    const ClassTableSample& sample = classTableSample();
    ketlap::ClassIndex index;
    ketlap::buildClassIndex(index, sample.identifiers, sample.classCodes);
    for (auto _ : state) {
        for (std::int32_t identifier : sample.lookups) {
            std::span<const std::uint8_t> totals = ketlap::totalsOf(index, identifier);
            benchmark::DoNotOptimize(totals);
        }
    }
    setRateCounters(state, static_cast<double>(state.iterations() * sample.lookups.size()), "lookups", "lookup");
}
BENCHMARK(classIndexLookup)->Name("totalsOf/50000 entries");

void classIndexBuild(benchmark::State& state) {
    const ClassTableSample& sample = classTableSample();
    ketlap::ClassIndex index;
    for (auto _ : state) {
        ketlap::buildClassIndex(index, sample.identifiers, sample.classCodes);
        benchmark::DoNotOptimize(index.slots.data());
    }
    setRateCounters(state, static_cast<double>(state.iterations() * sample.identifiers.size()), "entries", "entry");
}
BENCHMARK(classIndexBuild)->Name("buildClassIndex/50000 entries");

}  // namespace

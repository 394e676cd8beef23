// Every kernel reads fields as the general way does, and the choice among
// them is the one the processor allows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "io/format/planned_read.h"
#include "io/number/kernels/kernels.h"
#include "tests/support/formatted_reads.h"
#include "tests/support/kernels_of.h"

namespace io {
namespace {

using testsupport::Items;
using testsupport::KernelsOf;

class EachKernel : public testing::TestWithParam<InstructionSet> {};

// Fields of bytes drawn mostly from those a number's text is made of, in
// every width the scanner reads and one more, one a record and twenty (so
// that a kernel's whole steps and its last few fields are both met): each
// kernel must give the general way's bits, error for error, and serve most
// of them itself.
TEST_P(EachKernel, ReadsAnyFieldAsTheGeneralWayDoes) {
    const InstructionSet set = GetParam();
    KernelsOf chosen(set);
    if (!chosen.available) GTEST_SKIP() << instructionSetName(set) << " is not available here";
    std::mt19937 random(7);
    const unsigned char usual[] = {'0', '1', '5', '9', '9', ' ', ' ', '.', '-', '+', 'E', 'e', 'D', 'd'};
    const unsigned char rare[] = {'/', ':', '\t', '\r', ',', 'Q', 'F', 0, 0x1A, 0x80, 0xB0, 0xFF};
    for (const std::string_view descriptors : {"F16.3", "BZ,F12.2", "2P,E9.2", "I10", "F17.3", "F1.0"}) {
        for (const int perRecord : {1, 20}) {
            const std::size_t edit = descriptors.find_first_of("FEI");
            const std::string format = "(" + std::string(descriptors.substr(0, edit)) + std::to_string(perRecord) +
                                       std::string(descriptors.substr(edit)) + ")";
            const int w = std::stoi(std::string(descriptors.substr(edit + 1)));
            const Items items(static_cast<std::size_t>(perRecord),
                              descriptors[edit] == 'I' ? ItemKind::Integer4 : ItemKind::Real4);
            std::string file = "title\n";
            std::vector<Items> statements{Items{}};
            for (int n = 0; n < 3000; ++n) {
                // A number's usual text, then a few bytes changed.
                char text[40];
                const int decimals = items[0] == ItemKind::Integer4 ? 0 : static_cast<int>(random() % 6);
                std::snprintf(text, sizeof text, "%*.*f", w, decimals,
                              (static_cast<double>(random()) - 1e9) / std::pow(10.0, random() % 8));
                std::string field(text + std::strlen(text) - std::min<std::size_t>(std::strlen(text), w));
                field.resize(static_cast<std::size_t>(w), ' ');
                if (random() % 4 != 0) {  // left-aligned, so that the record is not in the descriptor's form
                    const std::size_t first = std::min(field.find_first_not_of(' '), field.size());
                    field = field.substr(first) + std::string(first, ' ');
                }
                // In a long record, fewer fields are changed: a field in error
                // ends its READ.
                const bool changed = perRecord == 1 || random() % 6 == 0;
                for (int changes = changed ? static_cast<int>(random() % 4) : 0; changes > 0; --changes) {
                    const unsigned char b = random() % 8 == 0 ? rare[random() % std::size(rare)]
                                                              : usual[random() % std::size(usual)];
                    field[random() % field.size()] = static_cast<char>(b);
                }
                const bool recordEnds = (n + 1) % perRecord == 0;
                file += field + (recordEnds ? "\n" : "");
                if (recordEnds) statements.push_back(items);
            }
            readPathCounts = ReadPathCounts{};
            const std::string planned = testsupport::readLogged(file, 1 << 16, format, statements);
            const ReadPathCounts counts = readPathCounts;
            std::string general;
            {
                testsupport::WithoutPlanning off;
                general = testsupport::readLogged(file, 3, format, statements);
            }
            EXPECT_EQ(planned, general) << instructionSetName(set) << " " << format;
            if (w <= kScanReach) {
                EXPECT_GT(counts.scanned, 3000u / 8) << instructionSetName(set) << " " << format;
            } else {
                EXPECT_EQ(counts.scanned, 0u) << format << " is wider than the scanner reads";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, EachKernel, testing::ValuesIn(kInstructionSets),
                         [](const auto& info) { return std::string(instructionSetName(info.param)); });

TEST(Kernels, TheBestAvailableSetIsChosen) {
    const Kernels saved = kernels;
    chooseKernels();
    const InstructionSet chosen = kernels.set;
    for (const InstructionSet better : kInstructionSets) {
        if (static_cast<int>(better) <= static_cast<int>(chosen)) continue;
        KernelsOf tried(better);
        EXPECT_FALSE(tried.available) << instructionSetName(better) << " is available but was not chosen";
    }
    kernels = saved;
}

}  // namespace
}  // namespace io

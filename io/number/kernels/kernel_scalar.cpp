// The field scanner a byte at a time: the kernel for processors without
// vectors of bytes.
#include "io/number/kernels/kernels.h"
#include "io/number/kernels/scan_fields.h"

namespace io::kernels_of {

namespace {

// Lanes of the byte-at-a-time kernel, eight fields a step and four in its wide steps, whose
// members `scanRecordWith` calls as the vector kernels' members are.
struct ScalarLanes : LaneByLane {
    static constexpr std::size_t kLanes = 8;
    static constexpr std::size_t kWideLanes = 4;

    // The offset of the first carriage return or line feed, or `length` when there is none (also
    // when `length` is zero or less).
    static std::int32_t recordEnd(const unsigned char* bytes, std::int32_t length) {
        for (std::int32_t at = 0; at < length; ++at) {
            if (bytes[at] == kCarriageReturn || bytes[at] == kLineFeed) return at;
        }
        return length;
    }

    // Bit i of each mask of window j is byte i of that window, for all sixteen bytes.
    static Masks classify(const Windows& at) {
        Masks m{};
        for (std::size_t j = 0; j < kLanes; ++j) {
            for (std::uint32_t i = 0; i < 16; ++i) {
                const unsigned char b = at[j][i];
                const std::uint32_t bit = 1u << i;
                // Setting bit 0x20 folds 'E' and 'D' onto 'e' and 'd', so one test takes both
                // cases.
                const unsigned char lower = b | 0x20;
                m.digit[j] |= b >= '0' && b <= '9' ? bit : 0;
                m.blank[j] |= b == kBlankSpace || b == kBlankTab ? bit : 0;
                m.point[j] |= b == '.' ? bit : 0;
                m.sign[j] |= b == '+' || b == '-' ? bit : 0;
                m.minus[j] |= b == '-' ? bit : 0;
                m.letter[j] |= lower == 'e' || lower == 'd' ? bit : 0;
            }
        }
        return m;
    }


    static std::uint32_t lanesSet(const U32x8& lanes) {
        std::uint32_t set = 0;
        // Bit j is lane j's top bit: lanes {0x80000000, 0, ...} give 1.
        for (std::size_t j = 0; j < kLanes; ++j) set |= (lanes[j] >> 31) << j;
        return set;
    }

    static void closedDigits(const Windows& at, const U32x8&, const U32x8& end,
                             std::uint64_t digits[kLanes]) {
        // Only digit bytes before `end` are weighed, so the point, blanks and sign are passed
        // over: "1.25" with an end of 4 gives 125.
        for (std::size_t j = 0; j < kLanes; ++j) {
            std::uint64_t n = 0;
            for (std::uint32_t i = 0; i < end[j]; ++i) {
                if (at[j][i] >= '0' && at[j][i] <= '9') n = n * 10 + (at[j][i] - '0');
            }
            digits[j] = n;
        }
    }
};

}  // namespace

DeclinedFields scanRecordScalar(const unsigned char* bytes, const RecordEnds& ends, const FieldTable& table,
                                std::size_t first, std::size_t end, std::uint32_t* values, std::uint8_t* kinds) {
    return scanRecordWith<ScalarLanes>(bytes, ends, table, first, end, values, kinds);
}

std::int32_t recordEndScalar(const unsigned char* bytes, std::int32_t length) {
    return ScalarLanes::recordEnd(bytes, length);
}

}  // namespace io::kernels_of

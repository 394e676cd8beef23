// The kernels of each instruction set, and the one choice among them, made
// at start-up: the best the processor has. Tests may choose another.
#pragma once

#include <cstdint>

#include "io/number/field_scan.h"

namespace io {

// In order: each set's processors have those before it.
enum class InstructionSet : std::uint8_t { Scalar, Sse2, Avx2, Avx512 };
inline constexpr InstructionSet kInstructionSets[] = {InstructionSet::Scalar, InstructionSet::Sse2,
                                                      InstructionSet::Avx2, InstructionSet::Avx512};

// The kernels in use.
struct Kernels {
    InstructionSet set = InstructionSet::Scalar;
    ScanRecord scanRecord = nullptr;
    RecordEnd recordEnd = nullptr;
};

extern Kernels kernels;

// Chooses the best kernels the processor has (the layer's start-up does).
void chooseKernels();

// Chooses the kernels of `set`: false, with the choice unchanged, where
// this build or this processor has none.
bool useKernels(InstructionSet set);

const char* instructionSetName(InstructionSet set);

// Each kernel's own, as Kernels holds them.
namespace kernels_of {
#define KETLAP_KERNEL(set)                                                                                        \
    DeclinedFields scanRecord##set(const unsigned char* bytes, const RecordEnds& ends, const FieldTable& table,    \
                                   std::size_t first, std::size_t end, std::uint32_t* values,                     \
                                   std::uint8_t* kinds);                                                          \
    std::int32_t recordEnd##set(const unsigned char* bytes, std::int32_t length);
KETLAP_KERNEL(Scalar)
KETLAP_KERNEL(Sse2)
KETLAP_KERNEL(Avx2)
KETLAP_KERNEL(Avx512)
#undef KETLAP_KERNEL
}  // namespace kernels_of

}  // namespace io

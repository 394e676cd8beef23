// The one choice of kernels, made once at start-up.
#include "io/number/kernels/kernels.h"

#include <initializer_list>

namespace io {

// The kernels in use start as the scalar ones, so calls made before chooseKernels or useKernels
// still reach working code.
Kernels kernels{InstructionSet::Scalar, kernels_of::scanRecordScalar, kernels_of::recordEndScalar};

namespace {

// What this build has of each set, and whether the processor runs it.
bool available(InstructionSet set) {
    // A set counts as available only when its kernels were compiled into this build and the
    // processor reports every feature they use.
    switch (set) {
    case InstructionSet::Scalar: return true;
    case InstructionSet::Sse2:
#if defined(KETLAP_KERNEL_SSE2)
        return __builtin_cpu_supports("sse2");
#else
        return false;
#endif
    case InstructionSet::Avx2:
#if defined(KETLAP_KERNEL_AVX2)
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
               __builtin_cpu_supports("popcnt");
#else
        return false;
#endif
    case InstructionSet::Avx512:
#if defined(KETLAP_KERNEL_AVX512)
        // AVX-512 kernels also rely on everything the AVX2 check demands.
        return available(InstructionSet::Avx2) && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vbmi") &&
               __builtin_cpu_supports("gfni");
#else
        return false;
#endif
    }
    return false;
}

// Any set not compiled in falls back to the scalar kernels, so callers check available first, as
// useKernels does.
Kernels kernelsOf(InstructionSet set) {
    switch (set) {
#if defined(KETLAP_KERNEL_SSE2)
    case InstructionSet::Sse2: return {set, kernels_of::scanRecordSse2, kernels_of::recordEndSse2};
#endif
#if defined(KETLAP_KERNEL_AVX2)
    case InstructionSet::Avx2: return {set, kernels_of::scanRecordAvx2, kernels_of::recordEndAvx2};
#endif
#if defined(KETLAP_KERNEL_AVX512)
    case InstructionSet::Avx512: return {set, kernels_of::scanRecordAvx512, kernels_of::recordEndAvx512};
#endif
    default: return {InstructionSet::Scalar, kernels_of::scanRecordScalar, kernels_of::recordEndScalar};
    }
}

}  // namespace

bool useKernels(InstructionSet set) {
    // An unavailable set leaves the current kernels untouched and reports false.
    if (!available(set)) return false;
    kernels = kernelsOf(set);
    return true;
}

void chooseKernels() {
#if defined(KETLAP_KERNEL_SSE2) || defined(KETLAP_KERNEL_AVX2) || defined(KETLAP_KERNEL_AVX512)
    // The processor's features must be detected before __builtin_cpu_supports is asked, and only
    // SIMD builds ask it.
    __builtin_cpu_init();
#endif
    // Widest set first; Scalar is always available, so the loop always settles on some kernels.
    for (const InstructionSet set : {InstructionSet::Avx512, InstructionSet::Avx2, InstructionSet::Sse2, InstructionSet::Scalar}) {
        if (useKernels(set)) return;
    }
}

const char* instructionSetName(InstructionSet set) {
    switch (set) {
    case InstructionSet::Sse2: return "SSE2";
    case InstructionSet::Avx2: return "AVX2";
    case InstructionSet::Avx512: return "AVX512";
    // Scalar and any unlisted value are both reported as "scalar".
    default: return "scalar";
    }
}

}  // namespace io

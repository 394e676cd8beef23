// The kernels of one instruction set for as long as an object lives (tests only).
#pragma once

#include "io/number/kernels/kernels.h"

namespace testsupport {

struct KernelsOf {
    io::Kernels saved = io::kernels;
    bool available;
    explicit KernelsOf(io::InstructionSet set) : available(io::useKernels(set)) {}
    ~KernelsOf() { io::kernels = saved; }
    KernelsOf(const KernelsOf&) = delete;
    KernelsOf& operator=(const KernelsOf&) = delete;
};

}  // namespace testsupport

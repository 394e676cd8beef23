// The test program's operator new: the usual allocation, unless a test has
// asked for large ones to fail.
#include "tests/support/failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t failFrom = 0;  // 0: nothing fails
}

namespace testsupport {
FailingAllocations::FailingAllocations(std::size_t bytes) { failFrom = bytes; }
FailingAllocations::~FailingAllocations() { failFrom = 0; }
}  // namespace testsupport

void* operator new(std::size_t size) {
    if (failFrom != 0 && size >= failFrom) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

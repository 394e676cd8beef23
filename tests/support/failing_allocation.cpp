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

// Every form of new and delete is replaced, so that all of them meet in
// malloc and free.
void* operator new(std::size_t size) {
    if (failFrom != 0 && size >= failFrom) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

// Lets a test make large allocations fail, as they do when memory runs out.
#pragma once

#include <cstddef>

namespace testsupport {

// While an object lives, every allocation of at least `bytes` bytes
// through operator new throws std::bad_alloc.
class FailingAllocations {
public:
    explicit FailingAllocations(std::size_t bytes);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

}  // namespace testsupport

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace testsupport
{

// Counts the heap operations (malloc, calloc, realloc, free, aligned allocations, and so
// operator new/delete) made by the calling thread while an instance is alive.
// The counting is done by malloc-family wrappers linked into every test executable (under
// AddressSanitizer, which brings its own heap, by the sanitizer's allocation hooks).
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t count() const;

private:
    std::size_t startCount;
};

} // namespace testsupport

// Runs `statement` and fails the test when it touched the heap on this thread.
#define EXPECT_NO_ALLOCATION(statement)                                                           \
    do                                                                                            \
    {                                                                                             \
        std::size_t heapOperations_ = 0;                                                          \
        {                                                                                         \
            testsupport::AllocationCounter counter_;                                              \
            statement;                                                                            \
            heapOperations_ = counter_.count();                                                   \
        }                                                                                         \
        EXPECT_EQ(heapOperations_, 0u) << "heap used by: " #statement;                            \
    } while (false)

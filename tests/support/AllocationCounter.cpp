// SPDX-License-Identifier: GPL-3.0-or-later
#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>

// glibc's own entry points, which our wrappers forward to.
extern "C"
{
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace
{
// Static TLS of the executable: reading it never allocates.
thread_local int countingScopes = 0;
thread_local std::size_t heapOperations = 0;

inline void noteHeapOperation()
{
    if (countingScopes > 0)
        ++heapOperations;
}
} // namespace

extern "C"
{
void* malloc(std::size_t size)
{
    noteHeapOperation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    noteHeapOperation();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    noteHeapOperation();
    return __libc_realloc(pointer, size);
}

void free(void* pointer)
{
    if (pointer != nullptr)
        noteHeapOperation();
    __libc_free(pointer);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    noteHeapOperation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    noteHeapOperation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    noteHeapOperation();
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}
}

namespace testsupport
{

AllocationCounter::AllocationCounter() : startCount(heapOperations)
{
    ++countingScopes;
}

AllocationCounter::~AllocationCounter()
{
    --countingScopes;
}

std::size_t AllocationCounter::count() const
{
    return heapOperations - startCount;
}

} // namespace testsupport

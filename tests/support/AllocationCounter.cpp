// SPDX-License-Identifier: GPL-3.0-or-later
#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TESTSUPPORT_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESTSUPPORT_SANITIZER_ALLOCATOR 1
#endif
#endif

#if defined(TESTSUPPORT_SANITIZER_ALLOCATOR)
// AddressSanitizer replaces the heap: memory from its allocator (operator new, strdup and the
// like) must never reach glibc's free, so instead of wrapping malloc the counter uses the
// sanitizer's allocation hooks, which see the same calls.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
#else
// glibc's own entry points, which our wrappers forward to.
extern "C"
{
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}
#endif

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

#if defined(TESTSUPPORT_SANITIZER_ALLOCATOR)
namespace
{
void onAllocation(const volatile void*, std::size_t)
{
    noteHeapOperation();
}

void onRelease(const volatile void*)
{
    noteHeapOperation();
}

const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease);
} // namespace
#else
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
#endif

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

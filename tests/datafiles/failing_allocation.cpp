// Replaces the global operator new of the test program with one that can be
// told to fail once.
#include "tests/datafiles/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> countdown{-1};
std::atomic<long> made{0};
}  // namespace

void failAllocationAfter(long n) { countdown = n; }
long allocationCount() { return made; }

void* operator new(std::size_t size) {
    const long left = countdown.load();
    if (left >= 0) {
        countdown = left - 1;
        if (left == 0) throw std::bad_alloc();
    }
    ++made;
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return ::operator new(size); }

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

#include "testhost/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool armed = false;
thread_local int counted = 0;
thread_local int failing = 0;  // the allocation that fails; 0 for none

void* countedAllocation(std::size_t size) {
    if (armed && ++counted == failing) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace testhost {
void armAllocationCounter() {
    counted = 0;
    failing = 0;
    armed = true;
}
int disarmAllocationCounter() {
    armed = false;
    failing = 0;
    return counted;
}
void armAllocationFailure(int nth) {
    armAllocationCounter();
    failing = nth;
}
}  // namespace testhost

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

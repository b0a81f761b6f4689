// The global operator new and delete of the tests that make allocations fail or weigh them: see
// AllocationTesting.h.

#include "AllocationTesting.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace allocation_testing {

// Counts of allocations on this thread to let through before one throws, with -1 meaning off.
// FailAfter fails a single allocation and then turns itself off. ExhaustAfter, once at 0, fails
// every later allocation until a test sets it again.
thread_local int FailAfter = -1;
thread_local int ExhaustAfter = -1;

namespace {
// The failure count is per thread; held and peak bytes are shared by all threads.
thread_local long long failed = 0;
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};
}  // namespace

long long FailedAllocations() { return failed; }

std::size_t HeldBytes() { return held.load(); }
std::size_t PeakBytes() { return peak.load(); }
// Peak restarts from what is held now, so a later PeakBytes measures growth from this point.
void ResetPeak() { peak.store(held.load()); }

namespace {

void Count(void* p)
{
    // Usable sizes are counted, which may exceed the sizes asked for; Release subtracts the same
    // measure, so held returns to its start.
    const std::size_t now = held.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    std::size_t before = peak.load();
    // A failed compare_exchange_weak reloads before, so the loop ends once peak is already at
    // least now or the store succeeds.
    while (now > before && !peak.compare_exchange_weak(before, now)) {}
}

void Release(void* p)
{
    if (p) held.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

}  // namespace allocation_testing

using allocation_testing::ExhaustAfter;
using allocation_testing::FailAfter;

void* operator new(std::size_t size)
{
    // ExhaustAfter is checked before FailAfter, so while exhausting FailAfter is neither counted
    // down nor cleared.
    if (ExhaustAfter == 0) {
        ++allocation_testing::failed;
        throw std::bad_alloc();
    }
    if (ExhaustAfter > 0) --ExhaustAfter;
    if (FailAfter == 0) {
        FailAfter = -1;
        ++allocation_testing::failed;
        throw std::bad_alloc();
    }
    if (FailAfter > 0) --FailAfter;
    // A size of 0 is asked for as 1 byte, so a null from malloc only ever means a real failure.
    if (void* p = std::malloc(size ? size : 1)) {
        allocation_testing::Count(p);
        return p;
    }
    throw std::bad_alloc();
}
// Goes through the throwing form, so the same counters and failure triggers apply, and gives
// nullptr instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { allocation_testing::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { allocation_testing::Release(p); }
void operator delete(void* p, std::size_t) noexcept { allocation_testing::Release(p); }

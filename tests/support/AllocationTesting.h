#pragma once
// The test allocator (TestAllocator.cpp, linked into the test programs that
// include this header, replaces the global operator new and delete):
// allocations that can be made to fail, the loop that makes each allocation
// of a piece of code fail in turn, and the bytes held at the peak of a
// stretch of code.

#include <cstddef>
#include <new>

namespace allocation_testing {

// After this many more allocations on this thread the next one throws
// std::bad_alloc (-1: never); set by FailingAllocation.
extern thread_local int FailAfter;
// After this many more allocations on this thread every one throws
// std::bad_alloc, as when memory has run out (-1: never); set by ExhaustedMemory.
extern thread_local int ExhaustAfter;
// Allocations made to fail on this thread so far.
long long FailedAllocations();

// What became of code run with one of its allocations made to fail.
struct TFailedRun {
    bool Failed = false;  // the allocation was made, and failed
    bool Raised = false;  // std::bad_alloc came out of the code (and was caught here)
};

namespace detail {

// Runs Code with the counter (FailAfter or ExhaustAfter) set to K, and sets it back to -1.
template <typename Code>
TFailedRun RunArmed(int& Counter, int K, Code&& Run)
{
    struct TDisarm {
        int& counter;
        ~TDisarm() { counter = -1; }
    } disarm{Counter};
    const long long before = FailedAllocations();
    TFailedRun run;
    Counter = K;
    try {
        Run();
    } catch (const std::bad_alloc&) {
        run.Raised = true;
    }
    Counter = -1;
    run.Failed = FailedAllocations() != before;
    return run;
}

}  // namespace detail

// Runs Code with its allocation number K (from 0) failing; the allocations
// after it succeed again.
template <typename Code>
TFailedRun FailingAllocation(int K, Code&& Run)
{
    return detail::RunArmed(FailAfter, K, Run);
}

// Runs Code with memory running out at its allocation number K (from 0):
// that one and every one after it fail, also while a failure is told.
template <typename Code>
TFailedRun ExhaustedMemory(int K, Code&& Run)
{
    return detail::RunArmed(ExhaustAfter, K, Run);
}

// The failure-injection loop: Try(k) for k = 0, 1, 2, ..., each making
// allocation k of the code it tries fail (FailingAllocation), until a Try in
// which no allocation failed (the code made fewer than k + 1). Returns the
// number of tries in which one failed.
template <typename Tries>
int EveryAllocationFailing(Tries&& Try)
{
    for (int k = 0;; ++k) {
        const long long before = FailedAllocations();
        Try(k);
        if (FailedAllocations() == before) return k;
    }
}

// Bytes held through operator new on every thread, now and at the peak since
// the last ResetPeak.
std::size_t HeldBytes();
std::size_t PeakBytes();
void ResetPeak();

}  // namespace allocation_testing

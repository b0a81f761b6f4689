#pragma once
// The test allocator of the CommonObjects tests (TestAllocator.cpp replaces
// the global operator new and delete): allocations that can be made to fail,
// and the bytes held at the peak of a stretch of code.

#include <cstddef>

namespace allocation_testing {

// After this many more allocations on this thread the next one throws
// std::bad_alloc (-1: never).
extern thread_local int FailAfter;

// Bytes held through operator new on every thread, now and at the peak since
// the last ResetPeak.
std::size_t HeldBytes();
std::size_t PeakBytes();
void ResetPeak();

}  // namespace allocation_testing

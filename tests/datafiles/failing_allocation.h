// Makes one allocation of the test program fail, to reach the out-of-memory
// paths.
#pragma once

// The allocation after the next n ones throws std::bad_alloc, once.
void failAllocationAfter(long n);
// Allocations made so far.
long allocationCount();

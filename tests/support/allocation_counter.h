// Counts the global allocations of a test program. Linking allocation_counter (tests/CMakeLists.txt)
// replaces the program's operator new and delete with counting ones that call malloc and free.
#pragma once

namespace test_support {

// While on, every operator new adds one to the count.
void CountAllocations(bool on);
long AllocationCount();
void ResetAllocationCount();

}  // namespace test_support

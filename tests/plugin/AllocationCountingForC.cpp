// The allocation counter for the small hosts written in C.
#include "tests/support/allocation/CountingAllocator.h"

extern "C" long orvelAllocationsDuring (void (*work) (void*), void* context)
{
    return orveltest::allocationsDuring ([&] { work (context); });
}

extern "C" void orvelRefuseAllocationsLargerThan (size_t bytes)
{
    orveltest::refuseAllocationsLargerThan (bytes);
}

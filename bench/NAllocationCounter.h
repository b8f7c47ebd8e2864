// Counts what the program allocates through operator new: calls, bytes in
// use, and the peak of bytes in use since the last reset. Linked into a
// benchmark it replaces the global operator new and delete.
#pragma once

#include <cstddef>

namespace NAllocationCounter {

size_t allocations(); // operator new calls so far
size_t bytesInUse();  // bytes allocated and not yet released
size_t peakBytes();   // the most bytes in use since resetPeak()
void resetPeak();     // starts a new peak from the bytes now in use

} // namespace NAllocationCounter

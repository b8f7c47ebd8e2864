#include "base/NBulkMemory.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "base/NParallel.h"

namespace {

// Below this, one thread faults the pages in faster than several start.
constexpr size_t kMinPart = size_t(4) << 20;

} // namespace

void prefaultInParts(void* at, size_t bytes) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0 || bytes < kMinPart)
        return;
    const size_t page = size_t(pageSize);
    // The whole pages of the stretch: from its first page boundary on.
    const size_t skip = (page - uintptr_t(at) % page) % page;
    if (skip >= bytes)
        return;
    unsigned char* from = static_cast<unsigned char*>(at) + skip;
    const size_t size = (bytes - skip) / page * page;
    if (size == 0)
        return;
    const size_t parts = partsFor(size, kMinPart);
    const size_t step = (size / parts + page - 1) / page * page;
    runInParts(parts, [&](size_t k) {
        const size_t begin = k * step;
        if (begin >= size)
            return;
        // A write to every page, of what it holds already: one fault a
        // page, on this part's thread, and no byte changed.
        const size_t end = std::min(size, begin + step);
        for (size_t i = begin; i < end; i += page)
            __atomic_fetch_or(from + i, 0, __ATOMIC_RELAXED);
    });
}

std::atomic<size_t>& bulkAllocationLimit() {
    static std::atomic<size_t> limit{0};
    return limit;
}

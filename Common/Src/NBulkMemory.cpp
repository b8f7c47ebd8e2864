#include "NBulkMemory.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "NParallel.h"

namespace {

// Below this, one thread faults the pages in faster than several start.
constexpr size_t kMinPart = size_t(4) << 20;

} // namespace

void prefaultInParts(void* at, size_t bytes) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0 || bytes < kMinPart)
        return;
    const uintptr_t page = uintptr_t(pageSize);
    const uintptr_t from = (uintptr_t(at) + page - 1) & ~(page - 1);
    const uintptr_t to = (uintptr_t(at) + bytes) & ~(page - 1);
    if (to <= from)
        return;
    const size_t size = to - from;
    const size_t parts = partsFor(size, kMinPart);
    const size_t step = (size / parts + page - 1) & ~(page - 1);
    runInParts(parts, [&](size_t k) {
        const uintptr_t a = from + k * step;
        if (a >= to)
            return;
        // A write to every page, of what it holds already: one fault a
        // page, on this part's thread, and no byte changed.
        unsigned char* p = reinterpret_cast<unsigned char*>(a);
        const size_t n = std::min<size_t>(step, to - a);
        for (size_t i = 0; i < n; i += page)
            __atomic_fetch_or(p + i, 0, __ATOMIC_RELAXED);
    });
}

/*
 * Replaces the global operator new and delete with forms built on malloc and free that keep shared
 * atomic counters. The new forms pass their block through counted(), the delete forms through
 * release(), and both measure it with malloc_usable_size, so the sums balance but can exceed the
 * bytes requested. Direct calls to malloc are not counted.
 */
#include "NAllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_allocations{0};
std::atomic<size_t> g_inUse{0};
std::atomic<size_t> g_peak{0};

// Null, from a failed malloc, passes through uncounted, so the nothrow forms can return this
// result directly.
void* counted(void* p) {
    if (!p)
        return nullptr;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // fetch_add returns the value before the addition, so the size is added again: 1000 bytes in
    // use and a block of 24 give 1024.
    const size_t now =
        g_inUse.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    size_t peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has stored one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

void* allocate(size_t size) {
    // malloc(0) may return null, which would look like a failure here.
    void* p = counted(std::malloc(size ? size : 1));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* allocateAligned(size_t size, std::align_val_t align) {
    void* p = nullptr;
    if (posix_memalign(&p, static_cast<size_t>(align), size ? size : 1) != 0)
        throw std::bad_alloc();
    return counted(p);
}

void release(void* p) {
    if (!p)
        return;
    // The size must be read before free gives the block up.
    g_inUse.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

} // namespace

size_t NAllocationCounter::allocations() {
    return g_allocations.load();
}
size_t NAllocationCounter::bytesInUse() {
    return g_inUse.load();
}
size_t NAllocationCounter::peakBytes() {
    return g_peak.load();
}
void NAllocationCounter::resetPeak() {
    g_peak.store(g_inUse.load());
}

void* operator new(size_t size) {
    return allocate(size);
}
void* operator new[](size_t size) {
    return allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return counted(std::malloc(size ? size : 1));
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return counted(std::malloc(size ? size : 1));
}
void* operator new(size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void* operator new[](size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}

void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, size_t) noexcept {
    release(p);
}
void operator delete[](void* p, size_t) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}

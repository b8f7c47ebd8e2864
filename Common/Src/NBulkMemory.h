// Large arrays about to be filled whole: left unwritten until then, and
// their pages made ready on threads side by side rather than one fault at a
// time by the thread that fills them (on this kind of load the faults cost
// more than the filling).
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// An allocator whose elements are default-initialised: resize() of a vector
// of numbers leaves the new elements unwritten, for arrays filled whole
// right after.
template <class T> struct NDefaultInit : std::allocator<T> {
    template <class U> struct rebind { using other = NDefaultInit<U>; };
    NDefaultInit() = default;
    template <class U> NDefaultInit(const NDefaultInit<U>&) noexcept {}

    template <class U> void construct(U* p) noexcept(noexcept(::new (static_cast<void*>(p)) U)) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A vector whose resize() leaves numbers unwritten.
template <class T> using NBulkVector = std::vector<T, NDefaultInit<T>>;

// Makes the whole pages of [at, at + bytes) present and writable now, in
// parts side by side (the kernel's populate-write advice), so that writing
// them afterwards takes no page fault. Where the kernel has no such advice
// (before Linux 5.14) nothing is done: the pages then come as they are
// written. The bytes are not changed.
void prefaultInParts(void* at, size_t bytes);

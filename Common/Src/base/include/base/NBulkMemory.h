// Large arrays about to be filled whole: left unwritten until then, and
// their pages made ready on threads side by side rather than one fault at a
// time by the thread that fills them (on this kind of load the faults cost
// more than the filling).
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "base/NParallel.h"

// The largest block in bytes a bulk array may take, 0 for no bound other
// than the system's: the tests' way to make memory run out where it would
// on a smaller machine (the sanitizers' allocator ends the process instead
// of failing an allocation, and an address-space limit is theirs too).
std::atomic<size_t>& bulkAllocationLimit();

// An allocator whose elements are default-initialised: resize() of a vector
// of numbers leaves the new elements unwritten, for arrays filled whole
// right after.
template <class T> struct NDefaultInit : std::allocator<T> {
    template <class U> struct rebind { using other = NDefaultInit<U>; };
    NDefaultInit() = default;
    template <class U> NDefaultInit(const NDefaultInit<U>&) noexcept {}

    T* allocate(size_t n) {
        const size_t limit = bulkAllocationLimit().load(std::memory_order_relaxed);
        if (limit != 0 && n > limit / sizeof(T))
            throw std::bad_alloc();
        return std::allocator<T>::allocate(n);
    }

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
// parts side by side, each page written once by its part's thread with
// what it holds, so that writing them afterwards takes no page fault (the
// faults of one thread are what filling a large array costs most here).
// The bytes are not changed. Short stretches are left as they are.
void prefaultInParts(void* at, size_t bytes);

// Lets go of what it is given on a thread of its own, waited for when it
// goes: giving back the pages of a large block then runs beside the work
// that follows. Without a thread to be had, at once.
template <class T> class NLetGoBeside {
public:
    explicit NLetGoBeside(T&& held)
        : m_oHeld(std::move(held)), m_oThread(startOrRunHere([this] { T().swap(m_oHeld); })) {}
    ~NLetGoBeside() {
        if (m_oThread.joinable())
            m_oThread.join();
    }
    NLetGoBeside(const NLetGoBeside&) = delete;
    NLetGoBeside& operator=(const NLetGoBeside&) = delete;

private:
    T m_oHeld;
    std::thread m_oThread;
};

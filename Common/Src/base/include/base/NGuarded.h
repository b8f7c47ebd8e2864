// Work whose allocations may fail, its failure said as the status that
// names it: memory ran out, or a container was asked to hold more than it
// can.
#pragma once

#include <new>
#include <stdexcept>
#include <type_traits>

#include "base/NStatus.h"

// Runs work and gives its status (NStatusOk for work that gives none); an
// allocation that fails (std::bad_alloc) gives NStatusOutOfMemory instead,
// a container asked to grow beyond its limit (std::length_error)
// NStatusTooLarge. Any other exception goes on to the caller.
template <class Work> int statusOfAllocation(Work&& work) {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
            work();
            return NStatusOk;
        } else {
            return work();
        }
    } catch (const std::bad_alloc&) {
        return NStatusOutOfMemory;
    } catch (const std::length_error&) {
        return NStatusTooLarge;
    }
}

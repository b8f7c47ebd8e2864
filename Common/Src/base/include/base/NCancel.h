// A request to stop a long computation early, made on one thread and seen by
// the thread doing the work at its next check (every few thousand elements).
#pragma once

#include <atomic>
#include <functional>
#include <utility>

class NCancel {
public:
    // Called on the working thread at every check, before the request is
    // read; tests use it to hold the work at a known point.
    using Probe = std::function<void(const NCancel&)>;

    NCancel() = default;
    explicit NCancel(Probe probe) : m_fnProbe(std::move(probe)) {}
    NCancel(const NCancel&) = delete;
    NCancel& operator=(const NCancel&) = delete;

    void request() { m_bRequested.store(true, std::memory_order_relaxed); }
    bool requested() const { return m_bRequested.load(std::memory_order_relaxed); }

    // The check the work makes: true when it should stop now.
    bool stopNow() const {
        if (m_fnProbe)
            m_fnProbe(*this);
        return requested();
    }

private:
    std::atomic<bool> m_bRequested{false};
    Probe m_fnProbe;
};

// How many elements a walk handles between two checks.
constexpr size_t kCancelStride = 4096;

// The check of a walk at its i-th element; no cancel, no stop.
inline bool stopAt(const NCancel* cancel, size_t i) {
    return cancel && i % kCancelStride == 0 && cancel->stopNow();
}

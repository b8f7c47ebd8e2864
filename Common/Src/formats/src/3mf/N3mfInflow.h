// A model part's bytes as they arrive in memory held for the whole of them
// (inflated on a thread of its own while the part is read): a reader waits
// for the bytes it is about to read. Bytes once there stay as they are.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>

class N3mfInflow {
public:
    // With all of them there already when complete, else none yet.
    N3mfInflow(size_t size, bool complete) : m_nSize(size), m_nThere(complete ? size : 0) {
        m_bEnded = complete;
    }
    N3mfInflow(const N3mfInflow&) = delete;
    N3mfInflow& operator=(const N3mfInflow&) = delete;

    size_t size() const { return m_nSize; }

    // Waits until the first `end` bytes (at most the size) are there, or
    // no more will come; how many are there then.
    size_t waitFor(size_t end) const {
        if (end > m_nSize)
            end = m_nSize;
        size_t there = m_nThere.load(std::memory_order_acquire);
        if (there >= end)
            return there;
        std::unique_lock<std::mutex> lock(m_oMutex);
        m_oMore.wait(lock, [&] {
            there = m_nThere.load(std::memory_order_acquire);
            return there >= end || m_bEnded;
        });
        return there;
    }

    // The first `there` bytes are there now.
    void arrived(size_t there) {
        {
            const std::lock_guard<std::mutex> lock(m_oMutex);
            m_nThere.store(there, std::memory_order_release);
        }
        m_oMore.notify_all();
    }
    // No more will come (all of them, or the stream failed short).
    void ended() {
        {
            const std::lock_guard<std::mutex> lock(m_oMutex);
            m_bEnded = true;
        }
        m_oMore.notify_all();
    }

private:
    const size_t m_nSize;
    std::atomic<size_t> m_nThere;
    mutable std::mutex m_oMutex;
    mutable std::condition_variable m_oMore;
    bool m_bEnded = false;
};

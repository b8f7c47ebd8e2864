// A repeating timer of the main run loop: it calls its function on the main
// thread every interval until it is invalidated or destroyed.
#pragma once

#include <functional>
#include <memory>

namespace plat {

class Timer {
public:
    // Starts at once. The interval is in seconds, kept to whole milliseconds
    // (at least one).
    static std::unique_ptr<Timer> scheduledTimer(double interval, std::function<void()> fire);
    // Calls its function once, as soon as the run loop has handled the events
    // already waiting (input among them), then is no longer valid.
    static std::unique_ptr<Timer> soonTimer(std::function<void()> fire);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // No further calls; the timer may be invalidated, or destroyed, from its
    // own function.
    void invalidate();
    // Not yet invalidated (a single call's timer: not yet fired).
    bool isValid() const;
    // A suspended timer stays valid but does not wake the process until it
    // is resumed, which starts its interval again.
    void suspend();
    void resume();
    bool isSuspended() const;
    double timeInterval() const { return m_dInterval; }

private:
    struct Impl;
    Timer(double interval, std::unique_ptr<Impl> impl);
    double m_dInterval;
    std::unique_ptr<Impl> m_oImpl;
};

} // namespace plat

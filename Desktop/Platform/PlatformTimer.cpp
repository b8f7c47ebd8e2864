#include "PlatformTimer.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

// What a tick needs; the connection keeps its own reference, so a timer
// destroyed by its own function leaves the running tick intact.
struct Tick {
    std::function<void()> m_oFire;
    bool m_bFiring = false;
};

} // namespace

struct Timer::Impl {
    std::unique_ptr<QTimer> m_oTimer;
    std::shared_ptr<Tick> m_oTick;
    bool m_bValid = true;
};

Timer::Timer(double interval, std::unique_ptr<Impl> impl)
    : m_dInterval(interval), m_oImpl(std::move(impl)) {}

std::unique_ptr<Timer> Timer::scheduledTimer(double interval, std::function<void()> fire) {
    auto impl = std::make_unique<Impl>();
    impl->m_oTick = std::make_shared<Tick>();
    impl->m_oTick->m_oFire = std::move(fire);
    impl->m_oTimer = std::make_unique<QTimer>();
    QTimer& timer = *impl->m_oTimer;
    timer.setTimerType(Qt::PreciseTimer);
    const double ms = std::isfinite(interval) ? std::round(interval * 1000.0) : 1.0;
    timer.setInterval(static_cast<int>(std::clamp(ms, 1.0, 2147483647.0)));
    QObject::connect(&timer, &QTimer::timeout, [tick = impl->m_oTick] {
        tick->m_bFiring = true;
        tick->m_oFire();
        tick->m_bFiring = false;
    });
    timer.start();
    return std::unique_ptr<Timer>(new Timer(interval, std::move(impl)));
}

std::unique_ptr<Timer> Timer::soonTimer(std::function<void()> fire) {
    auto impl = std::make_unique<Impl>();
    impl->m_oTick = std::make_shared<Tick>();
    impl->m_oTick->m_oFire = std::move(fire);
    impl->m_oTimer = std::make_unique<QTimer>();
    QTimer& timer = *impl->m_oTimer;
    // A zero interval fires once the events already queued are handled.
    timer.setSingleShot(true);
    timer.setInterval(0);
    Impl* state = impl.get();
    QObject::connect(&timer, &QTimer::timeout, [tick = impl->m_oTick, state] {
        state->m_bValid = false;
        tick->m_bFiring = true;
        tick->m_oFire();
        tick->m_bFiring = false;
    });
    timer.start();
    return std::unique_ptr<Timer>(new Timer(0.0, std::move(impl)));
}

Timer::~Timer() {
    invalidate();
    // Destroyed from its own function: Qt is still delivering the timeout, so
    // the QTimer goes once control is back in the run loop.
    if (m_oImpl->m_oTick->m_bFiring)
        m_oImpl->m_oTimer.release()->deleteLater();
}

void Timer::invalidate() {
    m_oImpl->m_bValid = false;
    m_oImpl->m_oTimer->stop();
    m_oImpl->m_oTimer->disconnect();
}

bool Timer::isValid() const {
    return m_oImpl->m_bValid;
}

void Timer::suspend() {
    m_oImpl->m_oTimer->stop();
}

void Timer::resume() {
    if (m_oImpl->m_bValid && !m_oImpl->m_oTimer->isActive())
        m_oImpl->m_oTimer->start();
}

bool Timer::isSuspended() const {
    return m_oImpl->m_bValid && !m_oImpl->m_oTimer->isActive();
}

} // namespace plat

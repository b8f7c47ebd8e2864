// Waiting on the Qt event loop, for the tests that run one: the loop runs
// until the condition holds or the time is up.
#pragma once

#include <QtTest/QTest>

#include <functional>

inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
    return QTest::qWaitFor(condition, milliseconds);
}

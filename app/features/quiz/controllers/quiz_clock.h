#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// The time a quiz countdown reads. Monotonic, so that a change of the wall clock neither ends an
// attempt early nor lengthens it; tests put a clock of their own in its place.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    // Milliseconds since some fixed point.
    virtual qint64 nowMs() const = 0;
};

class SteadyClock final : public MonotonicClock {
public:
    SteadyClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

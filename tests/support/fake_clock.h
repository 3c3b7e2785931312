#pragma once

#include "core/time/clock.h"

#include <QAbstractAnimation>
#include <QList>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

// A clock that moves only when the test moves it. Installed (ClockInstalled), it is the one the
// application's timed behaviour waits on, so a test checks "still there after 2999 ms, gone at
// 3000 ms" without waiting 3 s or depending on how loaded the machine is.
class FakeClock final : public timing::Clock {
public:
    FakeClock() = default;
    ~FakeClock() override;
    FakeClock(const FakeClock &) = delete;
    FakeClock &operator=(const FakeClock &) = delete;

    qint64 nowMs() const override { return now; }
    void callAfter(std::chrono::milliseconds delay, const QObject *context, std::function<void()> fn,
                   Qt::TimerType type) override;

    // Moves the time on by step, running what falls due on the way in the order it falls due (and
    // in the order it was asked for at one time), each at its own time, with the events it posts
    // delivered before the next.
    void advance(std::chrono::milliseconds step);
    // Waits still pending (their context alive); of one context.
    int pending() const;
    int pendingFor(const QObject *context) const;

    // Set directly, the time moves without running anything (the quiz's countdown reads it and
    // its test ticks by hand).
    qint64 now = 1000;

private:
    friend class ClockInstalled;
    struct Wait {
        qint64 due;
        quint64 order;
        QPointer<const QObject> context;
        bool hasContext;
        std::function<void()> fn;
    };
    QList<Wait> m_waits;
    quint64 m_order = 0;
    // Stepped in frames while the time moves, when animations run on this clock.
    QAnimationDriver *m_animations = nullptr;
};

// Makes a FakeClock the process's clock for its lifetime; with animations, Qt's animations step
// on it too (an animation of 250 ms is half way after advance(125ms)).
class ClockInstalled {
public:
    enum class Animations { Wall, OnTheClock };
    explicit ClockInstalled(FakeClock &clock, Animations animations = Animations::Wall);
    ~ClockInstalled();
    ClockInstalled(const ClockInstalled &) = delete;
    ClockInstalled &operator=(const ClockInstalled &) = delete;

private:
    class Driver;
    FakeClock &m_clock;
    std::unique_ptr<Driver> m_driver;
};

/*
 * Supplies the time and delayed calls through one replaceable clock. clock() gives the installed
 * clock or, with none installed, the steady one, and singleShot() and Timer both go through it. On
 * the steady clock a Timer runs its inner QTimer; on another clock it waits through one-shot
 * callAfter() calls and uses a generation count to ignore outdated ones.
 */
#include "core/time/clock.h"

#include <QElapsedTimer>

namespace timing {

namespace {

class SteadyClock final : public Clock {
public:
    SteadyClock() { m_started.start(); }

    qint64 nowMs() const override { return m_started.elapsed(); }

    void callAfter(std::chrono::milliseconds delay, const QObject *context, std::function<void()> fn,
                   Qt::TimerType type) override
    {
        QTimer::singleShot(delay, type, context, std::move(fn));
    }

private:
    QElapsedTimer m_started;
};

Clock *&installed()
{
    static Clock *clock = nullptr;
    return clock;
}

} // namespace

Clock &steadyClock()
{
    static SteadyClock clock;
    return clock;
}

Clock &clock()
{
    Clock *other = installed();
    return other ? *other : steadyClock();
}

void install(Clock *clock)
{
    installed() = clock;
}

void singleShot(std::chrono::milliseconds delay, const QObject *context, std::function<void()> fn,
                Qt::TimerType type)
{
    clock().callAfter(delay, context, std::move(fn), type);
}

Timer::Timer(QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
}

void Timer::start()
{
    stop();
    Clock &on = clock();
    if (&on == &steadyClock())
        m_timer.start();
    else
        armElsewhere(on);
}

void Timer::start(std::chrono::milliseconds interval)
{
    m_timer.setInterval(interval);
    start();
}

void Timer::stop()
{
    m_timer.stop();
    m_armedElsewhere = false;
    // A callback armed at generation 4 finds 5 after a stop or restart and returns without
    // emitting.
    ++m_generation;
}

void Timer::armElsewhere(Clock &on)
{
    m_armedElsewhere = true;
    const quint64 generation = m_generation;
    on.callAfter(
        m_timer.intervalAsDuration(), this,
        [this, &on, generation] {
            if (generation != m_generation)
                return;
            // The state is settled before the signal, so a slot sees a finished single shot as
            // inactive, and a stop() in a slot also cancels the wait just armed.
            if (m_timer.isSingleShot())
                m_armedElsewhere = false;
            else
                armElsewhere(on);
            emit timeout();
        },
        m_timer.timerType());
}

} // namespace timing

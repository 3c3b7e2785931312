#include "support/fake_clock.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Frames of animations on the clock, as a 60 Hz screen would show them.
constexpr qint64 frameMs = 16;

} // namespace

FakeClock::~FakeClock()
{
    if (&timing::clock() == this)
        timing::install(nullptr);
}

void FakeClock::callAfter(std::chrono::milliseconds delay, const QObject *context, std::function<void()> fn,
                          Qt::TimerType)
{
    m_waits.append({now + std::max<qint64>(delay.count(), 0), m_order++, context, context != nullptr, std::move(fn)});
}

void FakeClock::advance(std::chrono::milliseconds step)
{
    // What was posted before the time moves happens now: an animation asked to start starts here,
    // through Qt's two queued steps (the animation timer's, then the unified timer's).
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    const qint64 until = now + std::max<qint64>(step.count(), 0);
    for (;;) {
        const auto next = std::min_element(m_waits.cbegin(), m_waits.cend(), [](const Wait &a, const Wait &b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        const qint64 nextDue = next == m_waits.cend() ? until + 1 : next->due;
        if (m_animations) {
            // Animations advance frame by frame up to the next wait that falls due.
            while (now + frameMs <= std::min(nextDue, until)) {
                now += frameMs;
                m_animations->advance();
                QCoreApplication::sendPostedEvents();
            }
        }
        if (nextDue > until)
            break;
        now = std::max(now, nextDue);
        Wait wait = *next;
        m_waits.erase(next);
        if (!wait.hasContext || wait.context)
            wait.fn();
        QCoreApplication::sendPostedEvents();
    }
    now = until;
    if (m_animations) {
        m_animations->advance();
        QCoreApplication::sendPostedEvents();
    }
}

int FakeClock::pending() const
{
    return int(std::count_if(m_waits.cbegin(), m_waits.cend(),
                             [](const Wait &wait) { return !wait.hasContext || wait.context; }));
}

int FakeClock::pendingFor(const QObject *context) const
{
    return int(std::count_if(m_waits.cbegin(), m_waits.cend(),
                             [context](const Wait &wait) { return wait.hasContext && wait.context == context; }));
}

class ClockInstalled::Driver final : public QAnimationDriver {
public:
    explicit Driver(const FakeClock &clock)
        : m_clock(clock)
        , m_from(clock.now)
    {}

    qint64 elapsed() const override { return m_clock.now - m_from; }

protected:
    // Frames come from the clock's moves, not from a timer of Qt's; the time counts from each
    // start, as Qt's own driver counts it.
    void start() override
    {
        m_from = m_clock.now;
        QAnimationDriver::start();
    }

private:
    const FakeClock &m_clock;
    qint64 m_from;
};

ClockInstalled::ClockInstalled(FakeClock &clock, Animations animations)
    : m_clock(clock)
{
    timing::install(&clock);
    if (animations == Animations::OnTheClock) {
        m_driver = std::make_unique<Driver>(clock);
        m_driver->install();
        clock.m_animations = m_driver.get();
    }
}

ClockInstalled::~ClockInstalled()
{
    if (m_driver) {
        m_clock.m_animations = nullptr;
        m_driver->uninstall();
    }
    timing::install(nullptr);
}

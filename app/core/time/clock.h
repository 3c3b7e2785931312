#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>

#include <chrono>
#include <functional>

// The time that timed behaviour reads and waits on: how long the splash and a notice stay, when a
// pull of the wheel is over, when the details page leaves for the Dashboard, a quiz's countdown.
// The application runs on the steady clock, whose waits are Qt's own timers; a test installs a
// clock it moves by hand, so that it checks timed behaviour without waiting for it.
namespace timing {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed point; never goes back, whatever the wall clock does.
    virtual qint64 nowMs() const = 0;
    // Runs fn once, delay from now, unless context is gone by then.
    virtual void callAfter(std::chrono::milliseconds delay, const QObject *context, std::function<void()> fn,
                           Qt::TimerType type = Qt::CoarseTimer) = 0;
};

// The clock of the process: the steady clock unless a test installed another.
Clock &clock();
Clock &steadyClock();
// Makes clock the process's clock; nullptr puts the steady clock back. Timers that are running
// keep the clock they were started on.
void install(Clock *clock);

// QTimer::singleShot on the process's clock.
void singleShot(std::chrono::milliseconds delay, const QObject *context, std::function<void()> fn,
                Qt::TimerType type = Qt::CoarseTimer);

// A QTimer on the process's clock, with the part of QTimer's interface the application uses. On
// the steady clock it is the QTimer inside it.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);

    void setInterval(std::chrono::milliseconds interval) { m_timer.setInterval(interval); }
    std::chrono::milliseconds intervalAsDuration() const { return m_timer.intervalAsDuration(); }
    void setSingleShot(bool singleShot) { m_timer.setSingleShot(singleShot); }
    void setTimerType(Qt::TimerType type) { m_timer.setTimerType(type); }
    bool isActive() const { return m_timer.isActive() || m_armedElsewhere; }

    void start();
    void start(std::chrono::milliseconds interval);
    void stop();

signals:
    void timeout();

private:
    void armElsewhere(Clock &on);

    QTimer m_timer;
    bool m_armedElsewhere = false;
    // Tells an expiry on another clock from one of a start that was stopped or restarted since.
    quint64 m_generation = 0;
};

} // namespace timing

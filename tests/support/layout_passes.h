#pragma once

// Whether a still window keeps laying itself out: the layout passes its widgets ask for, counted
// over turns of the event loop rather than over time, so a loaded machine changes nothing.

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace support {

class LayoutPassCounter : public QObject {
public:
    explicit LayoutPassCounter(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~LayoutPassCounter() override { qApp->removeEventFilter(this); }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest && m_window && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget == m_window || m_window->isAncestorOf(widget))
                ++m_count;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    int m_count = 0;
};

// Turns the event loop until a turn lays nothing out in window; false when maxTurns were not enough.
inline bool settleLayouts(QWidget *window, int maxTurns = 500)
{
    for (int turn = 0; turn < maxTurns; ++turn) {
        LayoutPassCounter counter(window);
        QCoreApplication::processEvents();
        if (counter.count() == 0)
            return true;
    }
    return false;
}

// The layout passes window asks for during turns turns of the event loop.
inline int layoutPassesOver(QWidget *window, int turns = 50)
{
    LayoutPassCounter counter(window);
    for (int turn = 0; turn < turns; ++turn)
        QCoreApplication::processEvents();
    return counter.count();
}

} // namespace support

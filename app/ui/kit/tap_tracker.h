#pragma once

#include <QMouseEvent>
#include <QWidget>

// Turns a press of the left button and its release inside the same widget into one tap, the way
// a button reacts, for widgets that are not buttons.
class TapTracker {
public:
    void press(QMouseEvent *event)
    {
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }

    // True when this release ends a tap on widget.
    bool release(QMouseEvent *event, const QWidget *widget)
    {
        const bool tapped = m_pressed && event->button() == Qt::LeftButton &&
                            widget->rect().contains(event->position().toPoint());
        m_pressed = false;
        event->accept();
        return tapped;
    }

private:
    bool m_pressed = false;
};

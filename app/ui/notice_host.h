#pragma once

// Floating notices over the window, one at a time: a newer notice replaces the one showing.
// The system's own notice kinds (colours, titles, texts) are built on top of this.

#include "core/notices/notice.h"
#include "core/time/clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>

class QWidget;

class NoticeHost : public QObject, public NoticeSink {
    Q_OBJECT
public:
    // Notices are drawn as children of host, above everything else in it.
    explicit NoticeHost(QWidget *host, QObject *parent = nullptr);
    ~NoticeHost() override;

    // The most recently created host that still exists, or null.
    static NoticeHost *instance();

    void show(const Notice &notice) override;
    bool isShowing() const override;
    // Closes the showing notice; does nothing when none is showing.
    void close() override;
    // The widget of the showing notice (null when none), for layout and pictures.
    QWidget *currentWidget() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_host;
    QPointer<QWidget> m_current;
    Notice::Position m_position = Notice::Position::Top;
    QMargins m_margins;
    timing::Timer m_timer;
};

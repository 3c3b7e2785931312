#pragma once

// Floating notices over the window, one at a time: a newer notice replaces the one showing.
// The system's own notice kinds (colours, titles, texts) are built on top of this.

#include <QColor>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>

class QWidget;

struct Notice {
    enum class Position { Top, Bottom };

    QString title;
    QString message;
    Position position = Position::Top;
    QColor background = Qt::darkGray;
    QColor textColor = Qt::white;
    int cornerRadius = 5;
    std::chrono::milliseconds duration{3000};
    QMargins margins{10, 10, 10, 10};
};

class NoticeHost : public QObject {
    Q_OBJECT
public:
    // Notices are drawn as children of host, above everything else in it.
    explicit NoticeHost(QWidget *host, QObject *parent = nullptr);
    ~NoticeHost() override;

    // The most recently created host that still exists, or null.
    static NoticeHost *instance();

    void show(const Notice &notice);
    bool isShowing() const;
    // Closes the showing notice; does nothing when none is showing.
    void close();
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
    QTimer m_timer;
};

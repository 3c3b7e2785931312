#pragma once

// A notice as a value, and the sink that shows it. Controllers and services show notices through
// notices::show(); the window's NoticeHost is the sink, so nothing below the UI names a widget.
// With no sink installed (no window yet, or a test without one) a notice is dropped.

#include <QColor>
#include <QMargins>
#include <QString>

#include <chrono>
#include <functional>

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
    // With both set, the notice carries one button that closes it and runs action.
    QString actionLabel{};
    std::function<void()> action{};
};

class NoticeSink {
public:
    virtual ~NoticeSink() = default;
    virtual void show(const Notice &notice) = 0;
    virtual bool isShowing() const = 0;
    virtual void close() = 0;
};

namespace notices {
// The most recently installed sink that is still installed receives the notices.
void install(NoticeSink *sink);
void uninstall(NoticeSink *sink);
NoticeSink *sink();

void show(const Notice &notice);
bool isShowing();
void close();
} // namespace notices

/*
 * Fills a Notice with the caller's texts, background and duration plus the fixed bottom styling,
 * and hands it to notices::show() for the current sink.
 */
#include "core/notices/bottom_notice.h"

#include "core/notices/notice.h"

namespace bottom_notice {

void show(const QString &title, const QString &message, const QColor &background,
          std::chrono::milliseconds duration)
{
    Notice notice;
    notice.title = title;
    notice.message = message;
    notice.position = Notice::Position::Bottom;
    notice.background = background;
    notice.textColor = Qt::white;
    notice.cornerRadius = 5;
    notice.duration = duration;
    notices::show(notice);
}

} // namespace bottom_notice

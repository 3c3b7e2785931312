#include "core/notices/bottom_notice.h"

#include "core/json/reader.h"
#include "ui/notice_host.h"

namespace bottom_notice {

void show(const QString &title, const QString &message, const QColor &background,
          std::chrono::milliseconds duration)
{
    NoticeHost *host = NoticeHost::instance();
    if (!host)
        return; // no window yet: nobody could read it
    Notice notice;
    notice.title = title;
    notice.message = message;
    notice.position = Notice::Position::Bottom;
    notice.background = background;
    notice.textColor = Qt::white;
    notice.cornerRadius = 5;
    notice.duration = duration;
    host->show(notice);
}

QString messageOf(const Json &answer)
{
    if (!answer.is_object())
        return QStringLiteral("null");
    const auto it = answer.find("message");
    return it == answer.end() ? QStringLiteral("null") : json::textOf(*it);
}

} // namespace bottom_notice

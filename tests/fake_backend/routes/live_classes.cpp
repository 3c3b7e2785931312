// Live class meetings and the page that joins one.

#include "store_helpers.h"

#include "external/meetings.h"

#include <QUrl>

namespace fake {

// Lets enrolled students join live class meetings. bbbStartUrl compares the clock with the
// meeting's times and, while it runs, hands out an address that liveClassPage answers with HTML.
// Both find the meeting by its id through bbbMeeting, whose pointers refer into items_ and hold
// only while that data is unchanged; both are null when nothing matches.
std::pair<Json *, const Json *> Store::bbbMeeting(const QString &meetingId)
{
    for (Json &item : items_) {
        for (const Json &meeting : get(get(item, "class"), "bbb_meetings")) {
            if (textOf(get(meeting, "meeting_id")) == meetingId)
                return {&item, &meeting};
        }
    }
    return {nullptr, nullptr};
}

// A meeting runs from its start for its duration; only then is there a page to join.
Answer Store::bbbStartUrl(Context &c)
{
    const auto [item, meeting] = bbbMeeting(c.args[0]);
    if (!meeting)
        return refuse(404, QStringLiteral("Meeting not found."));
    if (!enrolled(*item, intOf(get(*c.user, "id")).value_or(0)))
        return refuse(403, QStringLiteral("You are not enrolled in this class."));
    // A meeting the conference server cannot create.
    if (get(*meeting, "_start_fails") == true)
        return refuse(500, QStringLiteral("The meeting server did not answer."));
    // The stored text goes through expand before it is read as seconds since the epoch, the unit
    // of the clock below.
    const qint64 start =
        QString::fromStdString(expand(textOf(get(*meeting, "datetime")).toStdString())).toLongLong();
    // The duration is in minutes and may be fractional: 1.5 adds 90 seconds.
    const qint64 end = start + qint64(realOf(get(*meeting, "duration")) * 60);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The start belongs to the meeting and the end does not. From 1000 to 1090, second 1089 is
    // still "running" and 1090 is "ended".
    const char *status = now < start ? "not_started" : now >= end ? "ended" : "running";
    Json url = nullptr;
    // Both values go into one arg call because percent-encoded text such as "%20" would look like
    // a place marker to a second, chained call.
    if (now >= start && now < end)
        url = utf8(QStringLiteral("{root}/bbb/join/%1?name=%2")
                       .arg(QString::fromLatin1(QUrl::toPercentEncoding(c.args[0])),
                            QString::fromLatin1(QUrl::toPercentEncoding(c.args[1]))));
    return reply(200,
                 Json{{"success", true}, {"status", status}, {"url", url}, {"message", "Getting meeting"}});
}

std::optional<Answer> Store::liveClassPage(const QString &path, const QString &query)
{
    const QString bbbJoin = QStringLiteral("/bbb/join/");
    // An empty result tells the caller that the path is not a meeting page.
    if (!path.startsWith(bbbJoin))
        return std::nullopt;
    // The rest of the path is compared with the stored id as it is, so the path must arrive
    // already percent-decoded.
    const auto [item, meeting] = bbbMeeting(path.mid(bbbJoin.size()));
    if (!meeting)
        return std::nullopt;
    const QUrlQuery arguments(query);
    // Undoes the encoding that bbbStartUrl applied; the name is then escaped for HTML.
    const QString name = arguments.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    return Answer{200, "text/html; charset=utf-8",
                  utf8(meetingPageHtml(textOf(get(*meeting, "topic")),
                                       QStringLiteral("<p id=\"details\">Joined as %1</p>").arg(name.toHtmlEscaped()),
                                       arguments.queryItemValue(QStringLiteral("frame"), QUrl::FullyDecoded)))};
}

} // namespace fake

/*
 * Turns meeting options into the web address that joins the meeting, and into a line for the log.
 * meetingAddress settles the server first and returns an empty QUrl when it cannot be used. It
 * then gathers the options as pairs and puts them in the fragment, which a browser does not send
 * to the server.
 */
#include "features/learning/controllers/jitsi_meeting_options.h"

#include "config/app_config.h"
#include "core/http/http_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString onOff(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

// A JSON value as its text: "true", "\"Sara\"".
QString jsonText(const QJsonValue &value)
{
    // QJsonDocument writes arrays and objects only; wrap the value and take it out again.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Compact output has the array's brackets as its first and last byte, so ["Sara"] becomes
    // "Sara" with its quotes kept.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// Flags the meeting page reads from its address, by the client's flag name.
const QMap<QString, QString> &flagKeys()
{
    static const QMap<QString, QString> keys{{u"welcomepage.enabled"_s, u"config.enableWelcomePage"_s}};
    return keys;
}

} // namespace

QString JitsiMeetingOptions::describe() const
{
    QStringList flags;
    for (auto it = featureFlags.cbegin(); it != featureFlags.cend(); ++it)
        flags << it.key() + u'=' + onOff(it.value());
    // The arg call with several strings fills all places in one pass, so a "%4" inside a subject
    // is left as it is.
    return u"room: %1, server: %2, subject: %3, audio only: %4, audio muted: %5, video muted: %6, flags: {%7}"_s
        .arg(room, serverURL, subject, onOff(audioOnly), onOff(audioMuted), onOff(videoMuted),
             flags.join(u", "_s));
}

namespace jitsi {

QString defaultServer()
{
    return app_config::setting(u"jitsi_server");
}

QUrl meetingAddress(const JitsiMeetingOptions &options, const QString &fallbackServer)
{
    if (options.room.isEmpty())
        return {};
    QString server =
        options.serverURL.trimmed().isEmpty() ? fallbackServer.trimmed() : options.serverURL.trimmed();
    // The room is joined with its own slash below, so trailing ones are dropped here.
    while (server.endsWith(u'/'))
        server.chop(1);
    const QUrl base(server);
    // A bare host name without a scheme parses as a path and is refused here.
    if (!base.isValid() || (base.scheme() != u"http"_s && base.scheme() != u"https"_s) ||
        base.host().isEmpty())
        return {};

    QStringList settings{
        u"config.startWithAudioMuted="_s + onOff(options.audioMuted),
        u"config.startWithVideoMuted="_s + onOff(options.videoMuted),
        u"config.startAudioOnly="_s + onOff(options.audioOnly),
    };
    const auto text = [&settings](const QString &key, const QString &value) {
        settings << key + u'=' + percentEncodedSegment(jsonText(value));
    };
    text(u"config.subject"_s, options.subject);
    text(u"userInfo.displayName"_s, options.userDisplayName);
    text(u"userInfo.email"_s, options.userEmail);
    // "welcomepage.enabled" takes its mapped key; a flag outside the map, such as "chat", becomes
    // "config.chat".
    for (auto it = options.featureFlags.cbegin(); it != options.featureFlags.cend(); ++it)
        settings << flagKeys().value(it.key(), u"config."_s + percentEncodedSegment(it.key())) + u'=' +
                        onOff(it.value());

    return QUrl(server + u'/' + percentEncodedSegment(options.room) + u'#' + settings.join(u'&'),
                QUrl::StrictMode);
}

} // namespace jitsi

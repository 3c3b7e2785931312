// Stand-ins of the meeting services that live classes join: the Zoom web client under "/wc"
// ("/wc/<meeting>/join?pwd=<password>") and a Jitsi meeting server under "/jitsi"
// ("/jitsi/<room>#<options>"). Their pages ask for the camera and the microphone like the real
// ones, so that the client's permission rules can be seen working. "?frame=<address>" adds a frame
// of that address (another origin's request).

#include "external/meetings.h"
#include "external/external_service.h"

#include <QUrl>
#include <QUrlQuery>

namespace fake {

// Builds the web pages of two fake meeting services and serves them by path. Each service splits
// the sub path it is given, refuses shapes it doesn't know with nullopt, and prepares a title and
// a block of HTML details; meetingPageHtml() then wraps both in a common page whose script asks
// for the media devices. The title is escaped here, while details goes in as it is, so callers
// must escape the request's values they put into it. Neither service keeps state between requests.
QString meetingPageHtml(const QString &title, const QString &details, const QString &frameUrl)
{
    QString frame;
    const QUrl frameAddress(frameUrl);
    // An empty frameUrl gives an invalid QUrl, so frame stays empty and the page has no iframe;
    // the same happens for schemes other than http and https. The address is percent-encoded first
    // and HTML-escaped second, so a "&" in its query becomes "&amp;" inside the src attribute.
    if (frameAddress.isValid() &&
        (frameAddress.scheme() == QLatin1String("http") || frameAddress.scheme() == QLatin1String("https")))
        frame = QStringLiteral("<iframe id=\"frame\" allow=\"camera; microphone\" src=\"%1\"></iframe>")
                    .arg(frameAddress.toString(QUrl::FullyEncoded).toHtmlEscaped());
    // The three texts go in with one arg() call, which fills all places in a single pass. With
    // chained calls, a "%2" in a title or a "%20" in the frame's address could be taken for a
    // place marker.
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
               "<style>body{font-family:sans-serif;margin:24px}#media{font-weight:bold}</style></head>"
               "<body><h1>%1</h1>%2<p id=\"media\">asking for the camera and the microphone</p>%3"
               "<script>"
               "const media=document.getElementById('media');"
               "navigator.mediaDevices.getUserMedia({audio:true,video:true})"
               ".then(()=>{media.textContent='camera and microphone on';},"
               "e=>{media.textContent='camera and microphone refused: '+e.name;});"
               "</script></body></html>")
        .arg(title.toHtmlEscaped(), details, frame);
}

namespace {

ExternalAnswer htmlAnswer(const QString &html)
{
    return ExternalAnswer{200, "text/html; charset=utf-8", html.toUtf8().toStdString(), {}};
}

QString queryValue(const RecordedRequest &request, const char *key)
{
    // Gives an empty string when the key is absent, which leaves the frame out and the pass code
    // blank.
    return QUrlQuery(request.query).queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

class ZoomWebClient final : public ExternalService {
public:
    QString prefix() const override { return QStringLiteral("/wc"); }

    std::optional<ExternalAnswer> serve(const RecordedRequest &request, const QString &subPath,
                                        const QString &) override
    {
        // "/<meeting>/join"
        const QStringList parts = subPath.split(u'/');
        // Empty parts are kept in the split, so "/123/join" gives "", "123" and "join": exactly
        // three. "/123/join/" gives four and "//join" has an empty meeting, and both are refused.
        if (parts.size() != 3 || parts.at(2) != QLatin1String("join") || parts.at(1).isEmpty())
            return std::nullopt;
        const QString meeting = QUrl::fromPercentEncoding(parts.at(1).toUtf8());
        const QString password = queryValue(request, "pwd");
        const QString appLink = QStringLiteral("zoomus://zoom.test/join?confno=") +
                                QString::fromLatin1(QUrl::toPercentEncoding(meeting));
        // The meeting goes raw into the title, which meetingPageHtml() escapes, but escaped into
        // the details, which it doesn't.
        return htmlAnswer(meetingPageHtml(
            QStringLiteral("Zoom meeting %1").arg(meeting),
            QStringLiteral("<p id=\"details\">Meeting %1, pass code %2</p>"
                           "<p><a id=\"appLink\" href=\"%3\">Open in the Zoom application</a> "
                           "<a id=\"fileLink\" href=\"file:///etc/hostname\">A local file</a></p>")
                .arg(meeting.toHtmlEscaped(), password.toHtmlEscaped(), appLink.toHtmlEscaped()),
            queryValue(request, "frame")));
    }
};

class JitsiServer final : public ExternalService {
public:
    QString prefix() const override { return QStringLiteral("/jitsi"); }

    std::optional<ExternalAnswer> serve(const RecordedRequest &request, const QString &subPath,
                                        const QString &) override
    {
        // mid(1) drops the leading slash. Decoding comes before the check below, so a room written
        // as "a%2Fb" becomes "a/b" and is refused like a plain second path segment.
        const QString room = QUrl::fromPercentEncoding(subPath.mid(1).toUtf8());
        if (room.isEmpty() || room.contains(u'/'))
            return std::nullopt;
        // The options travel in the fragment, which never reaches a server: the page lists them.
        const QString details = QStringLiteral("<p id=\"details\">Room %1</p><ul id=\"options\"></ul>"
                                               "<script>"
                                               "const list=document.getElementById('options');"
                                               "for(const pair of location.hash.slice(1).split('&')){"
                                               "if(!pair)continue;const at=pair.indexOf('=');"
                                               "const item=document.createElement('li');"
                                               "item.textContent=decodeURIComponent(pair.slice(0,at))+' = "
                                               "'+decodeURIComponent(pair.slice(at+1));"
                                               "list.appendChild(item);}"
                                               "</script>")
                                    .arg(room.toHtmlEscaped());
        return htmlAnswer(meetingPageHtml(QStringLiteral("Meeting room %1").arg(room), details,
                                          queryValue(request, "frame")));
    }
};

FAKE_EXTERNAL_SERVICE(ZoomWebClient);
FAKE_EXTERNAL_SERVICE(JitsiServer);

} // namespace

} // namespace fake

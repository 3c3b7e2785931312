/*
 * Turns pasted text into a video id, orders audio streams and words lookup errors, all without
 * network access. An address is taken apart from scheme to host to path to find one candidate, and
 * that candidate must pass the same test as a bare id before it is returned.
 */
#include "features/learning/platform/stream_lookup.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

QString StreamLookupError::toString() const
{
    const QString type =
        kind == Kind::VideoUnavailable ? QString::fromLatin1(unavailableTypeName) : u"StreamLookupError"_s;
    return type + u": "_s + text;
}

namespace stream_lookup {

bool isVideoId(const QString &text)
{
    static const QRegularExpression pattern(u"^[A-Za-z0-9_-]{11}$"_s);
    return pattern.match(text).hasMatch();
}

std::optional<QString> videoIdFrom(const QString &address)
{
    const QString text = address.trimmed();
    if (isVideoId(text))
        return text;
    if (text.isEmpty())
        return std::nullopt;

    // Addresses are accepted with or without their scheme ("youtu.be/..." as people paste them).
    QUrl url(text.contains(u"://"_s) ? text : u"https://"_s + text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https"_s && url.scheme() != u"http"_s))
        return std::nullopt;
    QString host = url.host().toLower();
    for (const QString &prefix : {u"www."_s, u"m."_s, u"music."_s}) {
        if (host.startsWith(prefix)) {
            host = host.mid(prefix.size());
            break;
        }
    }
    const QStringList segments = url.path().split(u'/', Qt::SkipEmptyParts);
    QString candidate;
    if (host == u"youtu.be"_s) {
        if (segments.size() >= 1)
            candidate = segments.first();
    } else if (host == u"youtube.com"_s || host == u"youtube-nocookie.com"_s) {
        // In "youtube.com/watch?v=ID&t=30" the path gives the single segment "watch" and the id
        // comes from the query.
        if (segments.size() == 1 && segments.first() == u"watch"_s)
            candidate = QUrlQuery(url).queryItemValue(u"v"_s, QUrl::FullyDecoded);
        else if (segments.size() >= 2 && (segments.first() == u"embed"_s || segments.first() == u"shorts"_s))
            candidate = segments.at(1);
    }
    // For an unknown host or path the candidate is still empty and fails the length test.
    if (isVideoId(candidate))
        return candidate;
    return std::nullopt;
}

QList<AudioOnlyStream> rankedByBitrate(QList<AudioOnlyStream> streams)
{
    // Streams of unknown bitrate, held as 0, end up last.
    std::stable_sort(streams.begin(), streams.end(),
                     [](const AudioOnlyStream &a, const AudioOnlyStream &b) { return a.bitrate > b.bitrate; });
    return streams;
}

} // namespace stream_lookup

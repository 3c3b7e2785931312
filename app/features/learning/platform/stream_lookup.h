#pragma once

// The video stream lookup: from a lesson's video id to the addresses of its video-only and
// audio-only streams. The player depends on this interface only; YtDlpStreamLookup is the one
// implementation, tests use fakes.

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

struct VideoOnlyStream {
    QUrl url;
    // Type, "/", subtype and parameters: video/mp4; codecs="avc1.4d401e".
    QString mediaType;
    int width = 0;
    int height = 0;

    bool operator==(const VideoOnlyStream &) const = default;
};

struct AudioOnlyStream {
    QUrl url;
    qint64 bitrate = 0; // bits per second; 0 when the lookup does not give it
    // False for the extra tracks of a video with several audio tracks (dubs, descriptions).
    bool defaultTrack = true;

    bool operator==(const AudioOnlyStream &) const = default;
};

struct StreamManifest {
    QList<VideoOnlyStream> videoOnly;
    QList<AudioOnlyStream> audioOnly;
};

struct StreamLookupError {
    enum class Kind {
        InvalidId,        // the id is not an 11-character video id
        VideoUnavailable, // removed, private or blocked: asking again may not help
        ProgramFailed,    // the lookup program is missing, crashed or reported another error
        InvalidManifest,  // its answer could not be read
        TimedOut,
    };
    // The type name that a message about an unavailable video carries.
    static constexpr const char *unavailableTypeName = "VideoUnavailableError";

    Kind kind = Kind::ProgramFailed;
    QString text;

    // The type name, ": " and the text, as the player's debug print receives it.
    QString toString() const;
};

using StreamLookupResult = std::variant<StreamManifest, StreamLookupError>;

class StreamLookup : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(StreamLookupResult)>;

    explicit StreamLookup(QObject *parent = nullptr)
        : QObject(parent)
    {}

    // Looks up the streams of videoId. done runs once, later on the event loop, unless the lookup
    // is cancelled or destroyed first. A new lookup cancels the one still running.
    virtual void fetchManifest(const QString &videoId, Done done) = 0;
    // Stops the running lookup, if any; its done never runs.
    virtual void cancel() = 0;
};

namespace stream_lookup {

// The video id of a bare 11-character id or of a watch, short-link, embed or shorts address;
// nothing for any other text.
std::optional<QString> videoIdFrom(const QString &address);
bool isVideoId(const QString &text);

// The streams from the highest bitrate to the lowest; equal bitrates keep their order.
QList<AudioOnlyStream> rankedByBitrate(QList<AudioOnlyStream> streams);

} // namespace stream_lookup

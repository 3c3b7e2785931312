#pragma once

#include "features/learning/platform/stream_lookup.h"

#include "core/diagnostics/debug_print.h"
#include "core/time/clock.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

namespace engine {
class MediaPlayer;
}

// The state of the video lesson player: the stream lookup, the offered qualities, the media
// player with its separate audio stream, the speed and the wandering watermark. It holds no
// widgets; YQPlayer renders it. Created, it starts at once; destroyed, it disposes.
class YQPlayerState : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Null: the yt-dlp lookup.
        std::unique_ptr<StreamLookup> streamLookup;
        // Where the picture shows, and how large the watermark is: the mark moves within the
        // picture and never leaves it. An empty picture counts as 300 x 300.
        std::function<QRectF()> picture;
        std::function<QSizeF()> watermarkSize;
        // Uniform numbers in [0, 1); null: an unseeded generator.
        std::function<double()> random;
        int watermarkIntervalMs = 3000;
        int audioDelayMs = 500;
        // Wait before the one repeated lookup of an unavailable video.
        int retryDelayMs = 2000;
    };

    YQPlayerState(const QString &videoUrl, const QString &title, const QString &watermarkText, Options options,
                  QObject *parent = nullptr);
    ~YQPlayerState() override;

    QList<VideoOnlyStream> videoQualities;
    double playbackSpeed = 1.0;
    QPointF watermarkOffset;
    timing::Timer watermarkTimer;
    std::optional<VideoOnlyStream> selectedQuality;
    QString videoId;
    QString videoTitle;
    QString watermarkText;
    std::unique_ptr<StreamLookup> streamLookup;
    bool isLoading = true;
    QList<AudioOnlyStream> audioOnlyStreamInfo;
    std::unique_ptr<engine::MediaPlayer> videoPlayer;
    // Counts the video controllers made; the page makes a new surface when it changes.
    int videoController = 0;
    // The video was unavailable at the lookup and at its one repetition.
    bool unplayable = false;

    void fetchVideoQualities();
    void assignVideoQualities(const QList<VideoOnlyStream> &streams);
    void initialiseVideoPlayer();
    std::optional<AudioOnlyStream> getClosestAudioStream() const;
    void changeVideoQuality(const VideoOnlyStream &stream);
    // The speed chosen in the settings sheet: kept, then set as the player's rate.
    void changePlaybackSpeed(double speed);
    void _moveWatermark();
    void _disableScreenCapture();
    void _reloadPage();
    void overrideDebugPrint(const std::optional<QString> &message);

signals:
    // Any field the page shows changed.
    void changed();
    // A new video controller was bound to the player: the page shows a new surface.
    void videoControllerChanged();

private:
    void bindVideoController();
    // Opens url at position; once open, waits the audio delay and attaches audio; then runs after.
    void openWithAudio(const QUrl &url, qint64 position, const std::optional<AudioOnlyStream> &audio,
                       std::function<void()> after);

    Options m_options;
    debug_print::Function m_previousDebugPrint;
    bool m_retried = false;
    // Each open gets a number; answers of an open that a later one replaced are ignored.
    int m_openGeneration = 0;
    // Where the open in progress starts, so that a quality chosen before it has finished
    // continues from the same place.
    std::optional<qint64> m_pendingPosition;
};

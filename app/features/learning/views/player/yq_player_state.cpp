/*
 * Takes a lesson video from its address to playback: the id goes to the stream lookup, the answer
 * fills the offered qualities, and the picture stream is opened first, with its sound attached
 * after a delay. The page follows along through changed() and videoControllerChanged(). A failed
 * lookup is reported as a debug print, and the hook installed here turns a message about an
 * unavailable video into the one repeated lookup. Opens overlap when qualities are changed
 * quickly, so each carries a number that its late callbacks compare with the current one.
 */
#include "features/learning/views/player/yq_player_state.h"

#include "features/learning/platform/capture_guard.h"
#include "features/learning/platform/yt_dlp_stream_lookup.h"
#include "features/learning/views/player/player_logic.h"

#include "engine/service.h"
#include "engine/services/media_engine.h"

#include <QRandomGenerator>

#include <utility>

using namespace Qt::StringLiterals;

YQPlayerState::YQPlayerState(const QString &videoUrl, const QString &title, const QString &watermark,
                             Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    streamLookup = m_options.streamLookup ? std::move(m_options.streamLookup)
                                          : std::make_unique<YtDlpStreamLookup>();
    if (!m_options.random)
        m_options.random = [] { return QRandomGenerator::global()->generateDouble(); };

    _disableScreenCapture();

    connect(&watermarkTimer, &timing::Timer::timeout, this, &YQPlayerState::_moveWatermark);
    watermarkTimer.start(std::chrono::milliseconds(m_options.watermarkIntervalMs));

    if (const auto media = engine::service<engine::MediaEngine>())
        videoPlayer = media->createPlayer();
    // No receiver can be connected during construction, so here the signal reaches no one and only
    // the count goes from 0 to 1.
    bindVideoController();

    videoTitle = title;
    watermarkText = watermark;
    // An address without an id takes the lookup's failure path: spinner off, nothing plays.
    videoId = stream_lookup::videoIdFrom(videoUrl).value_or(QString());

    fetchVideoQualities();

    // The hook captures this, so the function it replaces is kept for the destructor to put back;
    // otherwise a later print would call into a destroyed object.
    m_previousDebugPrint = debug_print::replace([this](const std::optional<QString> &message) {
        overrideDebugPrint(message);
    });
}

YQPlayerState::~YQPlayerState()
{
    watermarkTimer.stop();
    // A lookup still running ends with its child process.
    streamLookup->cancel();
    if (videoPlayer) {
        videoPlayer->stop();
        videoPlayer.reset();
    }
    debug_print::replace(std::move(m_previousDebugPrint));
}

void YQPlayerState::fetchVideoQualities()
{
    isLoading = true;
    emit changed();
    streamLookup->fetchManifest(videoId, [this](StreamLookupResult result) {
        QString failure;
        if (const auto *error = std::get_if<StreamLookupError>(&result)) {
            failure = error->toString();
        } else {
            const StreamManifest &manifest = std::get<StreamManifest>(result);
            if (!manifest.videoOnly.isEmpty() && !manifest.audioOnly.isEmpty()) {
                audioOnlyStreamInfo = manifest.audioOnly;
                assignVideoQualities(manifest.videoOnly);
                if (const auto index = player_logic::startingQualityIndex(videoQualities.size())) {
                    selectedQuality = videoQualities.at(*index);
                    emit changed();
                    initialiseVideoPlayer();
                } else {
                    failure = u"StreamLookupError: no MP4 video stream"_s;
                }
            }
        }
        // Cleared before the failure is printed, because that print can reach _reloadPage through
        // the hook, which sets isLoading again for the retry. In the other order the spinner would
        // be off during the wait.
        isLoading = false;
        emit changed();
        if (!failure.isEmpty())
            debug_print::print(u"Error fetching video/audio: "_s + failure);
    });
}

void YQPlayerState::assignVideoQualities(const QList<VideoOnlyStream> &streams)
{
    if (player_logic::assignVideoQualities(videoQualities, streams) > 0)
        emit changed();
}

void YQPlayerState::initialiseVideoPlayer()
{
    if (selectedQuality)
        openWithAudio(selectedQuality->url, 0, getClosestAudioStream(), {});
}

std::optional<AudioOnlyStream> YQPlayerState::getClosestAudioStream() const
{
    return player_logic::closestAudioStream(audioOnlyStreamInfo, selectedQuality);
}

void YQPlayerState::changeVideoQuality(const VideoOnlyStream &stream)
{
    selectedQuality = stream;
    emit changed();
    const std::optional<AudioOnlyStream> audio = getClosestAudioStream();
    // While an open is still in progress its start counts, not the player's own position. If a
    // change at 42000 ms is followed by another before the first has opened, the second also
    // starts at 42000.
    const qint64 position = m_pendingPosition.value_or(videoPlayer ? videoPlayer->position() : 0);
    openWithAudio(stream.url, position, audio, [this] { bindVideoController(); });
}

void YQPlayerState::changePlaybackSpeed(double speed)
{
    playbackSpeed = speed;
    emit changed();
    if (videoPlayer)
        videoPlayer->setPlaybackRate(speed);
}

// The number is checked after the open, after the delay and after the sound is attached. If open 2
// begins while open 1 is running, the answer to 1 finds 1 != 2 and returns before the reset, so
// the pending position of open 2 survives and the after action of open 1 does not run.
void YQPlayerState::openWithAudio(const QUrl &url, qint64 position, const std::optional<AudioOnlyStream> &audio,
                                  std::function<void()> after)
{
    if (!videoPlayer)
        return;
    const int generation = ++m_openGeneration;
    m_pendingPosition = position;
    // The player and its callbacks go before this object does.
    videoPlayer->open(url, position, [this, generation, audio, after = std::move(after)](bool opened) {
        if (generation != m_openGeneration)
            return;
        m_pendingPosition.reset();
        timing::singleShot(std::chrono::milliseconds(m_options.audioDelayMs), this, [this, generation, audio, opened, after] {
            if (generation != m_openGeneration || !videoPlayer)
                return;
            // A failed open or a missing sound stream skips the attachment but still runs after,
            // so a quality change gets its new surface either way.
            if (opened && audio) {
                videoPlayer->setExternalAudio(audio->url, [this, generation, after](bool) {
                    if (generation == m_openGeneration && after)
                        after();
                });
            } else if (after) {
                after();
            }
        });
    });
}

void YQPlayerState::bindVideoController()
{
    ++videoController;
    emit videoControllerChanged();
}

void YQPlayerState::_moveWatermark()
{
    const QRectF picture = m_options.picture ? m_options.picture() : QRectF();
    const QSizeF mark = m_options.watermarkSize ? m_options.watermarkSize() : QSizeF();
    // Drawn in separate statements because C++ leaves the evaluation order of arguments open; a
    // given random source thus yields the same offsets each time.
    const double r1 = m_options.random();
    const double r2 = m_options.random();
    watermarkOffset = player_logic::watermarkOffset(picture, mark, r1, r2);
    emit changed();
}

void YQPlayerState::_disableScreenCapture()
{
    capture_guard::excludeApplicationWindow();
}

void YQPlayerState::_reloadPage()
{
    // One more lookup after a pause, not one at once after every failure.
    if (m_retried) {
        unplayable = true;
        emit changed();
        return;
    }
    // Not reset afterwards, so the state gets one retry in its whole life: the first unavailable
    // answer waits retryDelayMs and looks again, the second sets unplayable.
    m_retried = true;
    isLoading = true;
    emit changed();
    timing::singleShot(std::chrono::milliseconds(m_options.retryDelayMs), this, [this] { fetchVideoQualities(); });
}

void YQPlayerState::overrideDebugPrint(const std::optional<QString> &message)
{
    // The match is on the text of the message, whoever printed it; the message is passed on to the
    // log whether it matches or not.
    if (message && message->contains(QLatin1String(StreamLookupError::unavailableTypeName)))
        _reloadPage();
    debug_print::toDiagnosticLog(message);
}

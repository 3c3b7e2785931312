#include "qt_media_player.h"

#include "../media_backend_api.h"

#include <cstdlib>
#include <utility>

namespace {

// The attached track is moved to the picture's position when they drift further apart than this.
constexpr qint64 maximumDriftMs = 400;

void finish(std::function<void(bool)> &callback, bool ok)
{
    if (auto pending = std::exchange(callback, {}))
        pending(ok);
}

bool isReady(QMediaPlayer::MediaStatus status)
{
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia;
}

// GStreamer ignores a rate given before the media is buffered, yet remembers it and then ignores
// the same rate given again: passing through the normal rate makes it apply.
void applyRateOnceBuffered(QMediaPlayer &player, double rate)
{
    if (rate != 1.0)
        player.setPlaybackRate(1.0);
    player.setPlaybackRate(rate);
}

} // namespace

QtMediaPlayer::QtMediaPlayer()
{
    m_video.setAudioOutput(&m_ownOutput);
    connect(&m_video, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (isReady(status))
            applyStartPosition();
        settle(m_video, status, -1, m_opened, m_videoSettled);
    });
    // A stream read over HTTP may become seekable only after it reports itself loaded.
    connect(&m_video, &QMediaPlayer::seekableChanged, this, [this](bool seekable) {
        if (seekable)
            applyStartPosition();
    });
    connect(&m_video, &QMediaPlayer::errorOccurred, this, [this] { finish(m_opened, false); });
    connect(&m_video, &QMediaPlayer::playbackStateChanged, this, &QtMediaPlayer::followPlaybackState);
    connect(&m_video, &QMediaPlayer::positionChanged, this, &QtMediaPlayer::keepExternalInStep);
}

QtMediaPlayer::~QtMediaPlayer()
{
    // Nobody waits for an answer any more, and the players must not call back into a half
    // destroyed object while they stop.
    m_opened = {};
    m_attached = {};
    m_video.disconnect();
    if (m_external) {
        m_external->disconnect();
        m_external->stop();
    }
    m_video.stop();
}

void QtMediaPlayer::open(const QUrl &url, qint64 startPositionMs, std::function<void(bool)> opened)
{
    finish(m_opened, false);
    m_startPosition = -1;
    // Replacing the source reports the old media's states on the way (loaded, no media); they
    // must neither answer this open nor take its start position.
    m_video.setSource(url);
    m_videoSettled = {};
    m_opened = std::move(opened);
    m_startPosition = startPositionMs > 0 ? startPositionMs : -1;
    m_video.setPlaybackRate(m_rate);
    m_video.play();
}

void QtMediaPlayer::applyStartPosition()
{
    // Until the media can seek, a position would be dropped: keep it for later.
    if (m_startPosition >= 0 && m_video.isSeekable())
        m_video.setPosition(std::exchange(m_startPosition, -1));
}

void QtMediaPlayer::setExternalAudio(const QUrl &url, std::function<void(bool)> attached)
{
    finish(m_attached, false);
    if (!m_external) {
        m_external = std::make_unique<QMediaPlayer>();
        m_external->setAudioOutput(&m_attachedOutput);
        connect(m_external.get(), &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    settle(*m_external, status, m_video.position(), m_attached, m_externalSettled);
                });
        connect(m_external.get(), &QMediaPlayer::errorOccurred, this, [this] { finish(m_attached, false); });
    }
    // The attached track replaces the media's own sound.
    m_ownOutput.setMuted(true);
    m_external->setSource(url);
    m_externalSettled = {};
    // Set after the source: the old track's states reported on the way are not this attach's.
    m_attached = std::move(attached);
    m_external->setPlaybackRate(m_rate);
    if (m_video.playbackState() == QMediaPlayer::PlayingState)
        m_external->play();
}

void QtMediaPlayer::setPlaybackRate(double rate)
{
    m_rate = rate;
    // A rate given while a player is not buffered is applied when it is.
    m_videoSettled.rateApplied = m_video.mediaStatus() == QMediaPlayer::BufferedMedia;
    m_video.setPlaybackRate(rate);
    if (m_external) {
        m_externalSettled.rateApplied = m_external->mediaStatus() == QMediaPlayer::BufferedMedia;
        m_external->setPlaybackRate(rate);
    }
}

void QtMediaPlayer::stop()
{
    finish(m_opened, false);
    m_startPosition = -1;
    m_video.stop();
}

void QtMediaPlayer::setVolume(float volume)
{
    m_ownOutput.setVolume(volume);
    m_attachedOutput.setVolume(volume);
}

void QtMediaPlayer::setMuted(bool muted)
{
    m_attachedOutput.setMuted(muted);
    m_ownOutput.setMuted(muted || m_external);
}

void QtMediaPlayer::settle(QMediaPlayer &player, QMediaPlayer::MediaStatus status, qint64 position,
                           std::function<void(bool)> &callback, Settled &settled)
{
    if (status == QMediaPlayer::InvalidMedia) {
        finish(callback, false);
        return;
    }
    if (!isReady(status))
        return;
    if (!settled.positioned && position >= 0)
        player.setPosition(position);
    settled.positioned = true;
    if (status == QMediaPlayer::BufferedMedia && !settled.rateApplied) {
        applyRateOnceBuffered(player, m_rate);
        settled.rateApplied = true;
    }
    finish(callback, true);
}

void QtMediaPlayer::followPlaybackState(QMediaPlayer::PlaybackState state)
{
    if (!m_external)
        return;
    switch (state) {
    case QMediaPlayer::PlayingState:
        m_external->play();
        break;
    case QMediaPlayer::PausedState:
        m_external->pause();
        break;
    case QMediaPlayer::StoppedState:
        m_external->stop();
        break;
    }
}

void QtMediaPlayer::keepExternalInStep(qint64 position)
{
    if (m_external && m_external->isSeekable() &&
        std::llabs(m_external->position() - position) > maximumDriftMs)
        m_external->setPosition(position);
}

extern "C" __attribute__((visibility("default"))) engine::MediaPlayer *velmora_create_media_player()
{
    return new QtMediaPlayer;
}
static_assert(std::is_same_v<decltype(&velmora_create_media_player), CreatePlayerFunction>);

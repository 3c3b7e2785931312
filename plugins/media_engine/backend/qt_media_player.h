#pragma once

#include "engine/services/media_engine.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <functional>
#include <memory>

// A player on QMediaPlayer. An attached audio track plays on a second player that follows the
// first one's state, position and rate.
class QtMediaPlayer final : public QObject, public engine::MediaPlayer {
public:
    QtMediaPlayer();
    ~QtMediaPlayer() override;

    void open(const QUrl &url, qint64 startPositionMs, std::function<void(bool)> opened) override;
    void setExternalAudio(const QUrl &url, std::function<void(bool)> attached) override;
    void setPlaybackRate(double rate) override;
    double playbackRate() const override { return m_rate; }
    qint64 position() const override { return m_video.position(); }
    qint64 duration() const override { return m_video.duration(); }
    void stop() override;
    void pause() override { m_video.pause(); }
    void play() override { m_video.play(); }
    bool isPlaying() const override { return m_video.playbackState() == QMediaPlayer::PlayingState; }
    qint64 externalAudioPosition() const override { return m_external ? m_external->position() : -1; }
    void seek(qint64 positionMs) override { m_video.setPosition(positionMs); }
    float volume() const override { return m_attachedOutput.volume(); }
    void setVolume(float volume) override;
    bool isMuted() const override { return m_attachedOutput.isMuted(); }
    void setMuted(bool muted) override;

    // For the surface's controls.
    QMediaPlayer *mediaPlayer() { return &m_video; }
    // Its volume and muting are always the student's choice, whichever track is heard; the
    // surface's controls follow its signals.
    QAudioOutput *chosenOutput() { return &m_attachedOutput; }

private:
    // Once player's media is ready: moves it to position (if not negative), applies the rate and
    // answers callback. Invalid media answers false.
    // What has been done for the media a player has open; each is done once per media, because
    // every seek over HTTP makes the player report its buffering again.
    struct Settled {
        bool positioned = false;
        bool rateApplied = false;
    };
    void settle(QMediaPlayer &player, QMediaPlayer::MediaStatus status, qint64 position,
                std::function<void(bool)> &callback, Settled &settled);
    void applyStartPosition();
    void followPlaybackState(QMediaPlayer::PlaybackState state);
    void keepExternalInStep(qint64 position);

    // Declared before the players that use them, so that they are destroyed after them. The
    // media's own sound is muted while a track is attached.
    QAudioOutput m_ownOutput;
    QAudioOutput m_attachedOutput;
    QMediaPlayer m_video;
    std::unique_ptr<QMediaPlayer> m_external;

    double m_rate = 1.0;
    Settled m_videoSettled;
    Settled m_externalSettled;
    qint64 m_startPosition = -1;
    std::function<void(bool)> m_opened;
    std::function<void(bool)> m_attached;
};

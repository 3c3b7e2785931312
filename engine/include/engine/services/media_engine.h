#pragma once

#include "engine/service.h"

#include <QUrl>
#include <functional>
#include <memory>

namespace engine {

// One media player. Destroying it stops playback and releases it.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // Opens url and starts playing from startPositionMs. opened runs once: true when the media is
    // loaded, false when it cannot be played or a later open replaced it.
    virtual void open(const QUrl &url, qint64 startPositionMs, std::function<void(bool ok)> opened = {}) = 0;
    // Plays the audio of url in place of the media's own sound, kept in step with the picture.
    virtual void setExternalAudio(const QUrl &url, std::function<void(bool ok)> attached = {}) = 0;
    virtual void setPlaybackRate(double rate) = 0;
    virtual double playbackRate() const = 0;
    virtual qint64 position() const = 0; // milliseconds
    virtual qint64 duration() const = 0; // milliseconds, 0 while unknown
    virtual void stop() = 0;
    // Pause and resume without closing the media (the keyboard's play and pause).
    virtual void pause() {}
    virtual void play() {}
    virtual bool isPlaying() const { return false; }
    // Where the attached audio track is, in milliseconds; -1 without one.
    virtual qint64 externalAudioPosition() const { return -1; }
    // Moves playback to positionMs; an attached audio track follows.
    virtual void seek(qint64 positionMs) { (void)positionMs; }
    // The loudness of what is heard (the attached track's when there is one), from 0 to 1, and
    // whether it is muted; muting keeps the volume.
    virtual float volume() const { return 1.0f; }
    virtual void setVolume(float volume) { (void)volume; }
    virtual bool isMuted() const { return false; }
    virtual void setMuted(bool muted) { (void)muted; }
};

// The media player library. Its backend is loaded on the first player, not at start-up.
class MediaEngine : public Service {
public:
    static constexpr const char *identifier = "media_engine";

    // Cheap: checks that the backend is present without loading it. Idempotent.
    virtual bool ensureInitialized() = 0;
    // nullptr when the backend cannot be loaded (the reason is printed).
    virtual std::unique_ptr<MediaPlayer> createPlayer() = 0;
};

} // namespace engine

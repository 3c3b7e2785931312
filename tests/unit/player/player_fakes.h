/*
 * Replaces what surrounds the video player with recorders that a test can read and steer. Calls
 * from the code under test end up in lists and counters, while the callbacks of lookups and opens
 * are held until the test completes them, so success, failure and cancelling can be played out
 * step by step. The media engine owns the log and the alive flag that its players write to, so it
 * has to outlive them. publish() registers a fake as a service and hands it back for the test to
 * inspect.
 */
#pragma once

// Fakes of the player's outside parts: the stream lookup, the media engine with its players, the
// video surface and the window manager, published the way the plug-ins publish theirs.

#include "features/learning/platform/stream_lookup.h"

#include "engine/service.h"
#include "engine/services/media_engine.h"
#include "engine/services/video_surface.h"
#include "engine/services/window_manager.h"

#include <QElapsedTimer>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace player_fakes {

class Lookup : public StreamLookup {
public:
    // Lookups stopped while running, by every fake lookup (they go with their page).
    static inline int cancelledLookups = 0;
    QStringList asked;
    // Empty when no lookup is running; cancel() and answer() both go by this.
    Done pending;

    // A new lookup takes the place of a pending one without calling its callback or counting it as
    // cancelled.
    void fetchManifest(const QString &videoId, Done done) override
    {
        asked << videoId;
        pending = std::move(done);
    }
    void cancel() override
    {
        // Cancelling when nothing runs, for instance after an answer, does not raise the count.
        if (pending)
            ++cancelledLookups;
        pending = {};
    }
    // Answers the lookup in progress.
    bool answer(StreamLookupResult result)
    {
        // Taken out before it is called, so the callback may start another lookup without that one
        // being wiped afterwards. A second answer() finds nothing and returns false.
        Done done = std::exchange(pending, {});
        if (!done)
            return false;
        done(std::move(result));
        return true;
    }
};

// One recorded call. Fields that do not apply stay at zero or empty: the position is filled for
// "open", "audio" and "seek", the rate for "rate".
struct Event {
    QString what; // "open", "audio", "rate", "stop", "pause", "play", "seek"
    QUrl url;
    qint64 position = 0;
    double rate = 0;
    // Milliseconds since the construction of the player that wrote the entry, so times from two
    // players have no common start.
    qint64 atMs = 0;
};

class Player : public engine::MediaPlayer {
public:
    // Both pointers belong to the engine that creates the player; the player writes through them
    // until its destructor has run.
    explicit Player(QList<Event> *log, bool *alive)
        : m_log(log)
        , m_alive(alive)
    {
        *m_alive = true;
        m_clock.start();
    }
    ~Player() override { *m_alive = false; }

    // The player counts as playing at the given start straight away, but the callback waits for
    // finishOpen().
    void open(const QUrl &url, qint64 start, std::function<void(bool)> opened) override
    {
        m_log->append({QStringLiteral("open"), url, start, 0, m_clock.elapsed()});
        m_position = start;
        m_playing = true;
        // An open that is overtaken by another is told false before the new callback is stored, so
        // no caller is left waiting.
        if (m_opened)
            std::exchange(m_opened, {})(false);
        m_opened = std::move(opened);
    }
    void setExternalAudio(const QUrl &url, std::function<void(bool)> attached) override
    {
        m_log->append({QStringLiteral("audio"), url, m_position, 0, m_clock.elapsed()});
        // Attaching succeeds at once, unlike open(). The entry logged above keeps the position the
        // player had at that moment.
        if (attached)
            attached(true);
    }
    void setPlaybackRate(double rate) override
    {
        m_rate = rate;
        m_log->append({QStringLiteral("rate"), {}, 0, rate, m_clock.elapsed()});
    }
    double playbackRate() const override { return m_rate; }
    qint64 position() const override { return m_position; }
    qint64 duration() const override { return 10000; }
    // Only recorded: position and playing state stay as they were.
    void stop() override { m_log->append({QStringLiteral("stop"), {}, 0, 0, m_clock.elapsed()}); }
    void pause() override
    {
        m_playing = false;
        m_log->append({QStringLiteral("pause"), {}, 0, 0, m_clock.elapsed()});
    }
    void play() override
    {
        m_playing = true;
        m_log->append({QStringLiteral("play"), {}, 0, 0, m_clock.elapsed()});
    }
    bool isPlaying() const override { return m_playing; }
    void seek(qint64 position) override
    {
        m_position = position;
        m_log->append({QStringLiteral("seek"), {}, position, 0, m_clock.elapsed()});
    }
    float volume() const override { return m_volume; }
    void setVolume(float volume) override { m_volume = volume; }
    bool isMuted() const override { return m_muted; }
    void setMuted(bool muted) override { m_muted = muted; }

    // The open in progress completes.
    void finishOpen(bool ok = true)
    {
        // Does nothing if no open is waiting, so a second call has no effect.
        if (m_opened)
            std::exchange(m_opened, {})(ok);
    }
    // Moves the position without a log entry, as playback would; seek() is the call that leaves a
    // trace.
    void setPosition(qint64 position) { m_position = position; }
    // Read from the same clock as atMs, so the two can be compared.
    qint64 msSinceStart() const { return m_clock.elapsed(); }

private:
    QList<Event> *m_log;
    bool *m_alive;
    std::function<void(bool)> m_opened;
    double m_rate = 1.0;
    qint64 m_position = 0;
    bool m_playing = false;
    float m_volume = 1.0f;
    bool m_muted = false;
    QElapsedTimer m_clock;
};

class MediaEngine : public engine::MediaEngine {
public:
    QList<Event> log;
    bool playerAlive = false;
    // The player most recently created, owned by whoever asked for it. The pointer is not reset
    // when that player is destroyed, so consult playerAlive before using it.
    Player *last = nullptr;

    bool ensureInitialized() override { return true; }
    std::unique_ptr<engine::MediaPlayer> createPlayer() override
    {
        auto player = std::make_unique<Player>(&log, &playerAlive);
        last = player.get();
        return player;
    }
    QList<Event> events(const QString &what) const
    {
        QList<Event> found;
        for (const Event &event : log) {
            if (event.what == what)
                found << event;
        }
        return found;
    }
};

class VideoSurface : public engine::VideoSurface {
public:
    int made = 0;
    // The callback given to the last embedded surface; calling it plays the part of a user asking
    // for full screen.
    std::function<void()> fullScreen;

    QWidget *createSurface(engine::MediaPlayer *, QWidget *parent) override
    {
        // Embedded surfaces are counted too, since createEmbeddedSurface() ends here.
        ++made;
        auto *surface = new QWidget(parent);
        // Without this the widget would not paint its palette's window colour, and the surface
        // would not stand out in a picture of the page.
        surface->setAutoFillBackground(true);
        QPalette black = surface->palette();
        black.setColor(QPalette::Window, QColor(0x20, 0x20, 0x28));
        surface->setPalette(black);
        return surface;
    }
    QWidget *createEmbeddedSurface(engine::MediaPlayer *player, QWidget *parent,
                                   std::function<void()> fullScreenRequested) override
    {
        fullScreen = std::move(fullScreenRequested);
        return createSurface(player, parent);
    }
};

class WindowManager : public engine::WindowManager {
public:
    QList<bool> captureRequests;
    QList<bool> fullScreenRequests;

    void setTitle(const QString &) override {}
    QString title() const override { return {}; }
    void setFullScreen(bool on) override { fullScreenRequests << on; }
    // The state follows from the last request and is false before the first one. Capture exclusion
    // below works the same way.
    bool isFullScreen() const override { return !fullScreenRequests.isEmpty() && fullScreenRequests.last(); }
    void setMinimumSize(const QSize &) override {}
    void setExcludedFromCapture(bool on) override { captureRequests << on; }
    bool isExcludedFromCapture() const override { return !captureRequests.isEmpty() && captureRequests.last(); }
};

// The identifier comes with the engine's interface, so the fake is found under the key that the
// interface is looked up by. The result keeps the fake's own type, which gives the test access to
// its records.
template <class T> std::shared_ptr<T> publish()
{
    auto service = std::make_shared<T>();
    engine::ServiceRegistry::instance().publish(T::identifier, service);
    return service;
}

} // namespace player_fakes

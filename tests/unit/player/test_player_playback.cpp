// One real playback run under Xvfb: the player page with the real media plug-ins, the yt-dlp
// lookup running the stand-in program, and the fake backend serving the generated media.

#include "features/learning/views/player/yq_player.h"

#include "engine/services/media_engine.h"
#include "fake_backend/fake_backend.h"
#include "support/client_settings.h"
#include "plugins/registration.h"
#include "ui/navigator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

#include <cstdlib>

using namespace Qt::StringLiterals;

// Drives the whole page through one long test on a shared window. The setup starts the backend,
// writes the settings that point to it, registers the plug-ins and exposes the window; the test
// then goes through first playback, a quality change and a speed change. These steps depend on
// their order, because the position and the controller count reached in one are the baseline for
// the next. Frames arrive by signal and are boiled down to a height and a count, which the test
// polls.
class TestPlayerPlayback : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void playsChangesQualityAtThePositionAndSpeedsUp();

private:
    // Watches the frames of the player's current surface.
    void watchFrames(YQPlayer *player);
    bool requested(const QString &path) const;

    // Holds the client settings and is declared first, so it is destroyed last and the directory
    // outlasts the backend and the window.
    QTemporaryDir m_dir;
    fake::FakeBackend m_backend;
    QWidget m_window;
    // Stays 0 until a valid frame arrives and then holds the latest height. It is not cleared when
    // the surface changes, so the second wait only works because 480 differs from 240.
    int m_lastFrameHeight = 0;
    // Adds up over both watched surfaces; nothing resets it.
    int m_frames = 0;
};

// A failed check here makes Qt Test skip the playback test, so it never runs against a
// half-prepared setup.
void TestPlayerPlayback::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString root = m_backend.start();
    QVERIFY2(!root.isEmpty(), qPrintable(m_backend.lastError()));
    // The root address is known only once start() has returned, and the settings must be on disk
    // before the page looks for its lookup program. The empty literals around FAKE_YT_DLP join the
    // macro's text into one UTF-16 literal.
    QVERIFY(support::writeClientSettings(
        m_dir.path(), {{u"root_url"_s, root}, {u"yt_dlp_program"_s, u"" FAKE_YT_DLP ""_s}}));

    // The braced list needs one common element type: the names decay to const char *, and the
    // three entry functions must share a signature.
    for (const auto &[name, entry] : {std::pair{"media_engine", &MediaEnginePluginRegisterWithRegistrar},
                                      std::pair{"video_surface", &VideoSurfacePluginRegisterWithRegistrar},
                                      std::pair{"window_manager", &WindowManagerPluginRegisterWithRegistrar}}) {
        engine::PluginRegistrar registrar(name);
        entry(&registrar);
    }
    m_window.resize(1000, 700);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
}

// Has to be called again once a surface has been replaced, since the connection belongs to the
// sink found at the time of the call.
void TestPlayerPlayback::watchFrames(YQPlayer *player)
{
    QVERIFY(player->surface());
    auto *sink = player->surface()->findChild<QVideoSink *>();
    QVERIFY2(sink, "the embedded surface has a video sink");
    // With this as the context object, a frame emitted on another thread is queued to the test's
    // thread, so the two counters need no lock.
    connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        // An invalid frame has no picture size and would overwrite the height the test is waiting
        // for.
        if (frame.isValid()) {
            m_lastFrameHeight = frame.size().height();
            ++m_frames;
        }
    });
}

// Compares the whole path and tells only that at least one recorded request asked for it, not how
// often or with what result.
bool TestPlayerPlayback::requested(const QString &path) const
{
    for (const fake::RecordedRequest &request : m_backend.requests()) {
        if (request.path == path)
            return true;
    }
    return false;
}

void TestPlayerPlayback::playsChangesQualityAtThePositionAndSpeedsUp()
{
    auto *navigator = new Navigator(&m_window, nullptr, Locator::instance(), &m_window);
    // A plain page below the player, for the final pop() to return to.
    navigator->push(new QWidget);
    auto *player = new YQPlayer(u"https://www.youtube.com/watch?v=iK5nG1sE7mP"_s, u"Generated lesson"_s,
                                u"student@example.com"_s, u"ar"_s);
    navigator->push(player);
    YQPlayerState *state = player->state();
    // Loading also ends when a lookup fails, which is why the selected quality is checked before
    // it is dereferenced.
    QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading, 20000);
    QVERIFY(state->selectedQuality);
    QCOMPARE(state->selectedQuality->height, 240); // five MP4 heights: the second
    watchFrames(player);

    // Frames at the chosen height; the low-bitrate audio is attached and plays along.
    QTRY_COMPARE_WITH_TIMEOUT(m_lastFrameHeight, 240, 20000);
    // Used until the end of the test, so it relies on the state keeping the same player object
    // through the quality change.
    engine::MediaPlayer *media = state->videoPlayer.get();
    QTRY_VERIFY_WITH_TIMEOUT(media->externalAudioPosition() > 0, 15000);
    QVERIFY(requested(u"/media/audio-48k.m4a"_s));
    // Gets well away from zero, so that the later check can tell continuing from starting again.
    QTRY_VERIFY_WITH_TIMEOUT(media->position() > 2500, 15000);
    // The limit holds in both directions: video at 2600 ms and audio at 2200 ms differ by 400 and
    // pass, audio at 2100 ms fails.
    QVERIFY2(std::abs(media->externalAudioPosition() - media->position()) < 500,
             qPrintable(u"video %1 ms, audio %2 ms"_s.arg(media->position()).arg(media->externalAudioPosition())));

    // Another quality continues from the position reached, with the audio for its height.
    const qint64 before = media->position();
    // Read before the change, because the wait below is for exactly one more.
    const int controllers = state->videoController;
    state->changeVideoQuality(state->videoQualities.at(3)); // 480
    QTRY_COMPARE_WITH_TIMEOUT(state->videoController, controllers + 1, 20000);
    // Only after the count has moved is the new surface in place; earlier, this would find the old
    // sink.
    watchFrames(player);
    QTRY_COMPARE_WITH_TIMEOUT(m_lastFrameHeight, 480, 20000);
    // From 2600 ms the position must be at least 2300 ms; playback begun again at 0 would first
    // have to play that long.
    QVERIFY2(media->position() >= before - 300,
             qPrintable(u"was at %1 ms, now at %2 ms"_s.arg(before).arg(media->position())));
    QTRY_VERIFY_WITH_TIMEOUT(requested(u"/media/audio-160k.m4a"_s), 10000);

    // Speed 1.5 reaches the picture and the sound.
    state->changePlaybackSpeed(1.5);
    // Leaves the change of speed time to settle outside the measured stretch.
    QTest::qWait(800);
    const qint64 videoStart = media->position();
    const qint64 audioStart = media->externalAudioPosition();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(2000);
    // Media time over real time, with the measured time because qWait() may overrun: 3000 ms of
    // video in 2000 ms gives 1.5, while an unchanged speed gives about 1.0 and fails.
    const double videoRate = double(media->position() - videoStart) / double(clock.elapsed());
    const double audioRate = double(media->externalAudioPosition() - audioStart) / double(clock.elapsed());
    QVERIFY2(videoRate > 1.25 && videoRate < 1.75,
             qPrintable(u"picture at %1x (%2 to %3 ms)"_s.arg(videoRate).arg(videoStart).arg(media->position())));
    QVERIFY2(audioRate > 1.25 && audioRate < 1.75, qPrintable(u"sound at %1x"_s.arg(audioRate)));
    QVERIFY(m_frames > 10);

    QDir().mkpath(u"/tmp/video_shots"_s);
    m_window.grab().save(u"/tmp/video_shots/playback-xvfb.png"_s);

    // The wait runs the event loop, so work posted by closing the page is done before the test
    // object is destroyed.
    navigator->pop();
    QTest::qWait(100);
}

// Creates the QApplication before the test object, which m_window needs as a QWidget member.
QTEST_MAIN(TestPlayerPlayback)
#include "test_player_playback.moc"

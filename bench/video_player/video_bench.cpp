// Figures of the video player for bench/bench.py: the time from opening a file to its first video
// frame, through the media plug-in's player and surface and through a bare QMediaPlayer, and the
// drift between the picture and the separately attached audio track over a stretch of playback.
// Prints one JSON object. Needs a display (bench.py runs it under its Xvfb).
//
//   video_bench --video FILE --audio FILE [--runs N] [--drift-seconds S]

#include "engine/services/media_engine.h"
#include "engine/services/video_surface.h"
#include "plugins/registration.h"

#include <QApplication>
#include <QAudioOutput>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Runs the event loop until done() holds or the time is up; the elapsed milliseconds, or -1.
template <class F> double waitUntil(F done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

double bareFirstFrame(const QUrl &video)
{
    // The outputs outlive the player that uses them.
    QAudioOutput output;
    QVideoSink sink;
    QMediaPlayer player;
    player.setAudioOutput(&output);
    player.setVideoSink(&sink);
    bool framed = false;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, [&](const QVideoFrame &frame) {
        framed = framed || frame.isValid();
    });
    QElapsedTimer clock;
    clock.start();
    player.setSource(video);
    player.play();
    const double waited = waitUntil([&] { return framed; }, 20000);
    const double ms = waited < 0 ? -1 : double(clock.nsecsElapsed()) / 1e6;
    player.stop();
    return ms;
}

double engineFirstFrame(engine::MediaEngine &media, engine::VideoSurface &surfaces, QWidget &window,
                        const QUrl &video)
{
    std::unique_ptr<engine::MediaPlayer> player = media.createPlayer();
    std::unique_ptr<QWidget> surface(surfaces.createEmbeddedSurface(player.get(), &window, [] {}));
    surface->resize(window.size());
    surface->show();
    auto *sink = surface->findChild<QVideoSink *>();
    if (!sink)
        return -1;
    bool framed = false;
    QObject::connect(sink, &QVideoSink::videoFrameChanged, [&](const QVideoFrame &frame) {
        framed = framed || frame.isValid();
    });
    QElapsedTimer clock;
    clock.start();
    player->open(video, 0);
    const double waited = waitUntil([&] { return framed; }, 20000);
    const double ms = waited < 0 ? -1 : double(clock.nsecsElapsed()) / 1e6;
    player->stop();
    // The player goes before the surface whose sink it draws into.
    player.reset();
    surface.reset();
    return ms;
}

QJsonObject drift(engine::MediaEngine &media, engine::VideoSurface &surfaces, QWidget &window, const QUrl &video,
                  const QUrl &audio, int seconds)
{
    std::unique_ptr<engine::MediaPlayer> player = media.createPlayer();
    std::unique_ptr<QWidget> surface(surfaces.createEmbeddedSurface(player.get(), &window, [] {}));
    surface->resize(window.size());
    surface->show();
    bool opened = false;
    player->open(video, 0, [&](bool) { opened = true; });
    waitUntil([&] { return opened; }, 20000);
    // The player page attaches its audio 500 ms after the open.
    waitUntil([] { return false; }, 500);
    player->setExternalAudio(audio);
    waitUntil([&] { return player->externalAudioPosition() > 0; }, 20000);

    QList<double> drifts;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        waitUntil([] { return false; }, 100);
        const qint64 picture = player->position();
        const qint64 sound = player->externalAudioPosition();
        if (picture > 0 && sound > 0)
            drifts << double(std::llabs(picture - sound));
    }
    player->stop();
    player.reset();
    surface.reset();
    std::sort(drifts.begin(), drifts.end());
    const auto at = [&](double share) { return drifts.isEmpty() ? -1.0 : drifts.at(int(share * (drifts.size() - 1))); };
    return QJsonObject{{QStringLiteral("samples"), int(drifts.size())},
                       {QStringLiteral("median_ms"), at(0.5)},
                       {QStringLiteral("p95_ms"), at(0.95)},
                       {QStringLiteral("max_ms"), drifts.isEmpty() ? -1.0 : drifts.last()}};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption videoOption(QStringLiteral("video"), QStringLiteral("Video-only file."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption audioOption(QStringLiteral("audio"), QStringLiteral("Audio-only file."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Measured runs."),
                                        QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption driftOption(QStringLiteral("drift-seconds"), QStringLiteral("Playback watched."),
                                         QStringLiteral("S"), QStringLiteral("30"));
    parser.addOptions({videoOption, audioOption, runsOption, driftOption});
    parser.process(app);
    const QUrl video = QUrl::fromLocalFile(parser.value(videoOption));
    const QUrl audio = QUrl::fromLocalFile(parser.value(audioOption));
    const int runs = std::max(1, parser.value(runsOption).toInt());

    for (const auto &[name, entry] : {std::pair{"media_engine", &MediaEnginePluginRegisterWithRegistrar},
                                      std::pair{"video_surface", &VideoSurfacePluginRegisterWithRegistrar}}) {
        engine::PluginRegistrar registrar(name);
        entry(&registrar);
    }
    auto media = engine::service<engine::MediaEngine>();
    auto surfaces = engine::service<engine::VideoSurface>();
    if (!media || !surfaces)
        return 1;
    QWidget window;
    window.resize(854, 480);
    window.show();

    // One warm-up of each, then the two kinds in turn.
    bareFirstFrame(video);
    engineFirstFrame(*media, *surfaces, window, video);
    QJsonArray bare;
    QJsonArray player;
    for (int i = 0; i < runs; ++i) {
        bare.append(bareFirstFrame(video));
        player.append(engineFirstFrame(*media, *surfaces, window, video));
    }
    const QJsonObject result{
        {QStringLiteral("bare_first_frame_ms"), bare},
        {QStringLiteral("player_first_frame_ms"), player},
        {QStringLiteral("drift"), drift(*media, *surfaces, window, video, audio, parser.value(driftOption).toInt())}};
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}

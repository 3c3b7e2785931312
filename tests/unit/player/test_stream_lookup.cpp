// The yt-dlp lookup as a child process, against the stand-in program and the fake backend's media.

#include "features/learning/platform/yt_dlp_stream_lookup.h"
#include "features/learning/views/player/player_logic.h"

#include "fake_backend/external/video_media.h"
#include "fake_backend/fake_backend.h"
#include "support/client_settings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

using namespace Qt::StringLiterals;

// Turns the asynchronous lookup into plain results and checks them by kind and content. Each test
// builds its own lookup object; all but the cancel test wait for the answer through one helper
// that also insists on a single callback. What the child did is seen from outside, through a log
// of its arguments and a pid file whose paths it gets from the environment. Both files are deleted
// before each test, so finding or missing one says something about the current test alone.
class TestStreamLookup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void manifestOfTheServedMedia();
    void idStartingWithDashIsPassedAfterTheEndOfOptions();
    void invalidIdNeverStartsTheProgram();
    void unavailableVideo();
    void missingProgram();
    void cancelEndsTheChildProcess();
    void timeLimit();

private:
    StreamLookupResult lookUp(YtDlpStreamLookup &lookup, const QString &id);

    QTemporaryDir m_dir;
    fake::FakeBackend m_backend;
    // Kept after the start because the stream addresses are later checked to begin with it.
    QString m_root;
};

void TestStreamLookup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_root = m_backend.start();
    QVERIFY2(!m_root.isEmpty(), qPrintable(m_backend.lastError()));
    QVERIFY(support::writeClientSettings(
        m_dir.path(), {{u"root_url"_s, m_root}, {u"yt_dlp_program"_s, u"" FAKE_YT_DLP ""_s}}));
    // The child is to inherit these two variables from the test process, so they have to be set
    // before the first lookup starts it.
    qputenv("FAKE_YT_DLP_LOG", m_dir.filePath(u"runs.log"_s).toUtf8());
    qputenv("FAKE_YT_DLP_PID_FILE", m_dir.filePath(u"pid"_s).toUtf8());
}

// The invalid-id test takes a missing log as proof that nothing ran, and the cancel test takes a
// present pid file as proof that its child is up; leftovers would spoil both. A file that is not
// there is no error.
void TestStreamLookup::init()
{
    QFile::remove(m_dir.filePath(u"runs.log"_s));
    QFile::remove(m_dir.filePath(u"pid"_s));
}

// Blocks in the event loop until the callback has run and returns its value. Trouble in the
// waiting itself is also returned as a StreamLookupError, recognisable by its text: no answer
// within 20 s becomes TimedOut, more than one answer becomes ProgramFailed.
StreamLookupResult TestStreamLookup::lookUp(YtDlpStreamLookup &lookup, const QString &id)
{
    std::optional<StreamLookupResult> result;
    int answers = 0;
    lookup.fetchManifest(id, [&](StreamLookupResult r) {
        result = std::move(r);
        ++answers;
    });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 20000))
        return StreamLookupError{StreamLookupError::Kind::TimedOut, u"no answer in the test"_s};
    // Leaves room for a second callback. A child process can report both an error and its end, and
    // a lookup that answered on each would be caught here.
    QTest::qWait(50);
    if (answers != 1)
        return StreamLookupError{StreamLookupError::Kind::ProgramFailed, u"answered %1 times"_s.arg(answers)};
    return *result;
}

void TestStreamLookup::manifestOfTheServedMedia()
{
    YtDlpStreamLookup lookup; // the program from the settings
    const StreamLookupResult result = lookUp(lookup, u"iK5nG1sE7mP"_s);
    const auto *failure = std::get_if<StreamLookupError>(&result);
    // On success failure is null, so the message must not dereference it.
    QVERIFY2(!failure, failure ? qPrintable(failure->toString()) : "");
    const StreamManifest &manifest = std::get<StreamManifest>(result);
    // std::size() gives an unsigned type, and QCOMPARE wants the same type on both sides.
    QCOMPARE(manifest.videoOnly.size(), qsizetype(std::size(fake::video_media::videoFiles)));
    QCOMPARE(manifest.audioOnly.size(), qsizetype(std::size(fake::video_media::audioFiles)));
    QCOMPARE(manifest.videoOnly.first().height, 144);
    QCOMPARE(manifest.audioOnly.first().bitrate, 0); // the description gives none
    QCOMPARE(manifest.audioOnly.at(1).bitrate, 48000);
    QVERIFY(manifest.audioOnly.first().defaultTrack);
    QVERIFY(!manifest.audioOnly.last().defaultTrack);
    // Each picture height gets a track whose bitrate is known to suit it.
    const QList<std::pair<int, QString>> soundFor{
        {144, u"audio-48k.m4a"_s}, {360, u"audio-48k.m4a"_s}, {480, u"audio-160k.m4a"_s}, {720, u"audio-160k.m4a"_s}};
    for (const auto &[height, file] : soundFor) {
        // Only the height is filled in, so the choice must not depend on the address or the width.
        const auto chosen = player_logic::closestAudioStream(manifest.audioOnly, VideoOnlyStream{{}, {}, 0, height});
        QVERIFY(chosen);
        QCOMPARE(chosen->url.fileName(), file);
    }

    // The addresses are the fake's, and they serve media, also in parts (the player seeks).
    QNetworkAccessManager network;
    for (const QUrl &url : {manifest.videoOnly.at(2).url, manifest.audioOnly.at(1).url}) {
        QVERIFY2(url.toString().startsWith(m_root + u"/media/"_s), qPrintable(url.toString()));
        QNetworkRequest request(url);
        // Both ends of a byte range are inclusive, so 100-199 is 100 bytes. A server that ignored
        // the header would answer 200 with the whole file instead of 206.
        request.setRawHeader("Range", "bytes=100-199");
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        // Connecting after get() is early enough, because finished is delivered from the event
        // loop, which first runs in wait().
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 206);
        QCOMPARE(reply->readAll().size(), 100);
    }
}

void TestStreamLookup::idStartingWithDashIsPassedAfterTheEndOfOptions()
{
    YtDlpStreamLookup lookup(u"" FAKE_YT_DLP ""_s);
    const StreamLookupResult result = lookUp(lookup, u"-wNyEUrxzFU"_s);
    QVERIFY(std::holds_alternative<StreamManifest>(result));
    QFile log(m_dir.filePath(u"runs.log"_s));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log holds the arguments of a run as a JSON array on one line; after init() the first
    // line belongs to this test's run.
    const QJsonArray arguments = QJsonDocument::fromJson(log.readLine()).array();
    QCOMPARE(arguments.last().toString(), u"-wNyEUrxzFU"_s);
    // Without the "--" before it, an id that begins with a dash would be parsed as an option.
    QCOMPARE(arguments.at(arguments.size() - 2).toString(), u"--"_s);
}

void TestStreamLookup::invalidIdNeverStartsTheProgram()
{
    YtDlpStreamLookup lookup(u"" FAKE_YT_DLP ""_s);
    // An empty id, an option, spaces and a whole address. The leading dash alone is not the reason
    // for refusal, as the test above gets a manifest for such an id.
    for (const QString &id : {QString(), u"--exec=touch"_s, u"abc def ghi"_s, u"https://youtu.be/x"_s}) {
        const StreamLookupResult result = lookUp(lookup, id);
        QVERIFY(std::holds_alternative<StreamLookupError>(result));
        QCOMPARE(std::get<StreamLookupError>(result).kind, StreamLookupError::Kind::InvalidId);
    }
    // Checked after the loop, so one look covers all four ids.
    QVERIFY(!QFile::exists(m_dir.filePath(u"runs.log"_s)));
}

void TestStreamLookup::unavailableVideo()
{
    YtDlpStreamLookup lookup(u"" FAKE_YT_DLP ""_s);
    const StreamLookupResult result = lookUp(lookup, QString::fromLatin1(fake::video_media::unavailableVideoId));
    QVERIFY(std::holds_alternative<StreamLookupError>(result));
    const StreamLookupError &error = std::get<StreamLookupError>(result);
    QCOMPARE(error.kind, StreamLookupError::Kind::VideoUnavailable);
    QVERIFY(error.toString().startsWith(u"VideoUnavailableError: "_s));
}

void TestStreamLookup::missingProgram()
{
    // A program that cannot be started makes QProcess report an error but no finished signal, so
    // the answer has to come from the error path.
    YtDlpStreamLookup lookup(m_dir.filePath(u"no-such-program"_s));
    const StreamLookupResult result = lookUp(lookup, u"iK5nG1sE7mP"_s);
    QVERIFY(std::holds_alternative<StreamLookupError>(result));
    QCOMPARE(std::get<StreamLookupError>(result).kind, StreamLookupError::Kind::ProgramFailed);
}

void TestStreamLookup::cancelEndsTheChildProcess()
{
    // Lives outside the block because the callback refers to it and it is read after the lookup is
    // gone.
    bool answered = false;
    qint64 pid = 0;
    {
        YtDlpStreamLookup lookup(u"" FAKE_YT_DLP ""_s);
        lookup.fetchManifest(QString::fromLatin1(fake::video_media::slowVideoId),
                             [&](StreamLookupResult) { answered = true; });
        // The process id is 0 until the child has started.
        QVERIFY(QTest::qWaitFor([&] { return lookup.process() && lookup.process()->processId() > 0; }, 10000));
        pid = lookup.process()->processId();
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(m_dir.filePath(u"pid"_s)); }, 10000));
        // Signal 0 delivers nothing and only tests whether the process exists.
        QCOMPARE(::kill(pid_t(pid), 0), 0);
    } // the page closes: the lookup goes with it
    // Checked without any wait, so destroying the lookup must both end and reap the child: an
    // unreaped zombie would still make kill() return 0.
    QCOMPARE(::kill(pid_t(pid), 0), -1);
    // Gives a callback that was already queued the chance to show up.
    QTest::qWait(100);
    QVERIFY(!answered);
}

void TestStreamLookup::timeLimit()
{
    YtDlpStreamLookup lookup(u"" FAKE_YT_DLP ""_s);
    // Far below the 20 s of lookUp(), so the lookup's own limit is the one that ends the wait.
    lookup.setTimeLimit(500);
    const StreamLookupResult result = lookUp(lookup, QString::fromLatin1(fake::video_media::slowVideoId));
    QVERIFY(std::holds_alternative<StreamLookupError>(result));
    QCOMPARE(std::get<StreamLookupError>(result).kind, StreamLookupError::Kind::TimedOut);
    // After the limit the lookup must have let go of its process, not just answered.
    QVERIFY(!lookup.process());
}

// No widgets are used, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestStreamLookup)
#include "test_stream_lookup.moc"

// The client against a backend that answers slowly, endlessly or with long redirect chains.

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"
#include "fake_backend/fake_backend.h"
#include "support/client_settings.h"
#include "ui/network_image.h"

#include <QCoroTask>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Failure = fake::RouteOverride::Failure;

namespace {

// Ends every running request of the shared manager, so that nothing of a test runs on.
void abortAllReplies()
{
    for (QNetworkReply *reply : http().manager().findChildren<QNetworkReply *>())
        reply->abort();
}

qint64 bytesUnder(const QString &dir)
{
    qint64 total = 0;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += it.nextFileInfo().size();
    return total;
}

// The most the loopback's socket buffers can hold of a body the client has not read: the largest
// receive and send buffers the kernel grows a TCP connection to.
qint64 socketBuffers()
{
    const auto largest = [](const char *file) {
        QFile limits(QString::fromLatin1(file));
        if (!limits.open(QIODevice::ReadOnly))
            return qint64(32) << 20;
        return limits.readAll().simplified().split(' ').value(2).toLongLong();
    };
    return largest("/proc/sys/net/ipv4/tcp_rmem") + largest("/proc/sys/net/ipv4/tcp_wmem");
}

// Keeps the UI thread busy for a moment once the answers of the running requests have their
// headers, as painting and decoding do: a reply without a bound reads on meanwhile.
void busyOnceAnswered()
{
    for (QNetworkReply *reply : http().manager().findChildren<QNetworkReply *>()) {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [] { QThread::msleep(500); },
                         Qt::SingleShotConnection);
    }
}

} // namespace

class TestMisbehavingServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void silenceEndsAsALostConnection();
    void tricklingAnswerEndsAtTheDeadline();
    void redirectChains_data();
    void redirectChains();
    void answersAboveTheCapAreAborted_data();
    void answersAboveTheCapAreAborted();
    void picturesAboveTheCapAreNotCached();
    void largeAnswersAreParsedOffTheUiThread_data();
    void largeAnswersAreParsedOffTheUiThread();

private:
    HttpReply get(const QString &path) { return QCoro::waitFor(http().get(QUrl(m_backend.apiUrl() + path), app_config::header())); }
    // True once done holds; false, with every request aborted, once the fake has sent more than
    // bytes of endless bodies, so that a missing cap fails on what was read instead of filling
    // the memory until CTest's time-out.
    bool endsBefore(const std::function<bool()> &done, qint64 bytes);

    QTemporaryDir m_dir;
    fake::FakeBackend m_backend;
};

void TestMisbehavingServer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString root = m_backend.start();
    QVERIFY2(!root.isEmpty(), qPrintable(m_backend.lastError()));
    QVERIFY(support::writeClientSettings(
        m_dir.path(), {{u"root_url"_s, root}, {u"api_key"_s, QString::fromLatin1(m_backend.apiKey())}}));
}

void TestMisbehavingServer::init()
{
    m_backend.reset();
}

bool TestMisbehavingServer::endsBefore(const std::function<bool()> &done, qint64 bytes)
{
    if (QTest::qWaitFor([&] { return done() || m_backend.endlessBytesSent() > bytes; }, 60000) && done())
        return true;
    abortAllReplies();
    return false;
}

void TestMisbehavingServer::cleanup()
{
    abortAllReplies();
    QTRY_VERIFY(http().manager().findChildren<QNetworkReply *>().isEmpty());
    http().setTransferTimeout(HttpClient::defaultTransferTimeout);
    http().setAnswerDeadline(HttpClient::defaultAnswerDeadline);
    http().setLargestAnswer(HttpClient::defaultLargestAnswer);
}

void TestMisbehavingServer::silenceEndsAsALostConnection()
{
    QCOMPARE(HttpClient::defaultTransferTimeout, 30s);
    http().setTransferTimeout(500ms);
    m_backend.overrideRoute({.method = "GET", .path = u"/api/get-lang"_s, .delay = 4000ms});

    QElapsedTimer clock;
    clock.start();
    const HttpReply reply = get(u"/get-lang"_s);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!reply.answered());
    QCOMPARE(reply.status, 0);
    QVERIFY2(reply.error.startsWith(u"connection lost"_s), qPrintable(reply.error));
    QVERIFY(reply.json().isError());
}

void TestMisbehavingServer::tricklingAnswerEndsAtTheDeadline()
{
    // A byte every 200 ms never trips the transfer time-out, and this answer would take minutes.
    QVERIFY(HttpClient::defaultAnswerDeadline >= 60s);
    http().setAnswerDeadline(1500ms);
    const QByteArray body = R"({"success":true,"data":")" + QByteArray(1000, 'x') + R"("})";
    m_backend.overrideRoute({.method = "GET", .path = u"/api/get-lang"_s, .status = 200, .body = body,
                             .trickle = 200ms});

    QElapsedTimer clock;
    clock.start();
    const HttpReply reply = get(u"/get-lang"_s);
    QVERIFY2(clock.elapsed() < 15'000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!reply.answered());
    QCOMPARE(reply.status, 0);
    QVERIFY2(reply.error.startsWith(u"connection lost"_s), qPrintable(reply.error));
    QVERIFY(reply.json().isError());

    // The deadline counts from the request, not per hop: two hops of a second each pass it.
    m_backend.overrideRoute({.path = u"/api/hop1"_s, .status = 302, .body = QByteArray(), .delay = 1000ms,
                             .headers = {{"Location", "/api/hop2"}}});
    m_backend.overrideRoute({.path = u"/api/hop2"_s, .status = 200, .delay = 1000ms});
    const HttpReply redirected = get(u"/hop1"_s);
    QVERIFY2(redirected.error.startsWith(u"connection lost"_s), qPrintable(redirected.error));
}

void TestMisbehavingServer::redirectChains_data()
{
    QTest::addColumn<int>("hops");
    QTest::addColumn<int>("redirectStatus");
    QTest::addColumn<bool>("lastHopElsewhere");
    QTest::newRow("one hop") << 1 << 302 << false;
    QTest::newRow("three hops") << 3 << 302 << false;
    QTest::newRow("six hops, 301 and 307") << 6 << 307 << false;
    QTest::newRow("third hop to another origin") << 3 << 302 << true;
}

void TestMisbehavingServer::redirectChains()
{
    QFETCH(int, hops);
    QFETCH(int, redirectStatus);
    QFETCH(bool, lastHopElsewhere);

    // /api/hop1 -> /api/hop2 -> ... -> /api/get-lang, the last one through another origin
    // (localhost instead of 127.0.0.1) when asked.
    for (int hop = 1; hop <= hops; ++hop) {
        QByteArray target = hop == hops ? "/api/get-lang" : "/api/hop" + QByteArray::number(hop + 1);
        if (hop == hops && lastHopElsewhere)
            target = QString(m_backend.rootUrl()).replace(u"127.0.0.1"_s, u"localhost"_s).toUtf8() + target;
        m_backend.overrideRoute({.path = u"/api/hop"_s + QString::number(hop),
                                 .status = hop % 2 ? redirectStatus : 301,
                                 .body = QByteArray(),
                                 .headers = {{"Location", target}}});
    }

    const HttpReply reply = get(u"/hop1"_s);
    QStringList paths;
    for (const fake::RecordedRequest &request : m_backend.requests())
        paths << request.path;
    if (lastHopElsewhere) {
        QVERIFY(!reply.answered());
        QVERIFY(!paths.contains(u"/api/get-lang"_s));
        return;
    }
    QVERIFY2(reply.answered(), qPrintable(reply.error));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.json().isOk());
    QCOMPARE(paths.size(), hops + 1);
    QCOMPARE(paths.last(), u"/api/get-lang"_s);
    QCOMPARE(m_backend.requests().last().header("ApiKey"), m_backend.apiKey());
}

void TestMisbehavingServer::answersAboveTheCapAreAborted_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<int>("bodySize");
    QTest::addColumn<bool>("answered");
    QTest::newRow("endless") << Failure::EndlessBody << 0 << false;
    QTest::newRow("announced above the cap") << Failure::None << 3 << false;
    QTest::newRow("below the cap") << Failure::None << 1 << true;
}

void TestMisbehavingServer::answersAboveTheCapAreAborted()
{
    QFETCH(Failure, failure);
    QFETCH(int, bodySize);
    QFETCH(bool, answered);

    QVERIFY(HttpClient::defaultLargestAnswer >= qint64(32) << 20);
    http().setLargestAnswer(2 << 20);
    // A JSON text of bodySize megabytes.
    const QByteArray body = '"' + QByteArray((bodySize << 20) - 2, 'x') + '"';
    m_backend.overrideRoute({.method = "GET",
                             .path = u"/api/get-lang"_s,
                             .status = 200,
                             .body = bodySize ? std::optional(body) : std::nullopt,
                             .failure = failure});

    QCoro::Task<HttpReply> request = http().get(QUrl(m_backend.apiUrl() + u"/get-lang"_s), app_config::header());
    if (failure == Failure::EndlessBody)
        busyOnceAnswered();
    // What the client took in (the cap and what Qt may hold unread), and what the socket buffers can.
    const qint64 bound = http().largestAnswer() + HttpClient::answerReadBuffer + socketBuffers();
    const bool ended = endsBefore([&] { return request.isReady(); }, bound);
    const HttpReply reply = QCoro::waitFor(std::move(request));
    QVERIFY2(ended, qPrintable(u"%1 MB sent"_s.arg(m_backend.endlessBytesSent() >> 20)));
    QCOMPARE(reply.answered(), answered);
    if (answered) {
        QCOMPARE(reply.body.size(), body.size());
        return;
    }
    QVERIFY2(reply.error.contains(u"larger than 2 MB"_s), qPrintable(reply.error));
    QVERIFY(reply.body.isEmpty());
}

void TestMisbehavingServer::picturesAboveTheCapAreNotCached()
{
    const QString cacheDir = m_dir.filePath(u"pictures"_s);
    NetworkImageLoader loader(http().manager(), cacheDir);
    loader.setLargestPicture(1 << 20);
    m_backend.overrideRoute(
        {.path = u"/uploads/endless.png"_s, .status = 200, .failure = Failure::EndlessBody,
         .headers = {{"Content-Type", "image/png"}}});

    std::optional<QImage> image;
    loader.load(QUrl(m_backend.rootUrl() + u"/uploads/endless.png"_s), this,
                [&](const QImage &loaded) { image = loaded; });
    busyOnceAnswered();
    const qint64 bound = (1 << 20) + NetworkImageLoader::pictureReadBuffer + socketBuffers();
    QVERIFY2(endsBefore([&] { return image.has_value(); }, bound),
             qPrintable(u"%1 MB sent"_s.arg(m_backend.endlessBytesSent() >> 20)));
    QVERIFY(image->isNull());
    QCOMPARE(bytesUnder(cacheDir), 0);
    // The cache folder is the user's alone.
    QCOMPARE(QFileInfo(cacheDir).permissions() & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

void TestMisbehavingServer::largeAnswersAreParsedOffTheUiThread_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // About 24 MB of records: parsing them takes far longer than a frame.
    QByteArray records = R"({"success":true,"message":"Loaded","data":[)";
    for (int i = 0; i < 300'000; ++i)
        records += (i ? "," : "") + R"({"id":)"_ba + QByteArray::number(i) + R"(,"title":"A course title of some length","price":"19.99"})"_ba;
    records += "]}";
    // A 1.4 MB refusal of 100,000 keys in one object: a server error page gone wrong.
    QByteArray keys = R"({"success":false,"message":"Loaded","errors":{)";
    for (int i = 0; i < 100'000; ++i)
        keys += (i ? "," : "") + R"("field-)"_ba + QByteArray::number(i) + R"(":1)";
    keys += "}}";
    QTest::newRow("answer") << 200 << records;
    QTest::newRow("server error") << 500 << records;
    QTest::newRow("refusal of 100,000 keys") << 422 << keys;
}

void TestMisbehavingServer::largeAnswersAreParsedOffTheUiThread()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    m_backend.overrideRoute({.method = "GET", .path = u"/api/get-lang"_s, .status = status, .body = body});

    // What parsing it on this thread would block the loop for, on this machine as loaded as it is now:
    // a fixed bound alone fails on a busy machine and passes a blocking parse on a fast one.
    QElapsedTimer parsing;
    parsing.start();
    QVERIFY(bool(json::parse(body)));
    const qint64 blockingParse = parsing.elapsed();

    // The event loop keeps turning while the answer is read and parsed.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, sinceTick.restart());
    });
    ticker.start(5);
    sinceTick.start();
    const HttpReply reply = get(u"/get-lang"_s);
    QElapsedTimer reading;
    reading.start();
    // What the services read: the message of a refusal, then its whole body.
    QCOMPARE(reply.message(), u"Loaded"_s);
    const Result<Json> parsed = status == 200 ? reply.json() : reply.jsonWhateverStatus();
    const qint64 readTime = reading.elapsed();
    ticker.stop();
    QCOMPARE(reply.status, status);
    QVERIFY(reply.parsed);
    QVERIFY(parsed.isOk());
    QVERIFY(parsed->contains(status == 422 ? "errors" : "data"));
    QVERIFY2(readTime < 100, qPrintable(QString::number(readTime)));
    QVERIFY2(longestGap < qMax<qint64>(250, blockingParse / 2),
             qPrintable(u"longest gap %1 ms, a blocking parse %2 ms"_s.arg(longestGap).arg(blockingParse)));
}

QTEST_MAIN(TestMisbehavingServer)
#include "test_misbehaving_server.moc"

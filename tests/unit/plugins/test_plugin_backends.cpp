/*
 * Tests the web view and media player back ends against the real browser engine and media
 * framework, using pages and files made on the spot. After one registration, each test gets its
 * factory through service<>(), creates its own view or player, and collects callback results in
 * local variables that QTRY macros poll while the event loop runs. The order of the slots matters,
 * because two tests check that a shared library is not yet mapped, and an earlier test that
 * created the same kind of object would have loaded it.
 */
#include "plugin_test_support.h"

#include "engine/services/media_engine.h"
#include "engine/services/video_surface.h"
#include "engine/services/web_view.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace engine;
using namespace Qt::StringLiterals;

namespace {

// A mono 16-bit PCM WAV file of the given length, silent.
void writeSilentWav(const QString &path, int seconds)
{
    // Two bytes per sample give 16000 bytes a second, so 20 seconds make 320000 bytes of data. The
    // RIFF size counts all that follows its own field, 36 header bytes plus the data, here 320036.
    constexpr quint32 sampleRate = 8000;
    const quint32 dataSize = sampleRate * 2 * quint32(seconds);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The stream and the later file.write share one device position, so the samples land straight
    // after the header. The integer types in the chain fix the width of each field, and WAV stores
    // them little-endian, whereas QDataStream defaults to big-endian.
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataSize);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << sampleRate << sampleRate * 2 << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataSize;
    file.write(QByteArray(int(dataSize), '\0'));
}

QUrl dataPage(const QString &html)
{
    // Percent-encoding keeps characters such as # or % in the HTML from being read as URL syntax:
    // <p> becomes %3Cp%3E. Letters stay as they are, so the navigation test can still find the
    // word "later" in the address.
    return QUrl(u"data:text/html,"_s + QString::fromLatin1(QUrl::toPercentEncoding(html)));
}

} // namespace

// Qt Test runs the private slots in the order they are declared here. Keep the web engine loading
// test ahead of the others that create views, and the lazy player test ahead of the other one that
// creates a player.
class TestPluginBackends : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void webViewLoadsTheBrowserEngineOnFirstCreate();
    void webViewNavigationDecisions();
    void webViewPermissionRequestsReachTheHandler();
    void webViewLocalPagePostsMessagesOverItsChannel();
    void mediaPlayerIsCreatedLazilyAndKeepsItsRate();
    void mediaPlayerReportsMediaItCannotOpen();

private:
    QTemporaryDir m_files;
};

void TestPluginBackends::initTestCase()
{
    plugin_test::registerAllPlugins();
}

void TestPluginBackends::webViewLoadsTheBrowserEngineOnFirstCreate()
{
    // Registration has already run at this point, so this shows that it left the engine unloaded.
    // The same check after create() then ties the loading to the first view.
    QVERIFY(!plugin_test::isMapped("libQt6WebEngineCore"));
    std::unique_ptr<WebView> view(service<WebViewFactory>()->create(WebViewSettings{}));
    QVERIFY(view);
    QVERIFY(plugin_test::isMapped("libQt6WebEngineCore"));
}

void TestPluginBackends::webViewNavigationDecisions()
{
    std::unique_ptr<WebView> view(service<WebViewFactory>()->create(WebViewSettings{}));
    view->resize(400, 300);
    view->show();

    QList<QUrl> asked;
    QList<QUrl> finished;
    // Keeps the decision callback of a navigation that is left open, so that the test can answer
    // it after it has checked that the page has not changed.
    std::function<void(bool)> held;
    WebViewHandlers handlers;
    // Picks one of three answers from the address alone: blocked:meeting is refused at once, a
    // data page containing "later" is left undecided in held, and the rest are allowed at once.
    handlers.navigation = [&](const WebNavigationRequest &request, std::function<void(bool)> decide) {
        asked.append(request.url);
        if (request.url.scheme() == u"blocked")
            decide(false);
        else if (request.url.toString().contains(u"later"))
            held = std::move(decide);
        else
            decide(true);
    };
    handlers.loadFinished = [&](const QUrl &url, bool ok) {
        if (ok)
            finished.append(url);
    };
    view->setHandlers(handlers);

    // An address allowed at once loads; a refused one leaves the page where it is.
    const QUrl first = dataPage(u"<p>first</p>"_s);
    view->load(first);
    // value(0) yields an empty QUrl while the list is still empty, so polling is possible before
    // the first page has finished. The later use of last() relies on this check having passed,
    // since it needs a non-empty list.
    QTRY_COMPARE_WITH_TIMEOUT(finished.value(0), first, 20000);
    const QUrl refused(u"blocked:meeting"_s);
    view->load(refused);
    QTRY_VERIFY(asked.contains(refused));
    // Being asked does not show that the refusal held. The pause gives a wrongly started
    // navigation time to change the address before it is compared.
    QTest::qWait(100);
    QCOMPARE(view->url(), first);

    // An address decided later loads once it is allowed, without being asked twice.
    const QUrl second = dataPage(u"<p>later</p>"_s);
    view->load(second);
    QTRY_VERIFY(held);
    QTest::qWait(100);
    QCOMPARE(view->url(), first);
    // The exchange empties held before the call, so a further request arriving during the call
    // could store its own callback without having it overwritten.
    std::exchange(held, {})(true);
    QTRY_COMPARE_WITH_TIMEOUT(finished.last(), second, 20000);
    QCOMPARE(asked.count(second), 1);
}

void TestPluginBackends::webViewLocalPagePostsMessagesOverItsChannel()
{
    WebViewSettings settings;
    settings.messageChannel = true;
    std::unique_ptr<WebView> view(service<WebViewFactory>()->create(settings));
    view->resize(400, 300);
    view->show();
    QList<QPair<QString, QString>> messages;
    WebViewHandlers handlers;
    handlers.message = [&](const QString &name, const QString &json) { messages.append({name, json}); };
    view->setHandlers(handlers);

    // Posted while the page is still loading: the messages wait for the channel, in order.
    const QUrl base(u"https://checkout.example/local/"_s);
    view->loadHtml(uR"(<p>local</p><script>
        appChannel.post("first", {id: "pay_1", n: 2});
        appChannel.post("second");
        document.title = location.href;
    </script>)"_s, base);
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, 20000);
    // The payload arrives as compact JSON text with the keys in the order the page wrote them, and
    // a post without a payload arrives as null.
    QCOMPARE(messages[0], qMakePair(u"first"_s, uR"({"id":"pay_1","n":2})"_s));
    QCOMPARE(messages[1], qMakePair(u"second"_s, u"null"_s));
    QCOMPARE(view->url(), base);

    // A view that did not ask for the channel gives its pages none.
    std::unique_ptr<WebView> plain(service<WebViewFactory>()->create(WebViewSettings{}));
    QVariant type;
    plain->loadHtml(u"<p>plain</p>"_s, base);
    QTest::qWait(500);
    // The variable starts as an empty QVariant, whose text is "", so the comparison with
    // "undefined" cannot pass until the script has really answered.
    plain->runJavaScript(u"typeof window.appChannel"_s, [&](const QVariant &v) { type = v; });
    QTRY_COMPARE_WITH_TIMEOUT(type.toString(), u"undefined"_s, 20000);
}

void TestPluginBackends::webViewPermissionRequestsReachTheHandler()
{
    std::unique_ptr<WebView> view(service<WebViewFactory>()->create(WebViewSettings{}));
    QList<WebPermissionRequest> requests;
    WebViewHandlers handlers;
    handlers.permission = [&](const WebPermissionRequest &request, std::function<void(bool)> answer) {
        requests.append(request);
        answer(true);
    };
    view->setHandlers(handlers);

    // Local files count as a secure context, where a page may ask for permissions.
    const QString page = m_files.filePath(u"meeting.html"_s);
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<script>Notification.requestPermission()</script>");
    file.close();
    view->load(QUrl::fromLocalFile(page));
    QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, 20000);
    // A notification request is expected under the general Other resource.
    QCOMPARE(requests.first().resources, WebResources(WebResource::Other));

    QString permission;
    // The comma expression runs the script again on each poll and then yields the latest answer
    // received. Results come back through a callback, so a poll may see the answer to an earlier
    // run, and polling goes on until the page reports the grant.
    QTRY_COMPARE_WITH_TIMEOUT(
        (view->runJavaScript(u"Notification.permission"_s,
                             [&](const QVariant &result) { permission = result.toString(); }),
         permission),
        u"granted"_s, 10000);
}

void TestPluginBackends::mediaPlayerIsCreatedLazilyAndKeepsItsRate()
{
    auto media = service<MediaEngine>();
    QVERIFY(media->ensureInitialized());
    // Initialising the media service must not load the framework yet; the same check after
    // createPlayer() expects it to be mapped.
    QVERIFY(!plugin_test::isMapped("libQt6Multimedia"));

    std::unique_ptr<MediaPlayer> player = media->createPlayer();
    QVERIFY(player);
    QVERIFY(plugin_test::isMapped("libQt6Multimedia"));
    // The surface is made from the player's raw pointer. Being declared after the player, it is
    // destroyed before it.
    std::unique_ptr<QWidget> surface(service<VideoSurface>()->createSurface(player.get()));
    QVERIFY(surface);

    // The rate is set before the media is open; GStreamer only honours it once buffered.
    player->setPlaybackRate(2.0);
    const QString path = m_files.filePath(u"silence.wav"_s);
    writeSilentWav(path, 20);
    std::optional<bool> opened;
    // Starts one second in. The optional tells "no answer yet" from "answered with failure", which
    // a plain bool could not.
    player->open(QUrl::fromLocalFile(path), 1000, [&](bool ok) { opened = ok; });
    QTRY_VERIFY_WITH_TIMEOUT(opened.has_value(), 10000);
    QVERIFY(*opened);
    QCOMPARE(player->playbackRate(), 2.0);
    // Waiting until the position has moved past the start keeps start-up delay out of the speed
    // measurement below.
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 1000, 10000);

    const qint64 startPosition = player->position();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(1500);
    // Media time divided by real time, both in milliseconds: an advance of 3000 over 1500 gives
    // 2.0, while normal speed gives about 1.0 and fails the 1.5 limit. The margin allows for
    // coarse position updates. The 20-second file leaves 9.5 seconds of playback at double speed,
    // enough for the measurement.
    const double speed = double(player->position() - startPosition) / double(clock.elapsed());
    QVERIFY2(speed > 1.5, qPrintable(u"played at %1x"_s.arg(speed)));

    player->stop();
}

void TestPluginBackends::mediaPlayerReportsMediaItCannotOpen()
{
    std::unique_ptr<MediaPlayer> player = service<MediaEngine>()->createPlayer();
    const QString path = m_files.filePath(u"broken.mp4"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is not a video");
    file.close();

    std::optional<bool> opened;
    player->open(QUrl::fromLocalFile(path), 0, [&](bool ok) { opened = ok; });
    QTRY_VERIFY_WITH_TIMEOUT(opened.has_value(), 10000);
    // The failure has to arrive through the callback; a player that stayed silent would already
    // have failed the wait above.
    QVERIFY(!*opened);
}

QTEST_MAIN(TestPluginBackends)
#include "test_plugin_backends.moc"

/*
 * Runs NetworkImageLoader, NetworkImageWidget and HtmlView against a fake HTTP server that stays
 * up for the whole test run. The loader cases turn its callback into a return value through
 * loadWith and give the loader cache folders under one temporary directory. The server's request
 * log and route overrides outlive a case, so cases that count requests or replace routes depend on
 * clearing them or on using a path of their own. The widget and HTML cases wait on the event loop
 * for pictures to arrive.
 */
#include "widget_test_env.h"

#include "ui/network_image.h"
#include "fake_backend/fake_backend.h"
#include "ui/html_view.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <memory>

using namespace Qt::StringLiterals;

class TestNetworkImage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void secondStartUsesDiskCache();
    void refusedAddresses_data();
    void refusedAddresses();
    void failedLoads_data();
    void failedLoads();
    void restAnswersStayOutOfCache();
    void widgetShowsFallback();
    void htmlLoadsNoLocalFiles();
    void fittedHtmlGrowsWhenItsPictureArrives();

private:
    QImage loadWith(NetworkImageLoader &loader, const QUrl &url);
    int requestsFor(const QString &path) const;
    QUrl picture(const QString &path) const { return QUrl(m_backend.rootUrl() + path); }

    QTemporaryDir m_dir;
    fake::FakeBackend m_backend;
};

void TestNetworkImage::initTestCase()
{
    // An empty result from start() counts as failure. The server has to run first because prepare
    // receives its root address.
    QVERIFY(!m_backend.start().isEmpty());
    widget_test::prepare(m_dir, m_backend.rootUrl().toUtf8());
}

void TestNetworkImage::cleanupTestCase()
{
    m_backend.stop();
}

// Waits up to five seconds for the callback. A null image is a real answer here, the one the
// refused and failed cases expect, so a timeout has to return something that is not null.
QImage TestNetworkImage::loadWith(NetworkImageLoader &loader, const QUrl &url)
{
    QObject context;
    // The optional tells "not answered yet" apart from "answered with a null image". The callback
    // writes to it by reference, so it must not run after this function returns.
    std::optional<QImage> result;
    loader.load(url, &context, [&result](const QImage &image) { result = image; });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 5000))
        return QImage(1, 1, QImage::Format_Mono); // a marker no case expects
    return *result;
}

int TestNetworkImage::requestsFor(const QString &path) const
{
    int n = 0;
    for (const fake::RecordedRequest &r : m_backend.requests())
        n += r.path == path;
    return n;
}

void TestNetworkImage::secondStartUsesDiskCache()
{
    const QString cache = m_dir.filePath(u"image-cache"_s);
    const QString path = u"/uploads/courses/1.png"_s;
    {
        // Locals are destroyed in reverse order, so the loader goes before the manager it was
        // given. The block ends both, which drops the memory copy before the second half.
        QNetworkAccessManager manager;
        NetworkImageLoader loader(manager, cache);
        const QImage first = loadWith(loader, picture(path));
        QCOMPARE(first.size(), QSize(640, 360));
        QCOMPARE(requestsFor(path), 1);
        // The same picture again comes from memory.
        QCOMPARE(loadWith(loader, picture(path)).size(), QSize(640, 360));
        QCOMPARE(requestsFor(path), 1);
    }
    // A new start: a new manager and loader on the same folder, and the network refuses.
    m_backend.overrideRoute({.path = path, .status = 500});
    // If this loader asked the server, it would get the 500 and the log would show two requests.
    // The count staying at 1 proves that the picture came from the folder.
    QNetworkAccessManager manager;
    NetworkImageLoader loader(manager, cache);
    QCOMPARE(loadWith(loader, picture(path)).size(), QSize(640, 360));
    QCOMPARE(requestsFor(path), 1);
    m_backend.clearOverrides();
}

void TestNetworkImage::refusedAddresses_data()
{
    QTest::addColumn<QString>("address");
    const QString localPicture = QStringLiteral(VELMORA_ASSETS_DIR) + u"/images/logo.png"_s;
    QTest::newRow("file") << QUrl::fromLocalFile(localPicture).toString();
    // The same asset as the row before, but as a bare path, which gives a URL without the http
    // scheme.
    QTest::newRow("plain path") << localPicture;
    QTest::newRow("relative") << u"images/logo.png"_s;
    QTest::newRow("qrc") << u"qrc:/images/logo.png"_s;
    QTest::newRow("ftp") << u"ftp://127.0.0.1/logo.png"_s;
    QTest::newRow("data") << u"data:image/png;base64,iVBORw0KGgo="_s;
    // The scheme alone would pass here; the empty host has to be enough for a refusal.
    QTest::newRow("http without host") << u"http:///logo.png"_s;
    QTest::newRow("empty") << QString();
}

void TestNetworkImage::refusedAddresses()
{
    QFETCH(QString, address);
    QNetworkAccessManager manager;
    NetworkImageLoader loader(manager, m_dir.filePath(u"refused-cache"_s));
    QVERIFY(!NetworkImageLoader::isAllowed(QUrl(address)));
    // The log still holds requests from earlier cases, and the last check needs it empty.
    m_backend.clearRequests();
    // A refusal must still call back. A silent one would time out in loadWith and return the
    // marker, which is not null.
    QVERIFY(loadWith(loader, QUrl(address)).isNull());
    QCOMPARE(loader.pendingRequests(), 0);
    QVERIFY(m_backend.requests().isEmpty());
}

void TestNetworkImage::failedLoads_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("not found") << 404 << QByteArray();
    // A success status is not enough: a body that does not decode as a picture must end as a null
    // image too.
    QTest::newRow("not a picture") << 200 << QByteArray("<html>hello</html>");
}

void TestNetworkImage::failedLoads()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // The rows share one cache folder, so each gets its own path: broken-404.png and
    // broken-200.png.
    const QString path = u"/uploads/courses/broken-%1.png"_s.arg(status);
    m_backend.overrideRoute({.path = path, .status = status, .body = body});
    QNetworkAccessManager manager;
    NetworkImageLoader loader(manager, m_dir.filePath(u"failed-cache"_s));
    QVERIFY(loadWith(loader, picture(path)).isNull());
    m_backend.clearOverrides();
}

void TestNetworkImage::restAnswersStayOutOfCache()
{
    QNetworkAccessManager manager;
    NetworkImageLoader loader(manager, m_dir.filePath(u"rest-cache"_s));
    const QUrl api(m_backend.apiUrl() + u"/settings"_s);
    QNetworkReply *reply = manager.get(QNetworkRequest(api));
    QSignalSpy done(reply, &QNetworkReply::finished);
    QVERIFY(done.wait(5000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    reply->deleteLater();
    // Loading a picture through the same manager shows that the cache does store things. Without
    // it, the last check would also pass with a cache that keeps nothing.
    QVERIFY(!loadWith(loader, picture(u"/uploads/courses/2.png"_s)).isNull());
    // A new QNetworkAccessManager has no cache and this case sets none, so the one read here comes
    // from the loader.
    QVERIFY(manager.cache()->metaData(picture(u"/uploads/courses/2.png"_s)).isValid());
    QVERIFY(!manager.cache()->metaData(api).isValid());
}

void TestNetworkImage::widgetShowsFallback()
{
    NetworkImageWidget widget;
    widget.resize(174, 120);
    widget.setFallbackAsset(u"images/fcimg.png"_s);
    widget.setShowSpinner(true);
    widget.show();

    widget.setUrl(QUrl::fromLocalFile(QStringLiteral(VELMORA_ASSETS_DIR) + u"/images/logo.png"_s).toString());
    // Compared without running the event loop: a refused address must fail inside setUrl. The
    // image stays null although a fallback is set.
    QCOMPARE(widget.state(), NetworkImageWidget::State::Failed);
    QVERIFY(widget.image().isNull());

    widget.setUrl(picture(u"/uploads/courses/3.png"_s).toString());
    QCOMPARE(widget.state(), NetworkImageWidget::State::Loading);
    QTRY_COMPARE(widget.state(), NetworkImageWidget::State::Loaded);
    QCOMPARE(widget.image().size(), QSize(640, 360));

    // A later address wins over an earlier one that answers after it.
    widget.setUrl(picture(u"/uploads/courses/4.png"_s).toString());
    widget.setUrl(picture(u"/uploads/courses/missing.png"_s).toString());
    QTRY_COMPARE(widget.state(), NetworkImageWidget::State::Failed);
    // Gives the answer for 4.png time to arrive after the failure; a late one must not turn the
    // state back to Loaded.
    QTest::qWait(100);
    QCOMPARE(widget.state(), NetworkImageWidget::State::Failed);
}

void TestNetworkImage::htmlLoadsNoLocalFiles()
{
    const QString local = QStringLiteral(VELMORA_ASSETS_DIR) + u"/images/logo.png"_s;
    const QUrl remote = picture(u"/uploads/courses/5.png"_s);
    HtmlView view;
    // With the assets folder as a search path, the relative name could be found if local lookups
    // were allowed.
    view.setSearchPaths({QStringLiteral(VELMORA_ASSETS_DIR)});
    view.setHtml(u"<p>Intro</p><img src=\"%1\"><img src=\"%2\"><img src=\"images/logo.png\">"
                 "<img src=\"%3\">"_s.arg(QUrl::fromLocalFile(local).toString(), local, remote.toString()));
    view.resize(400, 300);
    view.show();
    // Waits for the remote picture first, so the local sources are checked after the view has
    // begun loading images.
    QTRY_COMPARE(view.document()->resource(QTextDocument::ImageResource, remote).value<QImage>().size(),
                 QSize(640, 360));
    for (const QString &src : {QUrl::fromLocalFile(local).toString(), local, u"images/logo.png"_s}) {
        const QVariant loaded = view.document()->resource(QTextDocument::ImageResource, QUrl(src));
        QVERIFY2(loaded.value<QImage>().width() <= 1 && loaded.value<QPixmap>().width() <= 1 &&
                     loaded.toByteArray().isEmpty(),
                 qPrintable(src));
    }
}

void TestNetworkImage::fittedHtmlGrowsWhenItsPictureArrives()
{
    HtmlView view;
    view.setFitContent(true);
    view.setHtml(u"<p>Intro</p><img src=\"%1\">"_s.arg(picture(u"/uploads/courses/5.png"_s).toString()));
    view.resize(700, 50);
    const int before = view.heightForWidth(700);
    // The picture is 360 high; the height measured before it came (with a blank stand-in) must
    // not stand.
    QTRY_VERIFY(view.heightForWidth(700) >= before + 300);
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TestNetworkImage)
#include "test_network_image.moc"

// A meeting page in the real browser engine under Xvfb, against the fake's Zoom web client: the
// progress bar, the camera and microphone granted to the meeting's origin and denied to a frame of
// another origin, and the links the page may not follow itself.

#include "fake_backend/fake_backend.h"
#include "features/learning/views/meetings/meeting_pages.h"
#include "features/learning/views/meetings/meeting_web_view.h"
#include "plugins/registration.h"

#include <engine/service.h>
#include <engine/services/url_launcher.h>
#include <engine/services/web_view.h>

#include <QProgressBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Counts the times a widget is shown.
class ShowCounter : public QObject {
public:
    int shows = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

class FakeLauncher : public engine::UrlLauncher {
public:
    QList<QUrl> asked;
    QList<QUrl> launched;

    void canLaunch(const QUrl &url, std::function<void(bool)> done) override
    {
        asked << url;
        QTimer::singleShot(0, [done] { done(true); });
    }
    void launch(const QUrl &url, std::function<void(bool)>) override { launched << url; }
};

QStringList *s_printed = nullptr;

void keepPrinted(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (s_printed)
        s_printed->append(text);
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

class TestMeetingWebView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void meetingPage();

private:
    QString script(engine::WebView *view, const QString &code);

    fake::FakeBackend m_fake;
    std::shared_ptr<FakeLauncher> m_launcher = std::make_shared<FakeLauncher>();
    QStringList m_printed;
};

void TestMeetingWebView::initTestCase()
{
    QVERIFY(!m_fake.start().isEmpty());
    engine::PluginRegistrar registrar("web_view");
    WebViewPluginRegisterWithRegistrar(&registrar);
    engine::ServiceRegistry::instance().publish(engine::UrlLauncher::identifier, m_launcher);
    s_printed = &m_printed;
    qInstallMessageHandler(keepPrinted);
}

QString TestMeetingWebView::script(engine::WebView *view, const QString &code)
{
    std::optional<QString> result;
    view->runJavaScript(code, [&result](const QVariant &value) { result = value.toString(); });
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, 10000))
        return u"<no answer>"_s;
    return *result;
}

void TestMeetingWebView::meetingPage()
{
    const QUrl root(m_fake.rootUrl());
    // The same server under another name is another origin.
    QUrl other = root;
    other.setHost(u"localhost"_s);
    const QString frame = other.toString() + u"/wc/999/join?pwd=x"_s;
    const QUrl address(m_fake.rootUrl() + u"/wc/123/join?pwd=secret&frame="_s +
                       QString::fromLatin1(QUrl::toPercentEncoding(frame)));

    ZoomLaunchMeeting page(address.toString());
    page.resize(1000, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    MeetingWebView *web = page.webView();
    QVERIFY(web->webView());
    QProgressBar *bar = web->progressBar();

    // Loading shows the bar; at 100 % it goes.
    QTRY_VERIFY_WITH_TIMEOUT(web->progress() > 0, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(web->progress(), 1.0, 20000);
    QVERIFY(!bar->isVisible());
    QCOMPARE(script(web->webView(), u"document.getElementById('details').textContent"_s),
             u"Meeting 123, pass code secret"_s);

    // The meeting's own request is granted; the frame of another origin is refused.
    const QString meetingOrigin = u"http://127.0.0.1:%1"_s.arg(root.port());
    const QString otherOrigin = u"http://localhost:%1"_s.arg(root.port());
    QTRY_VERIFY_WITH_TIMEOUT(
        m_printed.join(u'\n').contains(u"granted a permission request of "_s + meetingOrigin), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_printed.join(u'\n').contains(u"denied a permission request of "_s + otherOrigin), 20000);
    QVERIFY(!m_printed.join(u'\n').contains(u"granted a permission request of "_s + otherOrigin));
    QTRY_COMPARE_WITH_TIMEOUT(script(web->webView(), u"document.getElementById('media').textContent"_s),
                              u"camera and microphone on"_s, 20000);

    // The Zoom application's link goes to the system and the page stays; a local file is refused.
    const QUrl before = web->webView()->url();
    script(web->webView(), u"document.getElementById('appLink').click(); 'clicked'"_s);
    QTRY_COMPARE_WITH_TIMEOUT(m_launcher->launched.size(), 1, 10000);
    QCOMPARE(m_launcher->launched.first().scheme(), u"zoomus"_s);
    script(web->webView(), u"document.getElementById('fileLink').click(); 'clicked'"_s);
    QTest::qWait(500);
    QCOMPARE(web->webView()->url(), before);
    QCOMPARE(m_launcher->asked.size(), 1);

    // The next page shows the bar again while it loads, however briefly: a local page can load
    // between two looks, so the bar's appearances are counted.
    ShowCounter barShows;
    bar->installEventFilter(&barShows);
    web->webView()->load(QUrl(m_fake.rootUrl() + u"/wc/124/join?pwd=y"_s));
    QTRY_VERIFY_WITH_TIMEOUT(barShows.shows > 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(web->progress(), 1.0, 20000);
    bar->removeEventFilter(&barShows);

    const QString folder = qEnvironmentVariable("LIVE_CLASS_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(500);
        page.grab().save(folder + u"/meeting-page.png"_s);
    }
}

QTEST_MAIN(TestMeetingWebView)
#include "test_meeting_web_view.moc"

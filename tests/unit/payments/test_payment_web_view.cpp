// The payment web view in the real browser engine: which links to other applications leave it.

#include "payment_fixture.h"

#include "support/engine_stand_ins.h"

#include <engine/service.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The page: the service's own links to write, to call and to a meeting application; a frame of
// another origin that follows a link by itself and offers one of its own; and a script of the page
// that follows a link with nobody clicking.
const char *const page =
    "<!DOCTYPE html><html><body style=\"margin:0\">\n"
    "<a id=\"mail\" href=\"mailto:help@marvessa.test\" style=\"display:block;height:100px;background:#ddd\">Write to us</a>\n"
    "<a id=\"zoom\" href=\"zoommtg://zoom.us/join?confno=1\" style=\"display:block;height:100px\">Join the meeting</a>\n"
    "<iframe style=\"display:block;width:400px;height:100px;border:0\" src=\"data:text/html,%3Cbody style='margin:0'%3E%3Ca href='tel:5550100' style='display:block;height:100px;background:%23ccc'%3ECall us%3C/a%3E%3Cscript%3Elocation.href='mailto:frame@other.test'%3C/script%3E\"></iframe>\n"
    "<script>setTimeout(function () { location.href = 'tel:5550199'; }, 50);</script>\n"
    "</body></html>";

// The widget that takes the browser's input, so that a click is the student's own.
QWidget *inputOf(QWidget *root)
{
    for (QWidget *child : root->findChildren<QWidget *>()) {
        if (child->inherits("QWebEngineView"))
            return child->focusProxy();
    }
    return nullptr;
}

} // namespace

class TestPaymentWebView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fixture.start();
        engine::ServiceRegistry::instance().publish(engine::UrlLauncher::identifier, m_launcher);
    }
    void init() { m_fixture.reset(); }

    void onlyAClickedLinkOfThePageItselfLeavesTheView();

private:
    PaymentFixture m_fixture;
    std::shared_ptr<FakeLauncher> m_launcher = std::make_shared<FakeLauncher>();
};

void TestPaymentWebView::onlyAClickedLinkOfThePageItselfLeavesTheView()
{
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new PaymentWebView({});
    layout->addWidget(view);
    m_fixture.navigator()->push(host);
    view->loadHtml(QString::fromUtf8(page), QUrl(m_fixture.backend().rootUrl() + u"/shop/"_s));
    QVERIFY(m_fixture.runWhenLoaded(view, u"/shop/"_s, QString()));
    QWidget *input = inputOf(view);
    QVERIFY(input);

    // What nobody clicked, and the frame's link clicked, stay in the view; so does a meeting link.
    QTest::qWait(500);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 250)); // the frame's "Call us"
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 150)); // "Join the meeting"
    QTest::qWait(500);
    QVERIFY2(m_launcher->launched.isEmpty(), qPrintable(m_launcher->launched.value(0).toString()));

    // The page's own link, clicked: handed to the system, which has a handler for it.
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 50));
    QTRY_COMPARE_WITH_TIMEOUT(m_launcher->launched.size(), 1, 10000);
    QCOMPARE(m_launcher->launched.first(), QUrl(u"mailto:help@marvessa.test"_s));

    // Without a handler nothing is launched.
    m_launcher->canOpen = false;
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 50));
    QTRY_COMPARE(m_launcher->asked.size(), 2);
    QTest::qWait(200);
    QCOMPARE(m_launcher->launched.size(), 1);
    QVERIFY(view->url().path().startsWith(u"/shop/"));
}

QTEST_MAIN(TestPaymentWebView)
#include "test_payment_web_view.moc"

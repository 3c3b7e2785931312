/*
 * Checks the page that takes a payment through the SSLCommerz gateway, from its order request to
 * the result it signals. One table gives it answers without a usable payment address, and the page
 * must leave without signalling a result. The other places an order through the payment
 * controller, presses a button on the gateway's page and passes the finished signal to
 * getCadList(), which either reports the payment or shows a notice.
 */
#include "payment_fixture.h"

#include "core/obtain_controller.h"
#include "features/cart/controllers/payment_controller.h"
#include "features/cart/providers/sslcommerz/ssl_commerz.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

class TestSslCommerzPayment : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init()
    {
        m_fixture.reset();
        // Stored again for each row, after the reset, because the order request is expected to
        // carry a Bearer header.
        m_fixture.shell().storeStudentToken();
    }

    void noPaymentPageGoesBack_data();
    void noPaymentPageGoesBack();
    void gatewayOutcomes_data();
    void gatewayOutcomes();

private:
    // The status stays 200, so a page that goes back has judged the body and not the HTTP status.
    void answerWith(const QByteArray &body)
    {
        m_fixture.backend().overrideRoute(
            {.method = "POST", .path = u"/api/make-order-ssl"_s, .status = 200, .body = body});
    }

    PaymentFixture m_fixture;
};

void TestSslCommerzPayment::noPaymentPageGoesBack_data()
{
    QTest::addColumn<std::optional<QString>>("tracking");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("sent");
    // An empty answer leaves the backend's own route in place, which refuses the order. The
    // missing id must be sent as an explicit null, not left out of the body.
    QTest::newRow("null tracking id, refused") << std::optional<QString>() << QByteArray()
                                               << R"({"tracking_id":null})"_ba;
    QTest::newRow("empty address") << std::optional<QString>(u"T1"_s) << R"({"success":true,"data":""})"_ba
                                   << R"({"tracking_id":"T1"})"_ba;
    // The address is well formed here, so the success flag alone has to stop the page.
    QTest::newRow("success false") << std::optional<QString>(u"T1"_s)
                                   << R"({"success":false,"data":"http://127.0.0.1:1/pay"})"_ba
                                   << R"({"tracking_id":"T1"})"_ba;
    // Success is true and the address is not empty; what rules it out is its scheme.
    QTest::newRow("not a web address") << std::optional<QString>(u"T1"_s)
                                       << R"({"success":true,"data":"file:///etc/passwd"})"_ba
                                       << R"({"tracking_id":"T1"})"_ba;
}

void TestSslCommerzPayment::noPaymentPageGoesBack()
{
    QFETCH(std::optional<QString>, tracking);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, sent);
    if (!answer.isEmpty())
        answerWith(answer);
    auto *page = new SslCommerz(tracking);
    // The spy is attached before the page is pushed, so even a signal sent during the push would
    // be counted.
    QSignalSpy finished(page, &SslCommerz::finished);
    m_fixture.navigator()->push(page);
    QVERIFY(page->isLoading());
    QVERIFY(m_fixture.waitForTop(page, false));
    QCOMPARE(finished.size(), 0);
    const auto request = m_fixture.lastRequestTo(u"/api/make-order-ssl"_s);
    QVERIFY(request);
    // Parsing and dumping the body again removes differences in spacing, so the comparison is
    // about members and values.
    QCOMPARE(QByteArray::fromStdString(json::parse(request->body)->dump()), sent);
    QVERIFY(request->header("Authorization").startsWith("Bearer "));
}

void TestSslCommerzPayment::gatewayOutcomes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("result");
    QTest::newRow("paid") << u"success"_s << u"/sslcommerz/success"_s << u"success"_s;
    // The gateway's address says "fail" while the page's signal says "failed"; the two columns are
    // kept apart for this reason.
    QTest::newRow("declined") << u"fail"_s << u"/sslcommerz/fail"_s << u"failed"_s;
    QTest::newRow("cancelled") << u"cancel"_s << u"/sslcommerz/cancel"_s << u"cancel"_s;
}

void TestSslCommerzPayment::gatewayOutcomes()
{
    QFETCH(QString, button);
    QFETCH(QString, path);
    QFETCH(QString, result);
    // A real order and the real report: the backend validates the payment at its success address
    // and accepts the report only then.
    BackendFixture::bindControllers();
    auto *payment = obtainController<PaymentController>();
    QList<std::chrono::milliseconds> delays;
    // The replacement schedule notes the delay and drops the callback, so no delayed navigation
    // takes place. The number of entries tells how far the controller has come: one after the
    // order, two after an accepted report.
    payment->setSchedule([&delays](std::chrono::milliseconds delay, QObject *, std::function<void()>) {
        delays.append(delay);
    });
    m_fixture.shell().settle();
    payment->makeOrderOld();
    QTRY_COMPARE(delays.size(), 1); // the order is placed; the payment screen would follow
    // The order's own requests are forgotten, so the checks below see those made during the
    // payment.
    m_fixture.backend().clearRequests();

    auto *page = new SslCommerz(payment->addressTrackingId());
    QSignalSpy finished(page, &SslCommerz::finished);
    // The page only signals its result. This connection is what leads from there to the report or
    // the notice.
    QObject::connect(page, &SslCommerz::finished, payment, [payment](const QString &r) { payment->getCadList(r); });
    m_fixture.navigator()->push(page);
    PaymentWebView *view = m_fixture.webViewIn(page);
    QVERIFY(view);
    QVERIFY(m_fixture.runWhenLoaded(view, u"/sslcommerz/pay/"_s, u"document.getElementById('%1').click()"_s.arg(button)));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished.first().first().toString(), result);
    QVERIFY(m_fixture.waitForTop(page, false));
    // The gateway's post reached the backend's result address before anything was reported.
    const auto posted = m_fixture.lastRequestTo(path);
    QVERIFY(posted);
    QCOMPARE(posted->method, "POST"_ba);
    if (result == u"success") {
        QTRY_COMPARE_WITH_TIMEOUT(delays.size(), 2, 10000); // the accepted report's way to the Dashboard
        QCOMPARE(delays.last(), std::chrono::milliseconds(2000));
        QVERIFY(!m_fixture.notices().titles().contains(u"Failed"_s));
        QCOMPARE(m_fixture.requestsTo(u"/api/make-payment/Sslcommerz"_s).size(), 1);
    } else {
        QTRY_VERIFY(m_fixture.notices().titles().contains(u"Oops"_s));
        // Pending work is allowed to finish first, since a report sent late would otherwise escape
        // the check for none.
        m_fixture.shell().settle();
        QVERIFY(m_fixture.requestsTo(u"/api/make-payment/Sslcommerz"_s).isEmpty());
    }
}

QTEST_MAIN(TestSslCommerzPayment)
#include "test_sslcommerz_payment.moc"

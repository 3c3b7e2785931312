/*
 * Drives the PayPal payment page through its web view against the fixture's backend, then checks
 * what the backend was asked and what the student sees. The page tests open a page with openPage,
 * wait for the approval page or a notice, and read the recorded requests, the notices and the
 * navigation stack. They share one fixture, started once and reset before each test, and their
 * exact counts rely on that reset. The last test opens no page and compares the order JSON
 * directly.
 */
#include "payment_fixture.h"

#include "features/cart/providers/paypal/paypal_payment.h"

using namespace Qt::StringLiterals;

class TestPaypalPayment : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init() { m_fixture.reset(); }

    void approvedPaymentFinishesOnce();
    void cancelledPaymentIsToldAndFinishesNothing();
    void refusedTokenStopsBeforeAnyPayment();
    void orderParamsChargeTheCheckoutAmount();

private:
    // The callback writes into the caller's list, so the list must live as long as the page can
    // still finish. A list, unlike a flag, shows a second finish. The parsed amount is
    // dereferenced at once, so pass text that Money::parse accepts.
    PaypalPayment *openPage(const QString &amount, QStringList *finished)
    {
        auto *page = new PaypalPayment([finished](QString id) { finished->append(id); },
                                       *payments::Money::parse(amount));
        m_fixture.navigator()->push(page);
        return page;
    }

    PaymentFixture m_fixture;
};

void TestPaypalPayment::approvedPaymentFinishesOnce()
{
    QStringList finished;
    PaypalPayment *page = openPage(u"25.5"_s, &finished);
    PaymentWebView *view = m_fixture.webViewIn(page);
    QVERIFY(view);
    // The button exists only once the approval page has loaded, so the click is handed over to run
    // at that point.
    QVERIFY(m_fixture.runWhenLoaded(view, u"/paypal/approve/"_s, u"document.getElementById('approve').click()"_s));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QVERIFY(finished.first().startsWith(u"PAYID-"));
    QVERIFY(m_fixture.waitForTop(page, false));
    // Counted again after the page has left the top, to catch a second finish during closing.
    QCOMPARE(finished.size(), 1);

    const auto token = m_fixture.lastRequestTo(u"/paypal/v1/oauth2/token"_s);
    // QVERIFY leaves the test on failure, so the dereferences below always have a request.
    QVERIFY(token);
    QCOMPARE(token->query, u"grant_type=client_credentials"_s);
    QCOMPARE(token->header("Authorization"),
             "Basic " + QByteArray("fake-paypal-client-id:fake_paypal_client_secret").toBase64());
    const auto payment = m_fixture.lastRequestTo(u"/paypal/v1/payments/payment"_s);
    QVERIFY(payment);
    const Json body = *json::parse(payment->body);
    const Json &amount = body["transactions"][0]["amount"];
    // Compared as text, so key order counts, and so do the quotes: 25.5 must go out as the string
    // "25.50".
    QCOMPARE(QByteArray::fromStdString(amount.dump()),
             QByteArray("{\"total\":\"25.50\",\"currency\":\"USD\",\"details\":{\"subtotal\":\"25.50\"}}"));
    // The return address was caught, never loaded.
    QVERIFY(m_fixture.requestsTo(u"/paypal/return"_s).isEmpty());
    m_fixture.screenshot(u"paypal_done"_s);
}

void TestPaypalPayment::cancelledPaymentIsToldAndFinishesNothing()
{
    QStringList finished;
    PaypalPayment *page = openPage(u"10"_s, &finished);
    PaymentWebView *view = m_fixture.webViewIn(page);
    QVERIFY(view);
    QVERIFY(m_fixture.runWhenLoaded(view, u"/paypal/approve/"_s, QString()));
    m_fixture.screenshot(u"paypal_approval"_s);
    // Clicked after the screenshot, because cancelling takes the page off the top.
    view->runJavaScript(u"document.getElementById('cancel').click()"_s);
    QVERIFY(m_fixture.waitForTop(page, false, 20000));
    QVERIFY(finished.isEmpty());
    QVERIFY(m_fixture.requestsTo(u"/paypal/cancel"_s).isEmpty());
    // The student is told, not left believing the payment is on its way.
    QCOMPARE(m_fixture.notices().titles(), QStringList{u"Payment cancelled"_s});
    QCOMPARE(m_fixture.notices().shown.last().message, u"The PayPal payment was cancelled."_s);
}

void TestPaypalPayment::refusedTokenStopsBeforeAnyPayment()
{
    // Set before the page opens, since the page asks for its token without any click.
    m_fixture.backend().overrideRoute({.method = "POST", .path = u"/paypal/v1/oauth2/token"_s, .status = 401,
                                       .body = R"({"error":"invalid_client"})"_ba});
    QStringList finished;
    PaypalPayment *page = openPage(u"10"_s, &finished);
    // The notice marks the refusal as handled; checking earlier for a missing payment request
    // would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.notices().shown.size(), 1, 10000);
    QCOMPARE(m_fixture.notices().shown.first().duration, std::chrono::milliseconds(10000));
    QVERIFY(m_fixture.requestsTo(u"/paypal/v1/payments/payment"_s).isEmpty());
    QVERIFY(!page->approvalUrl());
    // Unlike a cancelled payment, a refused token leaves the page on top.
    QCOMPARE(m_fixture.navigator()->rootStack()->top(), page);
}

void TestPaypalPayment::orderParamsChargeTheCheckoutAmount()
{
    // 3050 minor units are 30.50 dollars, expected as both total and subtotal.
    const Json params = PaypalServices::getOrderParams(payments::Money::fromMinorUnits(3050), u"USD"_s, QUrl(u"https://shop.example/return"_s),
                                                       QUrl(u"https://shop.example/cancel"_s));
    const char *expected =
        "{\"intent\":\"sale\",\"payer\":{\"payment_method\":\"paypal\"},\"transactions\":[{\"amount\":"
        "{\"total\":\"30.50\",\"currency\":\"USD\",\"details\":{\"subtotal\":\"30.50\"}},"
        "\"description\":\"The payment transaction description.\","
        "\"payment_options\":{\"allowed_payment_method\":\"INSTANT_FUNDING_SOURCE\"}}],"
        "\"note_to_payer\":\"Contact us for any questions on your order.\","
        "\"redirect_urls\":{\"return_url\":\"https://shop.example/return\","
        "\"cancel_url\":\"https://shop.example/cancel\"}}";
    QCOMPARE(QByteArray::fromStdString(params.dump()), QByteArray(expected));
}

QTEST_MAIN(TestPaypalPayment)
#include "test_paypal_payment.moc"

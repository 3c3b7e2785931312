/*
 * Drives the Razorpay checkout from the payment screen against a fake backend. The flow tests
 * offer one payment method, push the screen, call dispatch() and, where an order could be made,
 * work the checkout page by running JavaScript in its web view. They check the order request, the
 * notice and report that follow each way out of the checkout, and the stop after a failed order.
 * One fixture is shared by the whole class, started once and reset before each run. The last test
 * leaves the screen out and works on a RazorpayCheckout directly.
 */
#include "payment_fixture.h"

#include "features/cart/payments/in_app/razorpay_checkout.h"

#include <QPushButton>

class TestRazorpayFlow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    // Qt Test runs init() before each data row as well as before each function, so rows do not
    // inherit notices or screens from the row before.
    void init() { m_fixture.reset(); }

    void orderAmountIsRoundedAndAuthenticated_data();
    void orderAmountIsRoundedAndAuthenticated();
    void checkoutOutcomes_data();
    void checkoutOutcomes();
    void failedOrderStopsTheFlow();
    void eventsAfterTheScreenClosedAreDropped();

private:
    // RazorPay is the one method on offer, and the tests call dispatch() without choosing a method
    // first. Values the order depends on, such as the amount, are set on the controller before
    // this call.
    PaymentScreen *openScreen(FakePaymentController &controller)
    {
        controller.offer({u"RazorPay"_s});
        auto *screen = new PaymentScreen(controller.model(), paymentMethods());
        m_fixture.navigator()->push(screen);
        return screen;
    }

    PaymentFixture m_fixture;
};

void TestRazorpayFlow::orderAmountIsRoundedAndAuthenticated_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<qint64>("minor");
    QTest::newRow("1500.0") << u"1500.0"_s << qint64(150000);
    QTest::newRow("1500.75") << u"1500.75"_s << qint64(150075);
    // In binary floating point 19.99 * 100 is slightly below 1999, so cutting off the fraction
    // would send 1998. This row fails unless the amount is rounded or computed in decimals.
    QTest::newRow("19.99") << u"19.99"_s << qint64(1999);
}

void TestRazorpayFlow::orderAmountIsRoundedAndAuthenticated()
{
    QFETCH(QString, amount);
    QFETCH(qint64, minor);
    FakePaymentController controller;
    controller.amount.set(amount);
    PaymentScreen *screen = openScreen(controller);
    screen->dispatch();
    PaymentWebView *view = m_fixture.webViewIn(&m_fixture.shell().window());
    QVERIFY(view);
    // Looked up without waiting, because the checkout's web view appears only after the order has
    // been requested.
    const auto order = m_fixture.lastRequestTo(u"/razorpay/v1/orders"_s);
    QVERIFY(order);
    // HTTP Basic authentication: key and secret joined by a colon, then Base64-encoded.
    QCOMPARE(order->header("authorization"),
             "Basic " + QByteArray("rzp_test_fakeKey0123456:fakeRazorpaySecret012345").toBase64());
    QCOMPARE(order->header("Content-Type"), "application/json"_ba);
    QCOMPARE(order->header("Accept"), "application/json"_ba);
    const Json body = *json::parse(order->body);
    QCOMPARE(body["amount"].get<qint64>(), minor);
    QCOMPARE(QString::fromStdString(body["currency"].get<std::string>()), u"INR"_s);
    QCOMPARE(QString::fromStdString(body["receipt"].get<std::string>()), u"TRK-7"_s);
    // The checkout shows the order.
    QVERIFY(m_fixture.runWhenLoaded(view, QString(), QString()));
    QVariant summary;
    // runJavaScript() answers later through its callback, so each round starts a new read and then
    // tests whatever has arrived so far; the comma operator makes contains() the condition. The
    // `||{}` keeps the script from throwing while the element does not exist yet.
    QTRY_VERIFY_WITH_TIMEOUT(
        (view->runJavaScript(u"(document.getElementById('rzp-summary')||{}).textContent"_s,
                             [&](const QVariant &v) { summary = v; }),
         summary.toString().contains(u"order_"_s)),
        10000);
    QVERIFY(summary.toString().startsWith(u"Marvessa "_s));
    m_fixture.screenshot(u"razorpay_checkout"_s);
    view->runJavaScript(u"document.getElementById('rzp-close').click()"_s);
    // Closing the checkout ends the attempt, and Continue has to come back so that another one can
    // be started.
    QTRY_VERIFY_WITH_TIMEOUT(screen->continueButton()->isEnabled(), 10000);
}

void TestRazorpayFlow::checkoutOutcomes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("reported");
    // The message column holds just the beginning of the expected text, since the id that follows
    // "pay_" is not known to the table.
    QTest::newRow("paid") << u"rzp-pay"_s << u"Order Completed"_s << u"Payment ID: pay_"_s << true;
    QTest::newRow("declined") << u"rzp-fail"_s << u"Error"_s << u"Your payment has been declined by the bank."_s << false;
    // For an external wallet the notice consists of the wallet's name, and the outcome counts as
    // unpaid: nothing is reported.
    QTest::newRow("external wallet") << u"rzp-wallet"_s << u"Error"_s << u"paytm"_s << false;
    QTest::newRow("closed") << u"rzp-close"_s << u"Error"_s << u"Payment processing cancelled by user"_s << false;
}

void TestRazorpayFlow::checkoutOutcomes()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, reported);
    FakePaymentController controller;
    PaymentScreen *screen = openScreen(controller);
    screen->dispatch();
    PaymentWebView *view = m_fixture.webViewIn(&m_fixture.shell().window());
    QVERIFY(view);
    QVERIFY(m_fixture.runWhenLoaded(view, QString(), QString()));
    // The checkout script renders its buttons once it has been opened.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // `!!` turns the element into a plain true or false. A valid value therefore means
            // that the script has answered, and its truth says whether the button is there.
            QVariant found;
            view->runJavaScript(u"!!document.getElementById('%1')"_s.arg(button), [&](const QVariant &v) { found = v; });
            return QTest::qWaitFor([&] { return found.isValid(); }, 2000) && found.toBool();
        }(),
        15000);
    view->runJavaScript(u"document.getElementById('%1').click()"_s.arg(button));
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.notices().titles().contains(title), 15000);
    // The awaited title may stand anywhere in the list, but the message is read from the last
    // notice. An outcome that showed another notice after its own would fail here.
    const Notice notice = m_fixture.notices().shown.last();
    QVERIFY2(notice.message.startsWith(message), qPrintable(notice.message));
    QTRY_VERIFY(screen->continueButton()->isEnabled());
    if (reported) {
        QTRY_COMPARE(controller.reports.size(), 1);
        QCOMPARE(controller.reports.first().first, u"RazorPay"_s);
        const Json map = *json::parse(controller.reports.first().second);
        QStringList keys;
        for (auto it = map.begin(); it != map.end(); ++it)
            keys << QString::fromStdString(it.key());
        // The order of the keys is part of the check, so it relies on Json keeping members as they
        // stand in the text. A sorting JSON type would put "tracking" last.
        QCOMPARE(keys, (QStringList{u"amount"_s, u"tracking"_s, u"razorpay_payment_id"_s, u"razorpay_order_id"_s,
                                    u"razorpay_signature"_s}));
        QVERIFY(map["razorpay_order_id"].get<std::string>().starts_with("order_"));
    } else {
        // There is no event to wait for when nothing should happen, so a late report gets 200 ms
        // to show itself.
        QTest::qWait(200);
        QVERIFY(controller.reports.isEmpty());
    }
}

void TestRazorpayFlow::failedOrderStopsTheFlow()
{
    // Both the status and the body are unusable, so neither can be taken for an order.
    m_fixture.backend().overrideRoute({.method = "POST", .path = u"/razorpay/v1/orders"_s, .status = 500,
                                       .body = "not json"_ba});
    FakePaymentController controller;
    PaymentScreen *screen = openScreen(controller);
    screen->dispatch();
    // Exactly two notices are expected, and the error has to be the second.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.notices().shown.size(), 2, 10000);
    QCOMPARE(m_fixture.notices().shown.last().title, u"Error"_s);
    QVERIFY(!m_fixture.shell().window().findChild<PaymentWebView *>());
    QTRY_VERIFY(screen->continueButton()->isEnabled());
}

void TestRazorpayFlow::eventsAfterTheScreenClosedAreDropped()
{
    RazorpayCheckout checkout;
    int calls = 0;
    checkout.on(RazorpayCheckout::EVENT_PAYMENT_ERROR, [&](const Json &) { ++calls; });
    checkout.clear();
    // Without a key the checkout fails at once, and nobody is listening any more.
    checkout.open(Json::object());
    // Compared without waiting: open() raises its error before it returns. The second half repeats
    // the call with a listener and counts one, which shows that the zero here comes from clear()
    // and not from an event that was never raised.
    QCOMPARE(calls, 0);
    checkout.on(RazorpayCheckout::EVENT_PAYMENT_ERROR, [&](const Json &r) {
        ++calls;
        QCOMPARE(r["code"].get<int>(), RazorpayCheckout::INVALID_OPTIONS);
    });
    checkout.open(Json::object());
    QCOMPARE(calls, 1);
}

// The Q_OBJECT class is defined in a .cpp, so the code moc generates for it has to be included
// after the class.
QTEST_MAIN(TestRazorpayFlow)
#include "test_razorpay_flow.moc"

/*
 * Drives the PayStack and PayTM flows from the payment screen through their checkout web pages and
 * checks what reaches the controller. A test opens a screen with one offered method, calls
 * dispatch(), and presses buttons in the checkout by running JavaScript in its web view. The
 * Continue button becoming enabled again marks the end of the flow, after which reports and
 * notices are checked. The fixture is started once and reset before each test, while each run has
 * its own controller.
 */
#include "payment_fixture.h"

#include <QPushButton>

namespace {

// Waits until the element exists in the checkout page, then clicks it.
bool clickInCheckout(PaymentFixture &fixture, const QString &id)
{
    // webViewIn waits up to ten seconds for a view to appear, so this may be called right after
    // dispatch().
    PaymentWebView *view = fixture.webViewIn(&fixture.shell().window());
    if (!view || !fixture.runWhenLoaded(view, QString(), QString()))
        return false;
    // A complete document may still lack elements that its scripts add later, so the element is
    // asked for again until it turns up or 15 seconds pass.
    const bool found = QTest::qWaitFor(
        [&] {
            QVariant present;
            // The double negation makes the script answer true or false. A valid false means the
            // element is not there yet, while an invalid value means no answer has come.
            view->runJavaScript(u"!!document.getElementById('%1')"_s.arg(id), [&](const QVariant &v) { present = v; });
            return QTest::qWaitFor([&] { return present.isValid(); }, 2000) && present.toBool();
        },
        15000);
    if (found)
        view->runJavaScript(u"document.getElementById('%1').click()"_s.arg(id));
    // True means the click was sent, not that the page has acted on it; callers wait for the
    // effect themselves.
    return found;
}

// Reads the element's text once and does not wait for the element to exist, so the caller must
// have seen it first, as paystackOutcomes does with clickInCheckout. The ||{} keeps a missing
// element from raising a script error.
QString summaryOf(PaymentFixture &fixture, const QString &id)
{
    PaymentWebView *view = fixture.webViewIn(&fixture.shell().window());
    QVariant text;
    if (view)
        view->runJavaScript(u"(document.getElementById('%1')||{}).textContent"_s.arg(id), [&](const QVariant &v) { text = v; });
    (void)QTest::qWaitFor([&] { return text.isValid(); }, 5000);
    return text.toString();
}

} // namespace

class TestInAppFlows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init()
    {
        m_fixture.reset();
        m_fixture.shell().storeStudentToken();
    }

    void paystackOutcomes_data();
    void paystackOutcomes();
    void paytmOutcomes_data();
    void paytmOutcomes();
    void paytmTokenFailureStopsTheFlow();

private:
    PaymentScreen *openScreen(FakePaymentController &controller, const QString &method)
    {
        // offer() also selects the first method it is given, so dispatch() needs no click on the
        // method list.
        controller.offer({method});
        PaymentScreenModel model = controller.model();
        // These two values come back in the PayTM order as order_id=CART-TRK-1 and user_id=5. The
        // controller's own tracking id is TRK-7, so a mix-up of the two would show.
        model.cartTracking = [] { return u"CART-TRK-1"_s; };
        model.userId = [] { return u"5"_s; };
        auto *screen = new PaymentScreen(model, paymentMethods());
        m_fixture.navigator()->push(screen);
        return screen;
    }

    PaymentFixture m_fixture;
};

void TestInAppFlows::paystackOutcomes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("reported");
    QTest::newRow("paid") << u"ps-pay"_s << true;
    QTest::newRow("declined") << u"ps-decline"_s << false;
    QTest::newRow("closed") << u"ps-close"_s << false;
}

void TestInAppFlows::paystackOutcomes()
{
    QFETCH(QString, button);
    QFETCH(bool, reported);
    FakePaymentController controller;
    // The fixture's default of 1500.0 has no cents; 1500.75 shows that the fraction survives both
    // in the checkout summary and in the report.
    controller.amount.set(u"1500.75"_s);
    PaymentScreen *screen = openScreen(controller, u"PayStack"_s);
    screen->dispatch();
    QVERIFY(clickInCheckout(m_fixture, u"ps-summary"_s)); // waits for the checkout to open
    const QString summary = summaryOf(m_fixture, u"ps-summary"_s);
    // Rounded minor units, the currency setting and a fresh reference.
    QVERIFY2(summary.startsWith(u"1500.75 ZAR for student@marvessa.test - KVQ-Android_"_s), qPrintable(summary));
    if (button == u"ps-pay")
        m_fixture.screenshot(u"paystack_checkout"_s);
    QVERIFY(clickInCheckout(m_fixture, button));
    // Must come before the checks below: in the runs that expect no report, an empty list proves
    // something only once the flow has ended.
    QTRY_VERIFY_WITH_TIMEOUT(screen->continueButton()->isEnabled(), 15000);
    if (reported) {
        QTRY_COMPARE(controller.reports.size(), 1);
        QCOMPARE(controller.reports.first().first, u"PayStack"_s);
        const Json map = *json::parse(controller.reports.first().second);
        // The amount is reported as text in the controller's own spelling, not as a number or in
        // minor units.
        QCOMPARE(QString::fromStdString(map["amount"].get<std::string>()), u"1500.75"_s);
        QCOMPARE(QString::fromStdString(map["payment_method"].get<std::string>()), u"PayStack"_s);
        // Only the prefix can be compared, because the rest of the reference is new for each
        // payment.
        QVERIFY(map["transaction_id"].get<std::string>().starts_with("KVQ-Android_"));
    } else {
        // Declining and closing end alike for PayStack. The search covers the titles of all
        // notices since the reset, so a later notice does not hide this one.
        QTRY_VERIFY(m_fixture.notices().titles().contains(u"Payment cancelled"_s));
        QVERIFY(controller.reports.isEmpty());
    }
}

void TestInAppFlows::paytmOutcomes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("TXN_SUCCESS") << u"ptm-pay"_s << true << QString() << QString();
    QTest::newRow("TXN_FAILURE") << u"ptm-fail"_s << false << u"Payment failed"_s
                                 << u"Your payment has been declined by your bank."_s;
    QTest::newRow("closed") << u"ptm-close"_s << false << u"Payment cancelled"_s
                            << u"The PayTM payment was cancelled."_s;
}

void TestInAppFlows::paytmOutcomes()
{
    QFETCH(QString, button);
    QFETCH(bool, reported);
    FakePaymentController controller;
    PaymentScreen *screen = openScreen(controller, u"PayTM"_s);
    screen->dispatch();
    QVERIFY(clickInCheckout(m_fixture, button));
    QTRY_VERIFY_WITH_TIMEOUT(screen->continueButton()->isEnabled(), 15000);

    // The order request is checked for every outcome, since it goes out before the checkout
    // buttons can be pressed.
    const auto order = m_fixture.lastRequestTo(u"/api/paytm-order-generate"_s);
    QVERIFY(order);
    QVERIFY(!order->hasHeader("ApiKey"));
    QStringList fields;
    for (const fake::FormField &f : order->fields)
        fields << f.name + u'=' + QString::fromUtf8(f.value);
    // Comparing the whole list fixes the names, values and order of the fields, and an extra field
    // fails too. The amount is sent as the controller spells it, 1500.0.
    QCOMPARE(fields, (QStringList{u"user_id=5"_s, u"amount=1500.0"_s, u"currency=INR"_s, u"order_id=CART-TRK-1"_s}));
    if (reported) {
        QTRY_COMPARE(controller.reports.size(), 1);
        QCOMPARE(controller.reports.first().first, u"PayTM"_s);
        const Json map = *json::parse(controller.reports.first().second);
        QCOMPARE(QString::fromStdString(map["STATUS"].get<std::string>()), u"TXN_SUCCESS"_s);
        // The answer carries the same id that was sent as order_id, which ties the report to this
        // cart.
        QCOMPARE(QString::fromStdString(map["ORDERID"].get<std::string>()), u"CART-TRK-1"_s);
    } else {
        // Told in place of the processing notice, which would otherwise stay until it times out.
        QFETCH(QString, title);
        QFETCH(QString, message);
        QTRY_COMPARE(m_fixture.notices().title(), title);
        QCOMPARE(m_fixture.notices().message(), message);
        QVERIFY(controller.reports.isEmpty());
    }
}

void TestInAppFlows::paytmTokenFailureStopsTheFlow()
{
    // The override has to be in place before dispatch(), which sets off the request for the order.
    m_fixture.backend().overrideRoute({.method = "POST", .path = u"/api/paytm-order-generate"_s, .status = 500,
                                       .body = R"({"success":false,"message":"Gateway down"})"_ba});
    FakePaymentController controller;
    PaymentScreen *screen = openScreen(controller, u"PayTM"_s);
    screen->dispatch();
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.notices().titles().contains(u"Failed to create TXN Token"_s), 10000);
    QTRY_VERIFY(screen->continueButton()->isEnabled());
    // Checked after the button is enabled again, when the flow is over: no checkout may be open
    // without a token.
    QVERIFY(!m_fixture.shell().window().findChild<PaymentWebView *>());
    QVERIFY(controller.reports.isEmpty());
}

QTEST_MAIN(TestInAppFlows)
#include "test_in_app_flows.moc"

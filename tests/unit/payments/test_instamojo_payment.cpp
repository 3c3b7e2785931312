/*
 * Checks the Instamojo payment page against the fake backend: the request it sends to create a
 * payment, and how the payment's status decides between a report and a notice. openPage puts the
 * page on the navigator and collects the ids it reports. The outcome tests then wait for the
 * payment form in the web view and run a script there that presses a button or goes straight to
 * the return address. A credited payment is reported and the page leaves the top; otherwise a
 * notice appears and the page stays.
 */
#include "payment_fixture.h"

#include "features/cart/providers/instamojo/insta_mojo_payment.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

class TestInstamojoPayment : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init() { m_fixture.reset(); }

    void requestCarriesTheInstamojoHeadersAndFields();
    void paymentStatusDecidesTheReport_data();
    void paymentStatusDecidesTheReport();

private:
    InstaMojoPayment *openPage(const QString &amount, QList<std::optional<QString>> *reports)
    {
        auto *page = new InstaMojoPayment([reports](std::optional<QString> id) { reports->append(id); },
                                          *payments::Money::parse(amount), u"Ann Marie Smith"_s,
                                          u"student@marvessa.test"_s);
        m_fixture.navigator()->push(page);
        return page;
    }

    PaymentFixture m_fixture;
};

void TestInstamojoPayment::requestCarriesTheInstamojoHeadersAndFields()
{
    QList<std::optional<QString>> reports;
    InstaMojoPayment *page = openPage(u"19.99"_s, &reports);
    // The address is known only after the create request has been answered, so from here on the
    // request is on record.
    QTRY_VERIFY_WITH_TIMEOUT(page->paymentUrl().has_value(), 10000);
    QVERIFY(page->paymentUrl()->endsWith(u"/?embed=form"_s));
    const auto request = m_fixture.lastRequestTo(u"/instamojo/api/1.1/payment-requests/"_s);
    QVERIFY(request);
    QCOMPARE(request->header("Accept"), "application/json"_ba);
    QCOMPARE(request->header("Content-Type"), "application/x-www-form-urlencoded"_ba);
    QCOMPARE(request->header("X-Api-Key"), "test_fakeInstamojoApiKey0123456789a"_ba);
    QCOMPARE(request->header("X-Auth-Token"), "test_fakeInstamojoAuthToken012345678"_ba);
    // QUrlQuery does not read a plus sign as a space, so the buyer name below matches only if its
    // spaces were sent as %20.
    QUrlQuery form(QString::fromLatin1(request->body));
    // The main unit with two decimals: Instamojo takes rupees.
    QCOMPARE(form.queryItemValue(u"amount"_s), u"19.99"_s);
    QCOMPARE(form.queryItemValue(u"purpose"_s), u"Order"_s);
    QCOMPARE(form.queryItemValue(u"buyer_name"_s, QUrl::FullyDecoded), u"Ann Marie Smith"_s);
    QCOMPARE(form.queryItemValue(u"email"_s, QUrl::FullyDecoded), u"student@marvessa.test"_s);
    QCOMPARE(form.queryItemValue(u"allow_repeated_payments"_s), u"false"_s);
    // The same return path is used by the rows below that set location.href.
    QCOMPARE(form.queryItemValue(u"redirect_url"_s, QUrl::FullyDecoded),
             m_fixture.backend().rootUrl() + u"/instamojo-payment/status"_s);
    QStringList order;
    for (const auto &[key, value] : form.queryItems())
        order << key;
    // Pins the order of the fields and rules out extra ones. For send_email and send_sms this is
    // the only check, as their values are not compared.
    QCOMPARE(order, (QStringList{u"amount"_s, u"purpose"_s, u"buyer_name"_s, u"email"_s, u"allow_repeated_payments"_s,
                                 u"send_email"_s, u"send_sms"_s, u"redirect_url"_s}));
    m_fixture.screenshot(u"instamojo_form"_s);
}

void TestInstamojoPayment::paymentStatusDecidesTheReport_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("reported");
    // This is the message of the notice, not its title; credited rows leave it empty because it is
    // not read for them.
    QTest::addColumn<QString>("notice");
    // Instamojo names the payment's request by its address in one answer and by its id in another.
    QTest::newRow("credited, request given by its address") << u"document.getElementById('pay').click()"_s << true
                                                            << QString();
    QTest::newRow("credited, request given by its id") << u"document.getElementById('upi').click()"_s << true
                                                       << QString();
    QTest::newRow("failed") << u"document.getElementById('fail').click()"_s << false
                            << u"Payment cancelled/failed. please try again."_s;
    // The id decodes to MOJO1/../payments/X. It begins like a real one but holds path separators,
    // and it must not lead to a report.
    QTest::newRow("forged payment id")
        << u"location.href = '%1/instamojo-payment/status?payment_id=MOJO1%2F..%2Fpayments%2FX'"_s << false
        << u"Payment status failed"_s;
    // This id has an ordinary shape, so the refusal has to come from the status lookup and not
    // from the form of the id.
    QTest::newRow("someone else's payment id")
        << u"location.href = '%1/instamojo-payment/status?payment_id=MOJOUNKNOWN1'"_s << false
        << u"Payment status failed"_s;
}

void TestInstamojoPayment::paymentStatusDecidesTheReport()
{
    QFETCH(QString, script);
    QFETCH(bool, reported);
    QFETCH(QString, notice);
    QList<std::optional<QString>> reports;
    InstaMojoPayment *page = openPage(u"1500.0"_s, &reports);
    PaymentWebView *view = m_fixture.webViewIn(page);
    QVERIFY(view);
    // Only two rows carry the %1 marker. A single arg() call replaces just the lowest-numbered
    // marker, so the %2 within %2F stays as it is; a further arg() call would damage the encoded
    // id.
    const QString code = script.contains(u"%1") ? script.arg(m_fixture.backend().rootUrl()) : script;
    // Waits for the form's own path, so that the script does not run in a page loaded before it.
    QVERIFY(m_fixture.runWhenLoaded(view, u"/instamojo/pay/"_s, code));
    if (reported) {
        QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 20000);
        // The reported id is optional, so it is tested for a value before its text is read.
        QVERIFY(reports.first() && reports.first()->startsWith(u"MOJO"));
        // waitForTop only compares the pointer and never follows it, so page may already be gone.
        QVERIFY(m_fixture.waitForTop(page, false));
    } else {
        // Exactly one notice since the reset is expected, so a second one shown by then would fail
        // the check as well.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.notices().shown.size(), 1, 20000);
        QCOMPARE(m_fixture.notices().shown.first().message, notice);
        QVERIFY(reports.isEmpty());
        // After a failure the page stays on top, which lets the buyer try again.
        QCOMPARE(m_fixture.navigator()->rootStack()->top(), page);
    }
    // The platform's return page is never loaded; the status is asked of Instamojo.
    QVERIFY(m_fixture.requestsTo(u"/instamojo-payment/status"_s).isEmpty());
}

QTEST_MAIN(TestInstamojoPayment)
#include "test_instamojo_payment.moc"

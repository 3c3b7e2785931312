/*
 * Pushes a MidTransPaymentPage onto the fixture's navigator and checks both ends of its work: the
 * token request it sends and the result it hands back. One test reads the recorded request body;
 * the other clicks through the page in its web view, from pay to finish. Both go through one
 * helper whose callback appends reports to a list owned by the test. The fixture starts once and
 * is reset before each test.
 */
#include "payment_fixture.h"

#include "features/cart/providers/midtrans/mid_trans_payment_page.h"
#include "services/payments/midtrans_api.h"

#include <QRegularExpression>

class TestMidtransPayment : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init() { m_fixture.reset(); }

    void bodyCarriesItemsBuyerAndAgreeingAmounts();
    void pendingThenSettlementReportsOnce();

private:
    // The amount must be text that Money::parse can read, since the optional it returns is
    // dereferenced here.
    MidTransPaymentPage *openPage(const QString &amount, QList<MidTransPaymentPage::Item> items,
                                  QList<QPair<QString, QByteArray>> *reports)
    {
        const MidTransPaymentPage::Buyer buyer{u"Ann"_s, u"Smith"_s, u"student@marvessa.test"_s, u"555-0100"_s,
                                               u"1 Main St"_s, u"Oran"_s};
        auto *page = new MidTransPaymentPage(
            *payments::Money::parse(amount), u"TRK-7"_s, items, buyer,
            [reports](QString method, Json response) -> QCoro::Task<> {
                reports->append({method, QByteArray::fromStdString(response.dump())});
                co_return;
            });
        m_fixture.navigator()->push(page);
        return page;
    }

    PaymentFixture m_fixture;
};

void TestMidtransPayment::bodyCarriesItemsBuyerAndAgreeingAmounts()
{
    QList<QPair<QString, QByteArray>> reports;
    MidTransPaymentPage *page = openPage(u"1350.0"_s,
                                         {{u"A course title of 25 char"_s, payments::Money::fromReal(1000), u"TRK-7"_s},
                                          {u"Math"_s, payments::Money::fromReal(500), u"TRK-7"_s}},
                                         &reports);
    // One or two digits followed by fourteen make 15 or 16 digits after the prefix.
    QVERIFY(QRegularExpression(u"^MID_[0-9]{1,2}[0-9]{14}$"_s).match(*page->orderId()).hasMatch());
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.lastRequestTo(u"/midtrans/create_midtrans_trxToken"_s).has_value(), 10000);
    const auto request = *m_fixture.lastRequestTo(u"/midtrans/create_midtrans_trxToken"_s);
    QCOMPARE(request.header("Accept"), "*/*"_ba);
    const Json body = *json::parse(request.body);
    // Amounts go out in minor units, so 1350.0 is sent as 135000. The two courses come to 100000 +
    // 50000, and a third line of -15000 brings them down to that total.
    QCOMPARE(body["transaction_details"]["gross_amount"].get<qint64>(), qint64(135000));
    const Json &items = body["item_details"];
    QCOMPARE(items.size(), size_t(3));
    // The name is cut to its first ten characters, which ends inside the word "title"; a shorter
    // name such as Math goes out whole.
    QCOMPARE(QString::fromStdString(items[0]["name"].get<std::string>()), u"A course t"_s);
    QCOMPARE(items[0]["price"].get<double>(), 100000.0);
    QCOMPARE(QString::fromStdString(items[1]["name"].get<std::string>()), u"Math"_s);
    // The coupon's share: the items add up to the gross amount.
    QCOMPARE(items[2]["price"].get<double>(), -15000.0);
    QCOMPARE(QString::fromStdString(body["customer_details"]["shipping_address"]["last_name"].get<std::string>()), u" "_s);
    QCOMPARE(QString::fromStdString(body["customer_details"]["shipping_address"]["city"].get<std::string>()), u"Oran"_s);
}

void TestMidtransPayment::pendingThenSettlementReportsOnce()
{
    QList<QPair<QString, QByteArray>> reports;
    MidTransPaymentPage *page = openPage(u"1500.0"_s, {{u"Course"_s, payments::Money::fromReal(1500), u"TRK-7"_s}}, &reports);
    PaymentWebView *view = m_fixture.webViewIn(page);
    QVERIFY(view);
    QVERIFY(m_fixture.runWhenLoaded(view, u"/midtrans/snap/"_s, QString()));
    m_fixture.screenshot(u"midtrans_page"_s);
    // The first load start already asked; nothing is paid yet.
    QVERIFY(!m_fixture.requestsTo(u"/midtrans/check_midtrans_transaction"_s).isEmpty());
    view->runJavaScript(u"document.getElementById('pay').click()"_s);
    QVERIFY(m_fixture.runWhenLoaded(view, u"/paid"_s, QString()));
    // The pause gives a premature report time to arrive before the list is checked for being
    // empty.
    QTest::qWait(500);
    QVERIFY(reports.isEmpty()); // pending
    view->runJavaScript(u"document.getElementById('finish').click()"_s);
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 20000);
    QCOMPARE(reports.first().first, u"Midtrans"_s);
    QVERIFY(reports.first().second.contains("\"settlement\""));
    // Later loads do not report again.
    view->runJavaScript(u"location.reload()"_s);
    // The reload loads the settled page again, and the pause leaves time for a second report to
    // show up before the count is compared.
    QTest::qWait(1500);
    QCOMPARE(reports.size(), 1);
}

QTEST_MAIN(TestMidtransPayment)
#include "test_midtrans_payment.moc"

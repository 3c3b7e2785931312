#include "payment_fixture.h"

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
        m_fixture.shell().storeStudentToken();
    }

    void noPaymentPageGoesBack_data();
    void noPaymentPageGoesBack();
    void resultAddressesCloseThePage_data();
    void resultAddressesCloseThePage();

private:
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
    QTest::newRow("null tracking id, refused") << std::optional<QString>() << QByteArray()
                                               << R"({"tracking_id":null})"_ba;
    QTest::newRow("empty address") << std::optional<QString>(u"T1"_s) << R"({"success":true,"data":""})"_ba
                                   << R"({"tracking_id":"T1"})"_ba;
    QTest::newRow("success false") << std::optional<QString>(u"T1"_s)
                                   << R"({"success":false,"data":"http://127.0.0.1:1/pay"})"_ba
                                   << R"({"tracking_id":"T1"})"_ba;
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
    QSignalSpy finished(page, &SslCommerz::finished);
    m_fixture.navigator()->push(page);
    QVERIFY(page->isLoading());
    QVERIFY(m_fixture.waitForTop(page, false));
    QCOMPARE(finished.size(), 0);
    const auto request = m_fixture.lastRequestTo(u"/api/make-order-ssl"_s);
    QVERIFY(request);
    QCOMPARE(QByteArray::fromStdString(json::parse(request->body)->dump()), sent);
    QVERIFY(request->header("Authorization").startsWith("Bearer "));
}

void TestSslCommerzPayment::resultAddressesCloseThePage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("result");
    QTest::newRow("success") << u"/sslcommerz/success"_s << u"success"_s;
    QTest::newRow("fail") << u"/sslcommerz/fail"_s << u"failed"_s;
    QTest::newRow("cancel") << u"/sslcommerz/cancel"_s << u"cancel"_s;
}

void TestSslCommerzPayment::resultAddressesCloseThePage()
{
    QFETCH(QString, path);
    QFETCH(QString, result);
    // The payment page sends the student on to a result address at once.
    const QString root = m_fixture.backend().rootUrl();
    answerWith(QByteArray(R"({"success":true,"data":")") + (root + path + u"?tran_id=T1"_s).toUtf8() + "\"}");
    auto *page = new SslCommerz(u"T1"_s);
    QSignalSpy finished(page, &SslCommerz::finished);
    m_fixture.navigator()->push(page);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished.first().first().toString(), result);
    QVERIFY(m_fixture.waitForTop(page, false));
    // Caught before it loaded: the backend never saw the result address.
    QVERIFY(m_fixture.requestsTo(path).isEmpty());
}

QTEST_MAIN(TestSslCommerzPayment)
#include "test_sslcommerz_payment.moc"

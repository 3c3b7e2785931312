// The payment services' readers without a browser: pure functions of what a service answered, the
// kept reports' file, service addresses, and the wait for a payment window to close.

#include "features/cart/controllers/pending_payment_reports.h"
#include "features/cart/payments/payment_page_kit.h"
#include "services/payments/instamojo_api.h"
#include "services/payments/payment_service.h"
#include "support/client_settings.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPaymentServices : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void serviceAddresses_data();
    void serviceAddresses();
    void serviceAddressSettings();
    void instamojoRequestOfAPayment_data();
    void instamojoRequestOfAPayment();
    void keptReportsFile_data();
    void keptReportsFile();
    void waitingForAWindowToClose();

private:
    QTemporaryDir m_dir;
};

void TestPaymentServices::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(support::writeClientSettings(m_dir.path(), {{u"stripe_api_url"_s, u"http://api.stripe.example/"_s},
                                                       {u"paypal_api_url"_s, u"http://127.0.0.1:8123/paypal//"_s},
                                                       {u"razorpay_api_url"_s, u"https://api.razorpay.example"_s}}));
}

void TestPaymentServices::serviceAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << u"https://api.stripe.com"_s << true;
    QTest::newRow("http on the loopback") << u"http://127.0.0.1:8080/v1"_s << true;
    QTest::newRow("http on localhost") << u"http://LOCALHOST:3000"_s << true;
    QTest::newRow("http on IPv6 loopback") << u"http://[::1]:3000"_s << true;
    QTest::newRow("http elsewhere") << u"http://api.paypal.com"_s << false;
    QTest::newRow("http on a name that starts like the loopback") << u"http://127.0.0.1.evil.example"_s << false;
    QTest::newRow("http on the local network") << u"http://192.168.1.20"_s << false;
    QTest::newRow("no host") << u"https:///v1"_s << false;
    QTest::newRow("another scheme") << u"ftp://127.0.0.1"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestPaymentServices::serviceAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    QCOMPARE(payments::isAllowedServiceAddress(QUrl(address)), allowed);
}

void TestPaymentServices::serviceAddressSettings()
{
    QVERIFY(payments::serviceAddress(u"stripe_api_url").isEmpty());
    QCOMPARE(payments::serviceAddress(u"paypal_api_url"), QUrl(u"http://127.0.0.1:8123/paypal"_s));
    QCOMPARE(payments::serviceAddress(u"razorpay_api_url"), QUrl(u"https://api.razorpay.example"_s));
    // An empty setting takes the service's own address; a refused one does not.
    QCOMPARE(payments::serviceAddress(u"paystack_checkout_script", u"https://js.paystack.co/v1/inline.js"_s),
             QUrl(u"https://js.paystack.co/v1/inline.js"_s));
    QVERIFY(payments::serviceAddress(u"stripe_api_url", u"https://api.stripe.com"_s).isEmpty());
}

void TestPaymentServices::instamojoRequestOfAPayment_data()
{
    QTest::addColumn<QString>("paymentRequest");
    QTest::addColumn<QString>("requestId");
    QTest::addColumn<bool>("own");
    const QString id = u"d66cb29dd059482e8072999f995c4eef"_s;
    QTest::newRow("bare id") << id << id << true;
    QTest::newRow("the request's address") << u"https://www.instamojo.com/api/1.1/payment-requests/%1/"_s.arg(id) << id
                                           << true;
    QTest::newRow("address without the last slash")
        << u"https://test.instamojo.com/api/1.1/payment-requests/%1"_s.arg(id) << id << true;
    QTest::newRow("another request's address")
        << u"https://www.instamojo.com/api/1.1/payment-requests/0123abcd/"_s << id << false;
    QTest::newRow("the id in the query only") << u"https://www.instamojo.com/x/?id=%1"_s.arg(id) << id << false;
    QTest::newRow("the id inside a longer segment") << u"https://www.instamojo.com/x/a%1/"_s.arg(id) << id << false;
    QTest::newRow("another id") << u"0123abcd"_s << id << false;
    QTest::newRow("not a web address") << u"javascript:/%1"_s.arg(id) << id << false;
    QTest::newRow("no request of our own") << QString() << QString() << false;
}

void TestPaymentServices::instamojoRequestOfAPayment()
{
    QFETCH(QString, paymentRequest);
    QFETCH(QString, requestId);
    QFETCH(bool, own);
    QCOMPARE(instamojo_api::isOwnRequest(paymentRequest, requestId), own);
}

void TestPaymentServices::keptReportsFile_data()
{
    using Report = PendingPaymentReports::Report;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<Report>>("reports");
    QTest::addColumn<bool>("damaged");
    const QByteArray first = R"("000001-01": "{\"method\":\"Wallet\",\"response\":\"{amount: 89.0}\",\"user_id\":\"5\"}")";
    const QByteArray second = R"("000002-01": "{\"method\":\"Stripe\",\"response\":\"{}\",\"user_id\":\"\"}")";
    const Report wallet{u"000001-01"_s, u"Wallet"_s, u"{amount: 89.0}"_s, u"5"_s};
    const Report stripe{u"000002-01"_s, u"Stripe"_s, u"{}"_s, QString()};
    QTest::newRow("sound, kept in id order") << "{" + second + ", " + first + "}" << QList{wallet, stripe} << false;
    QTest::newRow("empty file") << QByteArray(" \n") << QList<Report>() << false;
    QTest::newRow("empty object") << "{}"_ba << QList<Report>() << false;
    QTest::newRow("cut short after a report") << "{" + first + ", " + second.left(30) << QList{wallet} << true;
    QTest::newRow("cut inside the first report") << "{" + first.left(20) << QList<Report>() << true;
    QTest::newRow("a report that is not text") << "{" + first + R"(, "000003-01": {"method": "PayTM"}})"
                                               << QList{wallet} << true;
    QTest::newRow("a report without a method") << "{" + first + R"(, "000003-01": "{\"response\":\"{}\"}"})"
                                               << QList{wallet} << true;
    QTest::newRow("a report that is not JSON") << "{" + first + R"(, "000003-01": "{amount"})" << QList{wallet}
                                               << true;
    QTest::newRow("a list") << "[" + first + "]" << QList<Report>() << true;
    QTest::newRow("garbage") << "\x00\xff\xfe binary"_ba << QList<Report>() << true;
    QTest::newRow("a repeated id keeps its last report")
        << "{" + first + R"(, "000001-01": "{\"method\":\"PayTM\",\"response\":\"{}\"}"})"
        << QList{Report{u"000001-01"_s, u"PayTM"_s, u"{}"_s, QString()}} << false;
}

void TestPaymentServices::keptReportsFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<PendingPaymentReports::Report>, reports);
    QFETCH(bool, damaged);
    const PendingPaymentReports::Contents contents = PendingPaymentReports::read(bytes);
    QCOMPARE(contents.reports, reports);
    QCOMPARE(contents.damaged, damaged);
}

void TestPaymentServices::waitingForAWindowToClose()
{
    // The wait ends once the window is gone, and not before.
    auto *window = new QObject;
    bool ended = false;
    auto wait = [](QObject *w, bool *done) -> QCoro::Task<> {
        co_await payment_kit::untilGone(w);
        *done = true;
    };
    QCoro::Task<> task = wait(window, &ended);
    QTest::qWait(50);
    QVERIFY(!ended);
    delete window;
    QTRY_VERIFY(ended);
}

QTEST_MAIN(TestPaymentServices)
#include "test_payment_services.moc"

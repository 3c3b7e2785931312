// The payment services' readers without a browser: pure functions of what a service answered, the
// kept reports' file, service addresses, and the wait for a payment window to close.

#include "features/cart/controllers/pending_payment_reports.h"
#include "features/cart/payments/payment_page_kit.h"
#include "services/payments/instamojo_api.h"
#include "services/payments/midtrans_api.h"
#include "services/payments/money.h"
#include "services/payments/payment_service.h"
#include "services/payments/paypal_api.h"
#include "services/payments/paystack_api.h"
#include "services/payments/paytm_api.h"
#include "services/payments/razorpay_api.h"
#include "services/payments/sslcommerz_api.h"
#include "services/payments/stripe_api.h"
#include "support/client_settings.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What a service sent: no answer at all when error is set.
HttpReply replyOf(int status, const QByteArray &body, const QString &error = {})
{
    HttpReply reply;
    // A reply with an error has status 0 whatever was passed in, as no answer arrived that could
    // carry a status.
    reply.status = error.isEmpty() ? status : 0;
    reply.body = body;
    reply.error = error;
    return reply;
}

// The columns every outcome table shares: the kind, the id, the reason, the page and the handle.
void outcomeColumns()
{
    // Rows stream their values by position, so this order is the order in which the tables below
    // list an outcome. Changing it means changing the rows of every table that calls this helper.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("handle");
}

// Reads the expected values of the current row itself, so it works for tests whose data function
// called outcomeColumns. A failed comparison marks the test as failed but returns from this helper
// only; the caller carries on with its next statement.
void compareOutcome(const payments::Outcome &outcome)
{
    QFETCH(QString, kind);
    QFETCH(QString, id);
    QFETCH(QString, reason);
    QFETCH(QString, page);
    QFETCH(QString, handle);
    // The kind is compared by name, which lets the tables hold plain words and makes a failure
    // readable.
    QCOMPARE(payments::nameOf(outcome.kind), kind);
    QCOMPARE(outcome.id, id);
    QCOMPARE(outcome.reason, reason);
    // An outcome without a page gives an empty text here, which is how the rows express it.
    QCOMPARE(outcome.page.toString(), page);
    QCOMPARE(outcome.handle, handle);
}

// A row of an HTTP service's table; the rest of the row is its outcome.
QTestData &answer(const char *name, int status, const char *body)
{
    // Fills the three reply columns and leaves the row open. The caller must stream the five
    // outcome values onto the returned reference, or the row is incomplete. The empty last value
    // means that an answer did arrive.
    return QTest::newRow(name) << status << QByteArray(body) << QString();
}

// The same two failures every HTTP service's reader meets first.
void transportRows(const QString &service)
{
    // With no connection the transport's own error text becomes the reason, unchanged.
    QTest::newRow("no connection") << 0 << QByteArray() << u"Connection refused"_s << u"failed"_s << QString()
                                   << u"Connection refused"_s << QString() << QString();
    // A body that is not JSON fails with a reason built from the service's name and the status,
    // here 502, so the student's report still tells what came back.
    QTest::newRow("garbage") << 502 << "<html>Bad gateway</html>"_ba << QString() << u"failed"_s << QString()
                             << u"%1's answer could not be read (status 502)"_s.arg(service) << QString()
                             << QString();
}

// The reply's columns come first and the outcome's after them, matching the order in which answer
// and its callers stream a row.
void httpColumns()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    outcomeColumns();
}

// Builds the reply from the current row. It can be called more than once in a test, as it fetches
// the same values again.
HttpReply fetchedReply()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    return replyOf(status, body, error);
}

} // namespace

// Most tests come in pairs: the data function lists what a service sent together with the expected
// outcome, and its partner feeds one row to the service's reader. The readers are called directly,
// with no page or network between. The settings written in initTestCase are shared by the tests
// that depend on service addresses.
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

    void moneyForms_data();
    void moneyForms();
    void stripeAnswers_data();
    void stripeAnswers();
    void paypalAnswers_data();
    void paypalAnswers();
    void instamojoAnswers_data();
    void instamojoAnswers();
    void midtransAnswers_data();
    void midtransAnswers();
    void razorpayAnswers_data();
    void razorpayAnswers();
    void razorpayCheckout_data();
    void razorpayCheckout();
    void paystackCheckout_data();
    void paystackCheckout();
    void paytmCheckout_data();
    void paytmCheckout();
    void sslcommerzResultAddresses_data();
    void sslcommerzResultAddresses();

private:
    // The directory is removed together with this object, so the settings in it stay available for
    // the whole run.
    QTemporaryDir m_dir;
};

// Writes the client settings before the first test. The addresses differ on purpose: Stripe's is
// plain http on an outside host, PayPal's is http on the loopback with two trailing slashes,
// Razorpay's is https. root_url is the shop host that the SSLCommerz result addresses are written
// against.
void TestPaymentServices::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(support::writeClientSettings(m_dir.path(), {{u"stripe_api_url"_s, u"http://api.stripe.example/"_s},
                                                       {u"stripe_publishable_key"_s, u"pk_test_x"_s},
                                                       {u"stripe_secret_key"_s, u"sk_test_x"_s},
                                                       {u"paypal_api_url"_s, u"http://127.0.0.1:8123/paypal//"_s},
                                                       {u"paypal_client_id"_s, u"id"_s},
                                                       {u"paypal_secret"_s, u"secret"_s},
                                                       {u"razorpay_api_url"_s, u"https://api.razorpay.example"_s},
                                                       {u"root_url"_s, u"https://shop.example"_s}}));
}

// The rule these rows spell out is that https needs a host, and plain http is accepted for the
// machine itself. Other schemes are refused even on the loopback.
void TestPaymentServices::serviceAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << u"https://api.stripe.com"_s << true;
    QTest::newRow("http on the loopback") << u"http://127.0.0.1:8080/v1"_s << true;
    // The host is written in capitals because host names do not depend on case.
    QTest::newRow("http on localhost") << u"http://LOCALHOST:3000"_s << true;
    QTest::newRow("http on IPv6 loopback") << u"http://[::1]:3000"_s << true;
    QTest::newRow("http elsewhere") << u"http://api.paypal.com"_s << false;
    // The host has to match as a whole. A check on the beginning of the text would take this
    // address for 127.0.0.1.
    QTest::newRow("http on a name that starts like the loopback") << u"http://127.0.0.1.evil.example"_s << false;
    // A private network address is still another machine, so http is refused there too.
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

// Reads back the settings from initTestCase: a refused address comes out empty, an accepted one
// without its trailing slashes.
void TestPaymentServices::serviceAddressSettings()
{
    QVERIFY(payments::serviceAddress(u"stripe_api_url").isEmpty());
    // Both slashes at the end are gone, so a path can be appended with a single slash of its own.
    QCOMPARE(payments::serviceAddress(u"paypal_api_url"), QUrl(u"http://127.0.0.1:8123/paypal"_s));
    QCOMPARE(payments::serviceAddress(u"razorpay_api_url"), QUrl(u"https://api.razorpay.example"_s));
    // An empty setting takes the service's own address; a refused one does not.
    QCOMPARE(payments::serviceAddress(u"paystack_checkout_script", u"https://js.paystack.co/v1/inline.js"_s),
             QUrl(u"https://js.paystack.co/v1/inline.js"_s));
    // The setting is present but refused, so the result stays empty. Falling back to the default
    // here would hide that the configured address was not used.
    QVERIFY(payments::serviceAddress(u"stripe_api_url", u"https://api.stripe.com"_s).isEmpty());
    // With its keys set, a service on plain http elsewhere is still not one to pay with.
    QVERIFY(!stripe_api::configured());
    // PayPal has its keys as well, and its http address is on the loopback, so it counts as
    // configured.
    QVERIFY(PaypalServices::configured());
}

// A payment names its request either by bare id or by address, and both forms must be recognised.
// The id has to be a complete segment of the path.
void TestPaymentServices::instamojoRequestOfAPayment_data()
{
    QTest::addColumn<QString>("paymentRequest");
    QTest::addColumn<QString>("requestId");
    QTest::addColumn<bool>("own");
    const QString id = u"d66cb29dd059482e8072999f995c4eef"_s;
    QTest::newRow("bare id") << id << id << true;
    QTest::newRow("the request's address") << u"https://www.instamojo.com/api/1.1/payment-requests/%1/"_s.arg(id) << id
                                           << true;
    // The address must be recognised with or without the final slash, so the id cannot be found by
    // looking for "/id/" alone.
    QTest::newRow("address without the last slash")
        << u"https://test.instamojo.com/api/1.1/payment-requests/%1"_s.arg(id) << id << true;
    QTest::newRow("another request's address")
        << u"https://www.instamojo.com/api/1.1/payment-requests/0123abcd/"_s << id << false;
    // The id appears in the address but not in its path, which does not count as a match.
    QTest::newRow("the id in the query only") << u"https://www.instamojo.com/x/?id=%1"_s.arg(id) << id << false;
    // The segment is the id with an "a" in front, so a plain search for the text would wrongly
    // accept it.
    QTest::newRow("the id inside a longer segment") << u"https://www.instamojo.com/x/a%1/"_s.arg(id) << id << false;
    QTest::newRow("another id") << u"0123abcd"_s << id << false;
    QTest::newRow("not a web address") << u"javascript:/%1"_s.arg(id) << id << false;
    // Two empty texts are equal, yet the answer must be no: without a request of our own, no
    // payment can belong to it.
    QTest::newRow("no request of our own") << QString() << QString() << false;
}

void TestPaymentServices::instamojoRequestOfAPayment()
{
    QFETCH(QString, paymentRequest);
    QFETCH(QString, requestId);
    QFETCH(bool, own);
    QCOMPARE(instamojo_api::isOwnRequest(paymentRequest, requestId), own);
}

// Lists the states the file can be in, with the reports to be recovered and whether damage is to
// be flagged. Damage does not empty the result: the reports that could be read are still expected.
void TestPaymentServices::keptReportsFile_data()
{
    using Report = PendingPaymentReports::Report;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<Report>>("reports");
    QTest::addColumn<bool>("damaged");
    // The file maps an id to a text, and that text is itself JSON, hence the escaped quotes. The
    // response inside is kept as plain text; "{amount: 89.0}" is not valid JSON and must come
    // through unchanged.
    const QByteArray first = R"("000001-01": "{\"method\":\"Wallet\",\"response\":\"{amount: 89.0}\",\"user_id\":\"5\"}")";
    const QByteArray second = R"("000002-01": "{\"method\":\"Stripe\",\"response\":\"{}\",\"user_id\":\"\"}")";
    const Report wallet{u"000001-01"_s, u"Wallet"_s, u"{amount: 89.0}"_s, u"5"_s};
    const Report stripe{u"000002-01"_s, u"Stripe"_s, u"{}"_s, QString()};
    // The second report is written first, but the ids put 000001-01 ahead of 000002-01 in the
    // result.
    QTest::newRow("sound, kept in id order") << "{" + second + ", " + first + "}" << QList{wallet, stripe} << false;
    // A file with nothing but white space counts as having no reports, not as damaged.
    QTest::newRow("empty file") << QByteArray(" \n") << QList<Report>() << false;
    QTest::newRow("empty object") << "{}"_ba << QList<Report>() << false;
    // Only the first 30 bytes of the second report are there. The complete report before the cut
    // survives, and the flag tells that something was lost.
    QTest::newRow("cut short after a report") << "{" + first + ", " + second.left(30) << QList{wallet} << true;
    QTest::newRow("cut inside the first report") << "{" + first.left(20) << QList<Report>() << true;
    // The value is an object where a text is required. That entry is dropped and the one before it
    // kept.
    QTest::newRow("a report that is not text") << "{" + first + R"(, "000003-01": {"method": "PayTM"}})"
                                               << QList{wallet} << true;
    QTest::newRow("a report without a method") << "{" + first + R"(, "000003-01": "{\"response\":\"{}\"}"})"
                                               << QList{wallet} << true;
    QTest::newRow("a report that is not JSON") << "{" + first + R"(, "000003-01": "{amount"})" << QList{wallet}
                                               << true;
    // The entry inside is well formed, but the top level has to be an object, so nothing is read
    // from a list.
    QTest::newRow("a list") << "[" + first + "]" << QList<Report>() << true;
    // The literal's length is part of it, so the leading NUL byte is included and does not end the
    // data.
    QTest::newRow("garbage") << "\x00\xff\xfe binary"_ba << QList<Report>() << true;
    // A second object follows the NUL byte. Its report must not turn up, and its presence marks
    // the file as damaged.
    QTest::newRow("what follows a NUL byte is not read")
        << "{" + first + "}" + QByteArray(1, '\0') + "{" + second + "}" << QList{wallet} << true;
    // A repeated id is not damage; the later report replaces the earlier one. This one also lacks
    // a user_id, which reads as empty and is accepted, unlike a missing method.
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
    // The reports and the flag are checked apart, since a damaged file may still give reports.
    QCOMPARE(contents.reports, reports);
    QCOMPARE(contents.damaged, damaged);
}

void TestPaymentServices::waitingForAWindowToClose()
{
    // The wait ends once the window is gone, and not before.
    auto *window = new QObject;
    bool ended = false;
    // The pointers are passed as parameters, which a coroutine copies into its own frame, so they
    // remain valid after it is suspended.
    auto wait = [](QObject *w, bool *done) -> QCoro::Task<> {
        co_await payment_kit::untilGone(w);
        *done = true;
    };
    QCoro::Task<> task = wait(window, &ended);
    // Runs the event loop for a while with the window still there, so a wait that ended too early
    // would be noticed.
    QTest::qWait(50);
    QVERIFY(!ended);
    delete window;
    // The coroutine may be resumed through the event loop rather than inside the delete, so the
    // flag is polled.
    QTRY_VERIFY(ended);
}

// Gives each text with its three forms: minor units, two decimals and the shortest decimal text.
// An empty minor marks text that is no amount, and the other two columns are then not looked at.
void TestPaymentServices::moneyForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("minor");
    QTest::addColumn<QString>("twoDecimals"); // Instamojo's and PayPal's amount
    QTest::addColumn<QString>("realText");    // the reports' amount and PayTM's
    using Minor = std::optional<qint64>;
    QTest::newRow("checkout total") << u"1500.0"_s << Minor(150000) << u"1500.00"_s << u"1500.0"_s;
    QTest::newRow("cents") << u"1500.75"_s << Minor(150075) << u"1500.75"_s << u"1500.75"_s;
    QTest::newRow("rounded, not truncated") << u"19.99"_s << Minor(1999) << u"19.99"_s << u"19.99"_s;
    // Another amount that goes wrong by truncation: 0.29 * 100 is slightly less than 29 as a
    // double and would be cut to 28.
    QTest::newRow("small") << u"0.29"_s << Minor(29) << u"0.29"_s << u"0.29"_s;
    // Spaces around the number are ignored. The two texts differ in the final zero: 250.50 against
    // 250.5.
    QTest::newRow("one decimal") << u" 250.5 "_s << Minor(25050) << u"250.50"_s << u"250.5"_s;
    // Whole amounts keep one decimal in the second text, so 89 becomes 89.0 and not 89.
    QTest::newRow("integer text") << u"89"_s << Minor(8900) << u"89.00"_s << u"89.0"_s;
    // Zero is a valid amount and must not be confused with text that cannot be read.
    QTest::newRow("free") << u"0"_s << Minor(0) << u"0.00"_s << u"0.0"_s;
    QTest::newRow("empty") << QString() << Minor() << QString() << QString();
    QTest::newRow("words") << u"abc"_s << Minor() << QString() << QString();
    QTest::newRow("decimal comma") << u"1,5"_s << Minor() << QString() << QString();
    QTest::newRow("negative") << u"-5.0"_s << Minor() << QString() << QString();
    QTest::newRow("not a number") << u"NaN"_s << Minor() << QString() << QString();
    // The number itself is a valid double, but its minor units would be far beyond what a qint64
    // can hold, about 9.2e18.
    QTest::newRow("too large") << u"1e300"_s << Minor() << QString() << QString();
}

void TestPaymentServices::moneyForms()
{
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, minor);
    QFETCH(QString, twoDecimals);
    QFETCH(QString, realText);
    const std::optional<payments::Money> money = payments::Money::parse(text);
    // Whether there is a value is compared before either optional is dereferenced. Rows without
    // one end at the return below.
    QCOMPARE(money.has_value(), minor.has_value());
    if (!money)
        return;
    QCOMPARE(money->minorUnits(), *minor);
    QCOMPARE(money->twoDecimals(), twoDecimals);
    QCOMPARE(money->realText(), realText);
}

// After the status and body, a row lists kind, id, reason, page and handle. For a payment intent
// the handle is its client_secret, where the rows expect one.
void TestPaymentServices::stripeAnswers_data()
{
    httpColumns();
    transportRows(u"Stripe"_s);
    answer("paid", 200, R"({"object":"payment_intent","id":"pi_1","status":"succeeded","client_secret":"pi_1_secret_s"})")
        << u"paid"_s << u"pi_1"_s << QString() << QString() << u"pi_1_secret_s"_s;
    // The payment is not finished: the address of the bank's page is taken out of next_action, and
    // the secret is kept alongside it.
    answer("3-D Secure", 200, R"({"object":"payment_intent","id":"pi_1","status":"requires_action","client_secret":"pi_1_secret_s",
        "next_action":{"type":"redirect_to_url","redirect_to_url":{"url":"https://hooks.stripe.com/3ds/pi_1"}}})")
        << u"pending"_s << u"pi_1"_s << QString() << u"https://hooks.stripe.com/3ds/pi_1"_s << u"pi_1_secret_s"_s;
    // An address that is not a web page is left out, while the payment itself stays pending with
    // its id and secret.
    answer("3-D Secure page that is no web page", 200, R"({"object":"payment_intent","id":"pi_1","status":"requires_action",
        "client_secret":"s","next_action":{"type":"redirect_to_url","redirect_to_url":{"url":"javascript:void"}}})")
        << u"pending"_s << u"pi_1"_s << QString() << QString() << u"s"_s;
    answer("to be confirmed", 200, R"({"object":"payment_intent","id":"pi_1","status":"requires_confirmation","client_secret":"s"})")
        << u"pending"_s << u"pi_1"_s << QString() << QString() << u"s"_s;
    // Unlike the row before, no handle is expected here although the answer holds a client_secret.
    answer("processing", 200, R"({"object":"payment_intent","id":"pi_1","status":"processing","client_secret":"s"})")
        << u"pending"_s << u"pi_1"_s << QString() << QString() << QString();
    // The status is 200, so the refusal has to be read from the intent. Its message becomes the
    // reason, and no id is passed on.
    answer("declined on an earlier attempt", 200, R"({"object":"payment_intent","id":"pi_1","status":"requires_payment_method",
        "last_payment_error":{"type":"card_error","message":"Your card was declined."}})")
        << u"declined"_s << QString() << u"Your card was declined."_s << QString() << QString();
    answer("cancelled", 200, R"({"object":"payment_intent","id":"pi_1","status":"canceled","cancellation_reason":"abandoned"})")
        << u"cancelled"_s << QString() << u"abandoned"_s << QString() << QString();
    // A refused card is declined, something the student can act on, while the wrong key in the
    // next row is a failure of the request.
    answer("card declined", 402, R"({"error":{"type":"card_error","code":"card_declined","message":"Your card was declined."}})")
        << u"declined"_s << QString() << u"Your card was declined."_s << QString() << QString();
    answer("wrong key", 401, R"({"error":{"type":"invalid_request_error","message":"Invalid API Key provided."}})")
        << u"failed"_s << QString() << u"Invalid API Key provided."_s << QString() << QString();
    // With no message in the body, the reason is made up from the service's name and the status.
    answer("refused without a message", 500, R"({"status":"down"})")
        << u"failed"_s << QString() << u"Stripe refused the request (status 500)"_s << QString() << QString();
    // A payment method is a step on the way, not a payment, so it is pending under its own id.
    answer("a card", 200, R"({"object":"payment_method","id":"pm_1","type":"card"})")
        << u"pending"_s << u"pm_1"_s << QString() << QString() << QString();
    answer("something else", 200, R"({"object":"customer","id":"cus_1"})")
        << u"failed"_s << QString() << u"Stripe's answer is neither a payment method nor a payment intent"_s << QString()
        << QString();
}

void TestPaymentServices::stripeAnswers()
{
    compareOutcome(stripe_api::outcomeOf(fetchedReply()));
}

// One reader handles the whole PayPal exchange: the access token, the created payment and its
// execution. The token and the execute address both travel in the handle, depending on which
// answer it is.
void TestPaymentServices::paypalAnswers_data()
{
    httpColumns();
    transportRows(u"PayPal"_s);
    answer("access token", 200, R"({"scope":"x","access_token":"A21AA","token_type":"Bearer"})")
        << u"pending"_s << QString() << QString() << QString() << u"A21AA"_s;
    answer("refused credentials", 401, R"({"error":"invalid_client","error_description":"Client Authentication failed"})")
        << u"failed"_s << QString() << u"Client Authentication failed"_s << QString() << QString();
    // The links are told apart by rel and not by position: approval_url becomes the page, execute
    // the handle, and self is passed over.
    answer("created", 201, R"({"id":"PAYID-1","state":"created","links":[
        {"href":"https://api.paypal.example/v1/payments/payment/PAYID-1","rel":"self"},
        {"href":"https://www.paypal.example/approve?token=EC-1","rel":"approval_url"},
        {"href":"https://api.paypal.example/v1/payments/payment/PAYID-1/execute","rel":"execute"}]})")
        << u"pending"_s << u"PAYID-1"_s << QString() << u"https://www.paypal.example/approve?token=EC-1"_s
        << u"https://api.paypal.example/v1/payments/payment/PAYID-1/execute"_s;
    // Missing links do not make the answer a failure; the page and handle are simply empty.
    answer("created without links", 201, R"({"id":"PAYID-1","state":"created"})")
        << u"pending"_s << u"PAYID-1"_s << QString() << QString() << QString();
    answer("approved", 200, R"({"id":"PAYID-1","state":"approved"})")
        << u"paid"_s << u"PAYID-1"_s << QString() << QString() << QString();
    // A failed state arrives with status 200, so the state and not the status makes this a
    // decline.
    answer("failed", 200, R"({"id":"PAYID-1","state":"failed","failure_reason":"UNABLE_TO_COMPLETE_TRANSACTION"})")
        << u"declined"_s << QString() << u"UNABLE_TO_COMPLETE_TRANSACTION"_s << QString() << QString();
    // This row and the next both have status 400. The refused instrument is a decline, whereas a
    // payment the payer has not approved is a failure.
    answer("funds declined", 400, R"({"name":"INSTRUMENT_DECLINED","message":"The instrument was declined."})")
        << u"declined"_s << QString() << u"The instrument was declined."_s << QString() << QString();
    answer("not approved", 400, R"({"name":"PAYMENT_NOT_APPROVED_FOR_EXECUTION","message":"Payer has not approved payment"})")
        << u"failed"_s << QString() << u"Payer has not approved payment"_s << QString() << QString();
    // A state the reader does not know must end as a failure and not be taken for pending or paid.
    answer("unknown state", 200, R"({"id":"PAYID-1","state":"floating"})")
        << u"failed"_s << QString() << u"PayPal's payment is in no known state"_s << QString() << QString();
}

void TestPaymentServices::paypalAnswers()
{
    compareOutcome(PaypalServices::outcomeOf(fetchedReply()));
}

// The requestId column is added after the outcome's, so each row has one more value. That is why
// the two transport rows are written out here: those of transportRows would leave it empty of a
// value.
void TestPaymentServices::instamojoAnswers_data()
{
    httpColumns();
    QTest::addColumn<QString>("requestId");
    QTest::newRow("no connection") << 0 << QByteArray() << u"Connection refused"_s << u"failed"_s << QString()
                                   << u"Connection refused"_s << QString() << QString() << QString();
    QTest::newRow("garbage") << 200 << "{"_ba << QString() << u"failed"_s << QString()
                             << u"Instamojo's answer could not be read (status 200)"_s << QString() << QString() << QString();
    // Puts the arguments into column order and fills in the two values these rows share: no
    // transport error and no handle.
    const auto add = [](const char *name, int status, const char *body, const char *kind, const QString &id,
                        const QString &reason, const QString &page, const QString &request) {
        QTest::newRow(name) << status << QByteArray(body) << QString() << QString::fromLatin1(kind) << id << reason
                            << page << QString() << request;
    };
    add("request made", 201, R"({"success":true,"payment_request":{"id":"abc","longurl":"https://test.instamojo.example/@shop/abc/"}})",
        "pending", u"abc"_s, QString(), u"https://test.instamojo.example/@shop/abc/"_s, QString());
    // The request was made, but a payment form must be a web address. Without one there is nothing
    // to show, so the outcome is a failure.
    add("request without a form", 201, R"({"success":true,"payment_request":{"id":"abc","longurl":"file:///etc/passwd"}})",
        "failed", QString(), u"Instamojo's answer holds no payment form"_s, QString(), QString());
    add("refused, a text", 401, R"({"success":false,"message":"Invalid token."})", "failed", QString(),
        u"Invalid token."_s, QString(), QString());
    // The message may be an object with errors by field. It is then given as its JSON text, so the
    // reason is not lost.
    add("refused, field errors", 400, R"({"success":false,"message":{"amount":["Amount must be at least 9.00"]}})",
        "failed", QString(), uR"({"amount":["Amount must be at least 9.00"]})"_s, QString(), QString());
    add("credited, its request's address", 200, R"({"success":true,"payment":{"payment_id":"MOJO1","status":"Credit",
        "payment_request":"https://test.instamojo.example/api/1.1/payment-requests/abc/"}})",
        "paid", u"MOJO1"_s, QString(), QString(), u"abc"_s);
    add("credited, its request's id", 200, R"({"success":true,"payment":{"payment_id":"MOJO1","status":"Credit","payment_request":"abc"}})",
        "paid", u"MOJO1"_s, QString(), QString(), u"abc"_s);
    // The money was credited, but for request xyz and not abc. Accepting it would let a payment
    // for something else settle this order.
    add("credited, another request", 200, R"({"success":true,"payment":{"payment_id":"MOJO1","status":"Credit",
        "payment_request":"https://test.instamojo.example/api/1.1/payment-requests/xyz/"}})",
        "declined", QString(), u"The payment belongs to another payment request"_s, QString(), u"abc"_s);
    add("failed payment", 200, R"({"success":true,"payment":{"payment_id":"MOJO1","status":"Failed",
        "failure":{"reason":"bank","message":"Declined by the bank"}}})",
        "declined", QString(), u"Declined by the bank"_s, QString(), u"abc"_s);
    // The answer names no payment request, yet it is read as pending; the comparison with the
    // request decides the credited rows.
    add("not yet paid", 200, R"({"success":true,"payment":{"payment_id":"MOJO1","status":"Pending"}})", "pending",
        u"MOJO1"_s, QString(), QString(), u"abc"_s);
    add("unknown payment", 404, R"({"success":false,"message":"Not found."})", "failed", QString(), u"Not found."_s,
        QString(), u"abc"_s);
    // The body alone would read as paid. The status is looked at as well, so an answer with 500 is
    // not trusted as a payment.
    add("credited, but a server error", 500, R"({"success":true,"payment":{"payment_id":"MOJO1","status":"Credit","payment_request":"abc"}})",
        "failed", QString(), u"Instamojo refused the request (status 500)"_s, QString(), u"abc"_s);
}

void TestPaymentServices::instamojoAnswers()
{
    QFETCH(QString, requestId);
    compareOutcome(instamojo_api::outcomeOf(fetchedReply(), requestId));
}

void TestPaymentServices::midtransAnswers_data()
{
    httpColumns();
    transportRows(u"The Midtrans token server"_s);
    // Wraps a transaction in the envelope the token server uses for status answers. The joined
    // string is a temporary, but answer copies it into a QByteArray before the statement ends.
    const auto status = [](const char *name, const char *response) -> QTestData & {
        return answer(name, 200, (std::string(R"({"success":true,"response":)") + response + "}").c_str());
    };
    // This answer has no envelope. Its redirect_url is the page to open; the token beside it is
    // not passed on.
    answer("payment page", 201, R"({"token":"t0","redirect_url":"https://app.midtrans.example/snap/v2/vtweb/t0"})")
        << u"pending"_s << QString() << QString() << u"https://app.midtrans.example/snap/v2/vtweb/t0"_s << QString();
    status("settlement", R"({"order_id":"MID_1","transaction_status":"settlement"})")
        << u"paid"_s << u"MID_1"_s << QString() << QString() << QString();
    // Both ids are present and the transaction_id is taken. The settlement row above has just an
    // order_id, which serves in its place.
    status("capture, accepted", R"({"order_id":"MID_1","transaction_id":"tx9","transaction_status":"capture","fraud_status":"accept"})")
        << u"paid"_s << u"tx9"_s << QString() << QString() << QString();
    status("capture, denied by the fraud check", R"({"transaction_status":"capture","fraud_status":"deny"})")
        << u"declined"_s << QString() << u"The fraud check answered deny"_s << QString() << QString();
    // Even a settlement is not paid when the fraud check says anything but accept: challenge is
    // treated like deny.
    status("settlement, challenged", R"({"transaction_status":"settlement","fraud_status":"challenge"})")
        << u"declined"_s << QString() << u"The fraud check answered challenge"_s << QString() << QString();
    status("pending", R"({"order_id":"MID_1","transaction_status":"pending"})")
        << u"pending"_s << u"MID_1"_s << QString() << QString() << QString();
    status("denied", R"({"transaction_status":"deny","status_message":"Denied by the bank"})")
        << u"declined"_s << QString() << u"Denied by the bank"_s << QString() << QString();
    // With no status_message in the answer, the transaction status itself is given as the reason.
    status("expired", R"({"transaction_status":"expire"})")
        << u"cancelled"_s << QString() << u"expire"_s << QString() << QString();
    status("cancelled", R"({"transaction_status":"cancel"})")
        << u"cancelled"_s << QString() << u"cancel"_s << QString() << QString();
    answer("not found", 200, R"({"success":false,"message":"Transaction doesn't exist."})")
        << u"failed"_s << QString() << u"Transaction doesn't exist."_s << QString() << QString();
    answer("refused", 400, R"({"error_messages":["transaction_details is required"]})")
        << u"failed"_s << QString() << u"transaction_details is required"_s << QString() << QString();
}

// Besides the outcome, a paid row checks the report. Both sides are parsed and dumped again, so
// spacing in the row's text makes no difference.
void TestPaymentServices::midtransAnswers()
{
    const payments::Outcome outcome = midtrans_api::outcomeOf(fetchedReply());
    compareOutcome(outcome);
    // A paid transaction is reported with the whole answer.
    if (outcome.isPaid())
        QCOMPARE(QByteArray::fromStdString(outcome.report.dump()),
                 QByteArray::fromStdString(json::parse(fetchedReply().body)->dump()));
}

void TestPaymentServices::razorpayAnswers_data()
{
    httpColumns();
    transportRows(u"Razorpay"_s);
    // An order is what the checkout is opened with, so having one means pending, with the order's
    // id.
    answer("order", 200, R"({"id":"order_1","entity":"order","status":"created"})")
        << u"pending"_s << u"order_1"_s << QString() << QString() << QString();
    answer("refused", 401, R"({"error":{"code":"BAD_REQUEST_ERROR","description":"Authentication failed"}})")
        << u"failed"_s << QString() << u"Authentication failed"_s << QString() << QString();
    answer("no order", 200, R"({"entity":"order"})")
        << u"failed"_s << QString() << u"Razorpay's answer holds no order"_s << QString() << QString();
}

void TestPaymentServices::razorpayAnswers()
{
    compareOutcome(razorpay_api::outcomeOf(fetchedReply()));
}

// These are the events of the checkout page, not HTTP answers, so a row starts with the event's
// name and its data. The tables for PayStack and PayTM below have the same form.
void TestPaymentServices::razorpayCheckout_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QByteArray>("data");
    outcomeColumns();
    // The message is a text that holds JSON of its own. The reason has to be dug out of the
    // description inside it.
    const QByteArray declined =
        R"({"code":2,"message":"{\"error\":{\"code\":\"BAD_REQUEST_ERROR\",\"description\":\"Your payment has been declined by the bank.\",\"source\":\"bank\",\"reason\":\"payment_failed\"}}"})";
    QTest::newRow("paid") << u"payment.success"_s
                          << R"({"razorpay_payment_id":"pay_1","razorpay_order_id":"order_1","razorpay_signature":"sig"})"_ba
                          << u"paid"_s << u"pay_1"_s << QString() << QString() << QString();
    QTest::newRow("declined") << u"payment.error"_s << declined << u"declined"_s << QString()
                              << u"Your payment has been declined by the bank."_s << QString() << QString();
    // The code is 2 as in the declined row, so the code alone cannot tell a student who closed the
    // window from a bank that refused.
    QTest::newRow("closed by the student")
        << u"payment.error"_s
        << R"({"code":2,"message":"{\"error\":{\"code\":\"BAD_REQUEST_ERROR\",\"description\":\"Payment processing cancelled by user\"}}"})"_ba
        << u"cancelled"_s << QString() << u"Payment processing cancelled by user"_s << QString() << QString();
    // Here the message is ordinary text and not JSON, and it is used as the reason as it stands.
    QTest::newRow("no network") << u"payment.error"_s << R"({"code":0,"message":"The checkout could not be loaded"})"_ba
                                << u"failed"_s << QString() << u"The checkout could not be loaded"_s << QString()
                                << QString();
    QTest::newRow("external wallet") << u"payment.external_wallet"_s << R"({"external_wallet":"paytm"})"_ba
                                     << u"cancelled"_s << QString() << u"paytm"_s << QString() << QString();
    // A null name must not break the reader; the reason becomes the text "null".
    QTest::newRow("external wallet without a name") << u"payment.external_wallet"_s << R"({"external_wallet":null})"_ba
                                                    << u"cancelled"_s << QString() << u"null"_s << QString() << QString();
    // The event says success, but without a payment id there is nothing to report, so it counts as
    // a failure.
    QTest::newRow("success without an id") << u"payment.success"_s << R"({"razorpay_order_id":"order_1"})"_ba
                                           << u"failed"_s << QString() << u"Razorpay's success holds no payment id"_s
                                           << QString() << QString();
    // The data is valid JSON but a list. The reader must cope with missing fields and give a
    // failure with no reason.
    QTest::newRow("garbage") << u"payment.error"_s << "[1,2]"_ba << u"failed"_s << QString() << QString() << QString()
                             << QString();
}

void TestPaymentServices::razorpayCheckout()
{
    QFETCH(QString, event);
    QFETCH(QByteArray, data);
    // The parsed data is dereferenced directly, so a new row needs valid JSON even when it stands
    // for garbage.
    const payments::Outcome outcome = razorpay_api::outcomeOfCheckout(event, *json::parse(data));
    compareOutcome(outcome);
    // The proof the backend checks, in its order, and nothing else of the event.
    if (outcome.isPaid())
        QCOMPARE(QByteArray::fromStdString(outcome.report.dump()),
                 R"({"razorpay_payment_id":"pay_1","razorpay_order_id":"order_1","razorpay_signature":"sig"})"_ba);
}

// A charge is paid when its status says success, with the reference as id. The message becomes the
// reason when it fails and is left out when it does not.
void TestPaymentServices::paystackCheckout_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QByteArray>("data");
    outcomeColumns();
    QTest::newRow("paid") << u"charge"_s << R"({"reference":"KVQ-Android_1","status":"success","message":"Approved"})"_ba
                          << u"paid"_s << u"KVQ-Android_1"_s << QString() << QString() << QString();
    QTest::newRow("declined") << u"charge"_s << R"({"reference":"KVQ-Android_1","status":"failed","message":"Declined"})"_ba
                              << u"declined"_s << QString() << u"Declined"_s << QString() << QString();
    // Closing the window brings no data, so the reason is a fixed text.
    QTest::newRow("closed") << u"closed"_s << "null"_ba << u"cancelled"_s << QString() << u"Transaction cancelled"_s
                            << QString() << QString();
    QTest::newRow("script failed") << u"checkout.error"_s << R"({"message":"PaystackPop is not defined"})"_ba
                                   << u"failed"_s << QString() << u"PaystackPop is not defined"_s << QString()
                                   << QString();
    // A number has neither status nor message. The charge is then not taken as paid but as
    // declined, with a general reason.
    QTest::newRow("garbage") << u"charge"_s << "42"_ba << u"declined"_s << QString()
                             << u"The charge did not go through"_s << QString() << QString();
}

void TestPaymentServices::paystackCheckout()
{
    QFETCH(QString, event);
    QFETCH(QByteArray, data);
    compareOutcome(paystack_api::outcomeOf(event, *json::parse(data)));
}

// PayTM's field names are in capitals, and STATUS decides between paid, declined and pending.
void TestPaymentServices::paytmCheckout_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QByteArray>("data");
    outcomeColumns();
    QTest::newRow("paid") << u"transaction"_s << R"({"STATUS":"TXN_SUCCESS","TXNID":"2026001","RESPMSG":"Txn Success"})"_ba
                          << u"paid"_s << u"2026001"_s << QString() << QString() << QString();
    QTest::newRow("declined") << u"transaction"_s
                              << R"({"STATUS":"TXN_FAILURE","RESPMSG":"Your payment has been declined by your bank."})"_ba
                              << u"declined"_s << QString() << u"Your payment has been declined by your bank."_s
                              << QString() << QString();
    // A pending payment keeps its transaction id, as a paid one does, so it can still be told
    // apart later.
    QTest::newRow("pending") << u"transaction"_s << R"({"STATUS":"PENDING","TXNID":"2026002"})"_ba << u"pending"_s
                             << u"2026002"_s << QString() << QString() << QString();
    QTest::newRow("closed") << u"closed"_s << "null"_ba << u"cancelled"_s << QString() << QString() << QString()
                            << QString();
    // The data is null as in the row above, but the event differs: a transaction without a result
    // is a failure, a closed window a cancellation.
    QTest::newRow("no result") << u"transaction"_s << "null"_ba << u"failed"_s << QString()
                               << u"PayTM's transaction gave no result"_s << QString() << QString();
    QTest::newRow("script failed") << u"checkout.error"_s << R"({"message":"PayTM: a transaction token is required"})"_ba
                                   << u"failed"_s << QString() << u"PayTM: a transaction token is required"_s << QString()
                                   << QString();
}

void TestPaymentServices::paytmCheckout()
{
    QFETCH(QString, event);
    QFETCH(QByteArray, data);
    // The outcome is kept in a variable because a paid row goes on to compare its report with the
    // data of the event.
    const payments::Outcome outcome = paytm_api::outcomeOf(event, *json::parse(data));
    compareOutcome(outcome);
    // PayTM's result map is the report, as it came.
    if (outcome.isPaid())
        QCOMPARE(QByteArray::fromStdString(outcome.report.dump()), QByteArray::fromStdString(json::parse(data)->dump()));
}

// SSLCommerz tells its result by the address it leads to. Scheme, host and full path must fit; the
// host is the one in root_url from initTestCase.
void TestPaymentServices::sslcommerzResultAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("kind"); // empty: not a result address
    // The query after the path is no part of the comparison.
    QTest::newRow("paid") << u"https://shop.example/sslcommerz/success?tran_id=T1"_s << u"paid"_s;
    QTest::newRow("declined") << u"https://shop.example/sslcommerz/fail"_s << u"declined"_s;
    // Capitals in the host and a fragment at the end make no difference either.
    QTest::newRow("cancelled") << u"https://SHOP.example/sslcommerz/cancel#top"_s << u"cancelled"_s;
    QTest::newRow("the gateway's own page") << u"https://shop.example/sslcommerz/pay/T1"_s << QString();
    // The path begins with the one for success but goes on, so a check on its beginning alone
    // would report a payment.
    QTest::newRow("a longer path") << u"https://shop.example/sslcommerz/successful"_s << QString();
    QTest::newRow("another scheme") << u"http://shop.example/sslcommerz/success"_s << QString();
    QTest::newRow("another host") << u"https://evil.example/sslcommerz/success"_s << QString();
}

void TestPaymentServices::sslcommerzResultAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, kind);
    const std::optional<payments::Outcome> outcome = sslcommerz_api::outcomeOf(QUrl(address));
    // An address that is no result gives an empty optional, turned into an empty text to match the
    // column.
    QCOMPARE(outcome ? payments::nameOf(outcome->kind) : QString(), kind);
}

QTEST_MAIN(TestPaymentServices)
#include "test_payment_services.moc"

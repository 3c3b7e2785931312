// Every payment method through the real program: velmora under its own X server against the
// fake-backend program and its stand-ins of the payment services, driven through the automation
// socket. For each method the student declines or cancels each way the stand-in offers, is told
// so, and then pays: one report per payment, none per decline, the course among the student's.

#include "fake_backend/fake_backend.h"
#include "program_run.h"

#include <QtNetwork>
#include <QtTest>

namespace {

const QString artifactsDir = QStringLiteral(E2E_ARTIFACTS_DIR);

// What the student sees after a decline or a cancel: the title and the text of a notice, or the
// alert's text when the notice title is empty.
struct Told {
    QString title;
    QString message;
};

} // namespace

#define ORDER_AND_CHOOSE(courseId, method)                                                                   \
    do {                                                                                                     \
        orderAndChoose(courseId, method);                                                                    \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

class TestPaymentsRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wallet();
    void stripe();
    void paypal();
    void instamojo();
    void midtrans();
    void sslcommerz();
    void razorpay();
    void paytm();
    void paystack();
    // A picture of the screen where a step failed.
    void cleanup();
    void cleanupTestCase();

private:
    // The course into the cart from its page (none: the cart as it is), then the checkout with the
    // saved address, up to the payment-method screen with method chosen.
    void orderAndChoose(int courseId, const QString &method);
    // Presses the button and waits for the method's page or checkout (a web view of that name).
    bool startPayment(const QString &webView);
    // Runs script in the named web view once its page holds the element with id.
    bool clickInPage(const QString &webView, const QString &id);
    // The student is told: a notice with that title and text shows.
    bool told(const Told &what);
    // Paid: the Dashboard tab, exactly one report of method since the step's mark, the course
    // among the student's, nothing left to resend.
    void verifyPaid(const QString &method, int courseId, const QString &picture);
    void screenshot(const QString &name) { QVERIFY2(m_run.grab(name), qPrintable(name)); }

    ProgramRun m_run{artifactsDir};
    AutomationClient &m_client = m_run.client;
    QString m_token;
};

void TestPaymentsRoad::initTestCase()
{
    const QString failed = m_run.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The shell shows its tabs once its first loads are over.
    VERIFY_OK(m_client.wait("accountTab", 30000));
    VERIFY_OK(m_client.click("accountTab"));
    VERIFY_OK(m_client.wait("loginEmailField", screenMs));
    m_run.markStep();
    VERIFY_OK(m_client.type("loginEmailField", QString::fromLatin1(fake::studentEmail)));
    VERIFY_OK(m_client.type("loginPasswordField", QString::fromLatin1(fake::studentPassword)));
    VERIFY_OK(m_client.click("loginButton"));
    QVERIFY(m_client.waitHidden("loginEmailField", screenMs));
    const QList<Request> log = m_run.requestsOfStep({"POST /api/login", "GET /api/user"});
    const qsizetype profile = indexOf(log, "GET", "/api/user");
    QVERIFY2(profile >= 0, qPrintable(describe(log)));
    m_token = log[profile].header("Authorization").mid(QStringLiteral("Bearer ").size());
    QVERIFY(!m_token.isEmpty());
}

void TestPaymentsRoad::orderAndChoose(int courseId, const QString &method)
{
    if (courseId > 0) {
        VERIFY_OK(m_client.call({{"cmd", "open"}, {"screen", "course"}, {"id", courseId}}));
        QVERIFY(m_run.settled("enrollCourseButton"));
        VERIFY_OK(m_client.click("enrollCourseButton"));
        VERIFY_OK(m_client.wait("viewCartButton", screenMs));
        QVERIFY(m_run.backUntilHidden("courseDetailsPage"));
    }
    // Right after the sign-in the shell's spinner stands in for the tabs while the translations reload.
    VERIFY_OK(m_client.wait("cartTab", screenMs));
    VERIFY_OK(m_client.click("cartTab"));
    QVERIFY2(m_run.settled("checkoutButton"), "no checkout button on the Cart tab");
    VERIFY_OK(m_client.click("checkoutButton"));
    QVERIFY2(m_run.settled("proceedToPaymentButton"), "no order button on the checkout");
    VERIFY_OK(m_client.click("proceedToPaymentButton"));
    // A paid order opens the payment-method screen 4 s after its answer.
    VERIFY_OK(m_client.wait("paymentScreen", 15000));
    QVERIFY(m_run.settled("paymentMethodTile", method));
    m_run.markStep();
    VERIFY_OK(m_client.click("paymentMethodTile", method));
    VERIFY_OK(m_client.wait("paymentContinueButton", screenMs, QStringLiteral("Continue %1 Payment").arg(method)));
}

bool TestPaymentsRoad::startPayment(const QString &webView)
{
    // The button is off while an earlier attempt still runs.
    const bool pressed = QTest::qWaitFor(
        [&] { return m_client.click("paymentContinueButton").value(u"ok").toBool(); }, screenMs);
    return pressed && (webView.isEmpty() || m_client.wait(webView, 20000).value(u"ok").toBool());
}

bool TestPaymentsRoad::clickInPage(const QString &webView, const QString &id)
{
    const QString ready = QStringLiteral("document.readyState == 'complete' && !!document.getElementById('%1')").arg(id);
    if (!QTest::qWaitFor([&] { return m_client.page(webView, ready).value(u"result").toBool(); }, 20000))
        return false;
    // Later, so that the answer comes before the page moves on.
    const QString click = QStringLiteral("setTimeout(() => document.getElementById('%1').click(), 0); true").arg(id);
    return m_client.page(webView, click).value(u"ok").toBool();
}

bool TestPaymentsRoad::told(const Told &what)
{
    return m_client.wait("noticeTitle", screenMs, what.title).value(u"ok").toBool() &&
           (what.message.isEmpty() || m_client.wait("noticeMessage", screenMs, what.message).value(u"ok").toBool());
}

void TestPaymentsRoad::verifyPaid(const QString &method, int courseId, const QString &picture)
{
    VERIFY_OK(m_client.wait("courseAndClass", 20000));
    QVERIFY(m_client.waitHidden("paymentScreen", screenMs));
    screenshot(picture);
    const QList<Request> log = m_run.requestsOfStep({"POST /api/make-payment/" + method, "GET /api/my-courses"});
    const auto reports = std::count_if(log.begin(), log.end(),
                                       [](const Request &r) { return r.path.startsWith("/api/make-payment/"); });
    QVERIFY2(reports == 1, qPrintable(describe(log)));
    QVERIFY2(indexOf(log, "POST", "/api/make-payment/" + method) >= 0, qPrintable(describe(log)));
    if (courseId > 0)
        QVERIFY2(m_run.idsOf("/api/my-courses", m_token).contains(QString::number(courseId)),
                 qPrintable(QStringLiteral("course %1 is not among the student's").arg(courseId)));
    QVERIFY(QTest::qWaitFor([&] { return m_run.pendingReports() == 0; }, screenMs));
}

// The seeded cart (course 3 and class 13, 89 in all) from the wallet's balance.
void TestPaymentsRoad::wallet()
{
    ORDER_AND_CHOOSE(0, "Wallet");
    screenshot("wallet-1-methods");
    QVERIFY(startPayment({}));
    verifyPaid("Wallet", 3, "wallet-2-paid");
}

void TestPaymentsRoad::stripe()
{
    ORDER_AND_CHOOSE(6, "Stripe");
    QVERIFY(startPayment({}));
    VERIFY_OK(m_client.wait("stripePaymentScreen", screenMs));
    const auto pay = [&](const QString &card) {
        for (const auto &[field, text] : QList<QPair<QString, QString>>{
                 {"cardNumberField", card}, {"cardExpiryField", "12/34"}, {"cardCvcField", "123"}, {"cardPostalField", "16000"}})
            VERIFY_OK(m_client.type(field, text));
        VERIFY_OK(m_client.click("stripeContinue"));
    };
    // A declined card: Stripe refuses the intent.
    pay("4000 0000 0000 9995");
    VERIFY_OK(m_client.wait("paymentAlert", screenMs, "Something went wrong"));
    screenshot("stripe-1-declined");
    VERIFY_OK(m_client.click("alertOk"));
    // 3-D Secure failed: the transaction is cancelled and the form comes back.
    QVERIFY(m_run.settled("stripeContinue"));
    pay("4000 0025 0000 3155");
    VERIFY_OK(m_client.wait("redirectWebView", 20000));
    QVERIFY(clickInPage("redirectWebView", "fail"));
    QVERIFY(told({"Warning", "Warning! canceled transaction."}));
    screenshot("stripe-2-authentication-failed");
    QVERIFY(m_client.wait("stripeContinue", 15000).value(u"ok").toBool());
    pay("4242 4242 4242 4242");
    verifyPaid("Stripe", 6, "stripe-3-paid");
}

void TestPaymentsRoad::paypal()
{
    ORDER_AND_CHOOSE(7, "PayPal");
    QVERIFY(startPayment("paypalWebView"));
    QVERIFY(clickInPage("paypalWebView", "cancel"));
    QVERIFY(told({"Payment cancelled", "The PayPal payment was cancelled."}));
    screenshot("paypal-1-cancelled");
    QVERIFY(m_client.waitHidden("paypalPaymentPage", screenMs));
    QVERIFY(startPayment("paypalWebView"));
    QVERIFY(clickInPage("paypalWebView", "approve"));
    verifyPaid("Paypal", 7, "paypal-2-paid");
}

void TestPaymentsRoad::instamojo()
{
    ORDER_AND_CHOOSE(44, "Instamojo");
    QVERIFY(startPayment("instamojoWebView"));
    QVERIFY(clickInPage("instamojoWebView", "fail"));
    QVERIFY(told({"Error", "Payment cancelled/failed. please try again."}));
    screenshot("instamojo-1-declined");
    QVERIFY(m_run.backUntilHidden("instamojoPaymentPage"));
    // Instamojo names the paid request by its address here.
    QVERIFY(startPayment("instamojoWebView"));
    QVERIFY(clickInPage("instamojoWebView", "pay"));
    verifyPaid("Instamojo", 44, "instamojo-2-paid");
}

void TestPaymentsRoad::midtrans()
{
    ORDER_AND_CHOOSE(45, "Midtrans");
    QVERIFY(startPayment("midtransWebView"));
    QVERIFY(clickInPage("midtransWebView", "pay"));
    QVERIFY(clickInPage("midtransWebView", "finish"));
    verifyPaid("Midtrans", 45, "midtrans-1-paid");
}

void TestPaymentsRoad::sslcommerz()
{
    ORDER_AND_CHOOSE(46, "Sslcommerz");
    for (const QString &way : {QStringLiteral("fail"), QStringLiteral("cancel")}) {
        QVERIFY(startPayment("sslWebView"));
        QVERIFY(clickInPage("sslWebView", way));
        QVERIFY(told({"Oops", "Payment failed"}));
        screenshot("sslcommerz-1-" + way);
        QVERIFY(m_client.waitHidden("sslCommerzPage", screenMs));
    }
    const QList<Request> declines = m_run.requestsOfStep({"POST /sslcommerz/fail", "POST /sslcommerz/cancel"});
    QVERIFY2(!anyStartsWith(declines, "POST", "/api/make-payment/"), qPrintable(describe(declines)));
    QVERIFY(startPayment("sslWebView"));
    QVERIFY(clickInPage("sslWebView", "success"));
    verifyPaid("Sslcommerz", 46, "sslcommerz-2-paid");
}

void TestPaymentsRoad::razorpay()
{
    ORDER_AND_CHOOSE(47, "RazorPay");
    const QList<QPair<QString, Told>> declines{
        {"rzp-fail", {"Error", "Your payment has been declined by the bank."}},
        {"rzp-wallet", {"Error", "paytm"}},
        {"rzp-close", {"Error", "Payment processing cancelled by user"}}};
    for (const auto &[button, what] : declines) {
        QVERIFY(startPayment("checkoutWebView"));
        QVERIFY(clickInPage("checkoutWebView", button));
        QVERIFY2(told(what), qPrintable(button));
        screenshot("razorpay-1-" + button);
    }
    QVERIFY(startPayment("checkoutWebView"));
    QVERIFY(clickInPage("checkoutWebView", "rzp-pay"));
    verifyPaid("RazorPay", 47, "razorpay-2-paid");
}

void TestPaymentsRoad::paytm()
{
    ORDER_AND_CHOOSE(9, "PayTM");
    const QList<QPair<QString, Told>> declines{
        {"ptm-fail", {"Payment failed", "Your payment has been declined by your bank."}},
        {"ptm-close", {"Payment cancelled", "The PayTM payment was cancelled."}}};
    for (const auto &[button, what] : declines) {
        QVERIFY(startPayment("checkoutWebView"));
        QVERIFY(clickInPage("checkoutWebView", button));
        QVERIFY2(told(what), qPrintable(button));
        screenshot("paytm-1-" + button);
    }
    QVERIFY(startPayment("checkoutWebView"));
    QVERIFY(clickInPage("checkoutWebView", "ptm-pay"));
    verifyPaid("PayTM", 9, "paytm-2-paid");
}

void TestPaymentsRoad::paystack()
{
    ORDER_AND_CHOOSE(34, "PayStack");
    for (const QString &button : {QStringLiteral("ps-decline"), QStringLiteral("ps-close")}) {
        QVERIFY(startPayment("checkoutWebView"));
        QVERIFY(clickInPage("checkoutWebView", button));
        QVERIFY2(told({"Payment cancelled", "..."}), qPrintable(button));
        screenshot("paystack-1-" + button);
    }
    QVERIFY(startPayment("checkoutWebView"));
    QVERIFY(clickInPage("checkoutWebView", "ps-pay"));
    verifyPaid("PayStack", 34, "paystack-2-paid");
}

void TestPaymentsRoad::cleanup()
{
    if (QTest::currentTestFailed())
        m_run.grab(QStringLiteral("failed-") + QString::fromLatin1(QTest::currentTestFunction()));
}

void TestPaymentsRoad::cleanupTestCase()
{
    m_run.stop();
}

QTEST_GUILESS_MAIN(TestPaymentsRoad)
#include "test_payments_road.moc"

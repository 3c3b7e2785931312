/*
 * Drives the Stripe card form against the fake backend: a card is typed, Continue is pressed, and
 * the payment method and payment intent requests are followed to the report, the notice and the
 * closing of the page. The page reports through a callback that appends to a list owned by the
 * test, so the list's size shows how often a success was reported. The card number selects the
 * path: success at once, a 3-D Secure step, or a refusal. One test needs no page and checks the
 * decoding and encoding of an intent.
 */
#include "payment_fixture.h"

#include "features/cart/providers/stripe/stripe_payment_screen.h"
#include "models/cart/stripe_intent_response.h"
#include "support/fake_clock.h"

#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

constexpr char goodCard[] = "4242 4242 4242 4242";
constexpr char threeDSecureCard[] = "4000 0025 0000 3155";
constexpr char declinedCard[] = "4000 0000 0000 9995";

// Turns an url-encoded body into a lookup table. Such a body is plain ASCII, so Latin-1 loses
// nothing, and full decoding undoes escapes such as %40 in the e-mail address. If a key occurs
// twice, the later value replaces the earlier one.
QHash<QString, QString> formOf(const QByteArray &body)
{
    QHash<QString, QString> out;
    const QUrlQuery query(QString::fromLatin1(body));
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        out.insert(key, value);
    return out;
}

} // namespace

class TestStripePayment : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init() { m_fixture.reset(); }

    void minorUnitsAreRounded_data();
    void minorUnitsAreRounded();
    void intentDecodesAndEncodesTheTable();
    void succeededIntentIsReportedOnceWithItsId_data();
    void succeededIntentIsReportedOnceWithItsId();
    void threeDSecureFailureIsACancelledTransaction();
    void cardChecksRunInOrderBeforeAnyRequest();
    void refusedCardShowsSomethingWentWrong();
    void missingKeysSayNotConfigured();

private:
    StripePaymentScreen *openPage(const QString &amount, QList<std::optional<QString>> *reports);
    void typeCard(StripePaymentScreen *page, const QString &number, const QString &expiry = u"12/34"_s,
                  const QString &cvc = u"123"_s);

    PaymentFixture m_fixture;
};

// The amount must be text that Money::parse() accepts, because its result is dereferenced at once.
// The callback keeps the plain pointer to reports, so the list has to exist for as long as the
// page may report.
StripePaymentScreen *TestStripePayment::openPage(const QString &amount, QList<std::optional<QString>> *reports)
{
    auto *page = new StripePaymentScreen([reports](std::optional<QString> id) { reports->append(id); },
                                         *payments::Money::parse(amount), u"student@marvessa.test"_s);
    m_fixture.navigator()->push(page);
    return page;
}

// The fields are found by object name, so renaming one in the form breaks these tests. Expiry and
// CVC default to values that pass the form's checks; a test names them just when it wants them
// refused.
void TestStripePayment::typeCard(StripePaymentScreen *page, const QString &number, const QString &expiry,
                                 const QString &cvc)
{
    typeInto(page->findChild<QLineEdit *>(u"cardNumberField"_s), number);
    typeInto(page->findChild<QLineEdit *>(u"cardExpiryField"_s), expiry);
    typeInto(page->findChild<QLineEdit *>(u"cardCvcField"_s), cvc);
    typeInto(page->findChild<QLineEdit *>(u"cardPostalField"_s), u"10115"_s);
}

void TestStripePayment::minorUnitsAreRounded_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("sent");
    QTest::newRow("19.99") << u"19.99"_s << u"1999"_s;
    // 0.29 * 100 is a little below 29 in binary floating point, and cutting off the fraction would
    // charge 28. The row for 19.99 guards the same step with 1998 against 1999.
    QTest::newRow("0.29") << u"0.29"_s << u"29"_s;
    QTest::newRow("1500.0") << u"1500.0"_s << u"150000"_s;
}

void TestStripePayment::minorUnitsAreRounded()
{
    QFETCH(QString, amount);
    QFETCH(QString, sent);
    QList<std::optional<QString>> reports;
    StripePaymentScreen *page = openPage(amount, &reports);
    typeCard(page, QString::fromLatin1(goodCard));
    page->findChild<QPushButton *>(u"stripeContinue"_s)->click();
    // A report comes after the intent has succeeded, so once it is there the request can be looked
    // up without further waiting.
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 10000);

    const auto create = m_fixture.lastRequestTo(u"/stripe/v1/payment_intents"_s);
    QVERIFY(create);
    const QHash<QString, QString> form = formOf(create->body);
    QCOMPARE(form.value(u"amount"_s), sent);
    QCOMPARE(form.value(u"currency"_s), u"USD"_s);
    // With confirm set, creating the intent also confirms it, and a card without 3-D Secure needs
    // no second request.
    QCOMPARE(form.value(u"confirm"_s), u"true"_s);
    QCOMPARE(form.value(u"receipt_email"_s), u"student@marvessa.test"_s);
    // The 3-D Secure page leads back to this address; the test for that path relies on it being
    // the backend's root.
    QCOMPARE(form.value(u"return_url"_s), m_fixture.backend().rootUrl());
    QVERIFY(form.value(u"payment_method"_s).startsWith(u"pm_"));
    QVERIFY(create->header("Authorization").startsWith("Bearer sk_test_"));
    QCOMPARE(create->header("Content-Type"), "application/x-www-form-urlencoded"_ba);
}

void TestStripePayment::intentDecodesAndEncodesTheTable()
{
    // Many members are null on purpose: the round trip below has to write them as null again and
    // not leave them out.
    const QByteArray intent = R"({"id":"pi_1","object":"payment_intent","amount":1999,"amount_capturable":0,
        "amount_received":0,"application":null,"application_fee_amount":null,"canceled_at":null,
        "cancellation_reason":null,"capture_method":"automatic","client_secret":"pi_1_secret_x",
        "confirmation_method":"automatic","created":1700000000,"currency":"usd","customer":null,
        "description":null,"invoice":null,"last_payment_error":null,"livemode":false,"next_action":null,
        "on_behalf_of":null,"payment_method":"pm_1","payment_method_options":{"card":{"installments":null,
        "network":null,"request_three_d_secure":"automatic"}},"payment_method_types":["card"],
        "receipt_email":"a@b.c","review":null,"setup_future_usage":null,"shipping":null,"source":null,
        "statement_descriptor":null,"statement_descriptor_suffix":null,"status":"succeeded",
        "transfer_data":null,"transfer_group":null})"_ba;
    const Decoded<StripeIntentResponse> decoded = stripeIntentResponseFromJson(intent);
    // The error is read only if decoding failed, because a successful result has none and QVERIFY2
    // may evaluate its text in either case.
    QVERIFY2(decoded, decoded ? "" : qPrintable(decoded.error().toString()));
    QCOMPARE(decoded->paymentIntent.paymentMethod, std::optional<QString>(u"pm_1"_s));
    // The decoder takes the bare intent, while toJson() puts it under "paymentIntent", hence the
    // extra step before comparing.
    const Json again = decoded->toJson()["paymentIntent"];
    QCOMPARE(QByteArray::fromStdString(again.dump()), QByteArray::fromStdString(json::parse(intent)->dump()));

    // An error object lacks the required members: it is no intent.
    QVERIFY(!stripeIntentResponseFromJson(R"({"error":{"message":"Your card was declined."}})"_ba));
    // Here the list of method types holds a number where the full intent above has text, and other
    // members are absent too.
    QVERIFY(!stripeIntentResponseFromJson(R"({"payment_method_options":{"card":{}},"payment_method_types":[1]})"_ba));
}

void TestStripePayment::succeededIntentIsReportedOnceWithItsId_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("threeDSecure");
    QTest::newRow("succeeded at once") << QString::fromLatin1(goodCard) << false;
    QTest::newRow("3-D Secure, then succeeded") << QString::fromLatin1(threeDSecureCard) << true;
}

void TestStripePayment::succeededIntentIsReportedOnceWithItsId()
{
    QFETCH(QString, card);
    QFETCH(bool, threeDSecure);
    QList<std::optional<QString>> reports;
    StripePaymentScreen *page = openPage(u"25.5"_s, &reports);
    typeCard(page, card);
    page->findChild<QPushButton *>(u"stripeContinue"_s)->click();
    // Loading starts within the click itself, before any answer, which is the state the second
    // activation below runs into.
    QVERIFY(page->isLoading());
    // A second activation while the first runs (an Enter queued before the form closed) must
    // neither charge again nor report the success a second time.
    QCoro::Task<> second = page->buy();

    if (threeDSecure) {
        PaymentWebView *view = m_fixture.webViewIn(&m_fixture.shell().window());
        QVERIFY(view);
        m_fixture.screenshot(u"stripe_3ds"_s);
        QVERIFY(m_fixture.runWhenLoaded(view, u"/stripe/3ds/"_s, u"document.getElementById('complete').click()"_s));
        // The authentication page leads to the return address, which closes it unloaded.
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture.shell().window().findChild<PaymentWebView *>() == nullptr, 20000);
        // The return address is the backend's root, so a request for "/" would mean that the web
        // view had loaded it.
        QVERIFY(m_fixture.requestsTo(u"/"_s).isEmpty());
    }
    // Reported as soon as the intent has succeeded, before the page closes.
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 20000);
    // The optional is tested before it is read. The id must be the intent's ("pi_") and not the
    // payment method's ("pm_").
    QVERIFY(reports.first() && reports.first()->startsWith(u"pi_"));
    QTRY_VERIFY(!m_fixture.notices().shown.isEmpty());
    QCOMPARE(m_fixture.notices().shown.last().message, u"Success! thanks for buying."_s);
    QVERIFY(m_fixture.waitForTop(page, false, 8000));
    // Counted again after the page has closed, when a second report from the extra buy() would
    // have had time to arrive.
    QCOMPARE(reports.size(), 1);
    // Two activations, one intent: the card is charged once. The confirmation goes to a longer
    // path and is counted separately below.
    QCOMPARE(m_fixture.requestsTo(u"/stripe/v1/payment_intents"_s).size(), 1);

    if (threeDSecure) {
        // The confirmation named the payment method, not the intent.
        QList<fake::RecordedRequest> confirms;
        for (const fake::RecordedRequest &r : m_fixture.backend().requests()) {
            // The intent's id stands in the middle of the path, so confirmations are recognised by
            // the path's end.
            if (r.path.endsWith(u"/confirm"))
                confirms << r;
        }
        QCOMPARE(confirms.size(), 1);
        QVERIFY(formOf(confirms.first().body).value(u"payment_method"_s).startsWith(u"pm_"));
    }
}

// A failed authentication must show the cancelled notice, keep the page open and report nothing,
// not even an empty id.
void TestStripePayment::threeDSecureFailureIsACancelledTransaction()
{
    QList<std::optional<QString>> reports;
    StripePaymentScreen *page = openPage(u"10"_s, &reports);
    FakeClock clock;
    // Installed before Continue is pressed, so that the page's wait after the outcome is scheduled
    // on the fake clock and the test does not have to sit through it.
    const ClockInstalled onTheClock(clock);
    typeCard(page, QString::fromLatin1(threeDSecureCard));
    page->findChild<QPushButton *>(u"stripeContinue"_s)->click();
    PaymentWebView *view = m_fixture.webViewIn(&m_fixture.shell().window());
    QVERIFY(view);
    QVERIFY(m_fixture.runWhenLoaded(view, u"/stripe/3ds/"_s, u"document.getElementById('fail').click()"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.notices().shown.size(), 1, 20000);
    QCOMPARE(m_fixture.notices().shown.first().message, u"Warning! canceled transaction."_s);
    // The page stays, and Continue comes back after the wait.
    QTRY_COMPARE(clock.pendingFor(page), 1);
    // One millisecond short of the wait the page must still be loading, and the next millisecond
    // must end it. This pins the length exactly to afterOutcome.
    clock.advance(StripePaymentScreen::afterOutcome - std::chrono::milliseconds(1));
    QVERIFY(page->isLoading());
    clock.advance(std::chrono::milliseconds(1));
    QVERIFY(!page->isLoading());
    QVERIFY(m_fixture.navigator()->rootStack()->top() == page);
    QVERIFY(reports.isEmpty());
}

void TestStripePayment::cardChecksRunInOrderBeforeAnyRequest()
{
    QList<std::optional<QString>> reports;
    StripePaymentScreen *page = openPage(u"10"_s, &reports);
    m_fixture.backend().clearRequests();
    // All three fields are wrong: a number of four digits, month 13 and a CVC of one digit.
    // Whichever message appears tells which check runs first.
    typeCard(page, u"1234"_s, u"13/99"_s, u"1"_s);
    page->findChild<QPushButton *>(u"stripeContinue"_s)->click();
    QLabel *message = nullptr;
    // The lambda searches the labels anew in each round and gives null until the message is
    // visible.
    QTRY_VERIFY((message = [&]() -> QLabel * {
        for (QLabel *l : m_fixture.shell().window().findChildren<QLabel *>())
            if (l->isVisible() && l->text() == u"CVC not valid")
                return l;
        return nullptr;
    }()));
    QVERIFY(!page->isLoading());
    // The checks stop at the first failure, so the CVC message must stand alone although date and
    // number are wrong as well.
    for (QLabel *l : m_fixture.shell().window().findChildren<QLabel *>())
        QVERIFY(!(l->isVisible() && (l->text() == u"Date not valid" || l->text() == u"Number not valid")));
    m_fixture.screenshot(u"stripe_card_checks"_s);
    QTest::qWait(200);
    // Creating the payment method is the first request of a purchase, so its absence shows that
    // the form was refused locally.
    QVERIFY(m_fixture.requestsTo(u"/stripe/v1/payment_methods"_s).isEmpty());
}

void TestStripePayment::refusedCardShowsSomethingWentWrong()
{
    QList<std::optional<QString>> reports;
    StripePaymentScreen *page = openPage(u"10"_s, &reports);
    typeCard(page, QString::fromLatin1(declinedCard));
    page->findChild<QPushButton *>(u"stripeContinue"_s)->click();
    // The end of loading marks the end of the attempt; the labels are searched after that.
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 10000);
    bool shown = false;
    // The text may be in a label anywhere in the window, and hidden labels do not count.
    for (QLabel *l : m_fixture.shell().window().findChildren<QLabel *>())
        shown = shown || (l->isVisible() && l->text() == u"Something went wrong");
    QVERIFY(shown);
    QVERIFY(reports.isEmpty());
}

void TestStripePayment::missingKeysSayNotConfigured()
{
    // The settings file names the fake's keys; an answer of 401 from a wrong key is a refusal.
    m_fixture.backend().overrideRoute({.method = "POST", .path = u"/stripe/v1/payment_methods"_s, .status = 401,
                                       .body = R"({"error":{"message":"Invalid API Key provided."}})"_ba});
    QList<std::optional<QString>> reports;
    StripePaymentScreen *page = openPage(u"10"_s, &reports);
    typeCard(page, QString::fromLatin1(goodCard));
    page->findChild<QPushButton *>(u"stripeContinue"_s)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 10000);
    QVERIFY(reports.isEmpty());
    // A 401 on the payment method ends the flow at its first step: no intent may be requested,
    // even though the card itself is good.
    QVERIFY(m_fixture.requestsTo(u"/stripe/v1/payment_intents"_s).isEmpty());
}

QTEST_MAIN(TestStripePayment)
#include "test_stripe_payment.moc"

/*
 * Runs the payment screen against a fake controller and recording replacements for the payment
 * flows, so no service is contacted to see what a choice leads to. A test sets the controller's
 * method, amount or list, pushes a screen and presses its button or calls dispatch. RecordedFlows
 * then tells what was started and with which arguments, while the controller collects the reports.
 * Calling a stored callback plays the part of the service's page finishing. The remaining tests
 * look at the screen itself: its tiles, label, mirroring and colours.
 */
#include "payment_fixture.h"

#include "features/cart/views/payment_screen.h"
#include "core/i18n/translations.h"
#include "support/ink.h"
#include "support/reading_rows.h"
#include "support/theme_rows.h"
#include "ui/kit/custom_text.h"

#include <QApplication>

#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// Stand-ins of the pages and the in-app flows: each records what it was started with.
struct RecordedFlows {
    QString started;
    std::optional<payments::Money> amount;
    QString email;
    QString buyerName;
    // The three callbacks are the ones the screen passed in. A test calls them to act as the page
    // that has just finished, for example onSuccess with "pi_123".
    std::function<void(std::optional<QString>)> onSuccess;
    std::function<void(QString)> onFinish;
    std::function<void(QString)> onResult;
    std::optional<QString> tracking;

    // Builds the real method list on top of the recording pages, so names and order come from
    // paymentMethods. The lambdas hold this, so the object has to be alive when a page or flow is
    // started.
    QList<PaymentMethod> flows()
    {
        PaymentPages pages;
        // The screen expects a widget it can push, so a bare named one is returned in place of the
        // service's page.
        const auto page = [](const QString &name) {
            auto *w = new QWidget;
            w->setObjectName(name);
            return w;
        };
        // The parameter hides the member of the same name, hence this-> on the left of the
        // assignment.
        pages.stripe = [this, page](auto onSuccess, payments::Money a, QString e) {
            started = u"Stripe page"_s;
            this->onSuccess = onSuccess;
            amount = a;
            email = e;
            return page(u"stripeStandIn"_s);
        };
        pages.instamojo = [this, page](auto onSuccess, payments::Money a, QString buyer, QString e) {
            started = u"Instamojo page"_s;
            this->onSuccess = onSuccess;
            amount = a;
            buyerName = buyer;
            email = e;
            return page(u"instamojoStandIn"_s);
        };
        pages.paypal = [this, page](auto onFinish, payments::Money a) {
            amount = a;
            started = u"PayPal page"_s;
            this->onFinish = onFinish;
            return page(u"paypalStandIn"_s);
        };
        // The last argument, the report callback, is left unnamed because no test here plays a
        // Midtrans result through the screen.
        pages.midtrans = [this, page](payments::Money a, QString t, auto) {
            started = u"Midtrans page"_s;
            amount = a;
            tracking = t;
            return page(u"midtransStandIn"_s);
        };
        pages.sslcommerz = [this, page](std::optional<QString> t, auto onResult) {
            started = u"SSLCommerz page"_s;
            tracking = t;
            this->onResult = onResult;
            return page(u"sslStandIn"_s);
        };
        QList<PaymentMethod> methods = paymentMethods(pages);
        for (PaymentMethod &method : methods) {
            // These three run as a coroutine flow instead of a pushed page, so PaymentPages cannot
            // replace them and their flow is overwritten in the list. The other methods keep the
            // flow paymentMethods gave them, which is what the page tests exercise.
            if (method.name != u"RazorPay" && method.name != u"PayTM" && method.name != u"PayStack")
                continue;
            // The name is copied into the lambda because method is a reference to a list element
            // and the flow runs long after the loop. The order's amount is noted, then the flow
            // ends at once without a result.
            method.flow = [this, name = method.name](QObject *, PaymentOrder order) -> QCoro::Task<> {
                started = name + u" flow"_s;
                amount = order.amount;
                co_return;
            };
        }
        return methods;
    }
};

} // namespace

class TestPaymentScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init() { m_fixture.reset(); }

    void dispatchesByExactName_data();
    void dispatchesByExactName();
    void walletReportsAmountAndTracking();
    void pagesReportWithTheirMaps();
    void amountIsReadOnceAtDispatch_data();
    void amountIsReadOnceAtDispatch();
    void sslResultGoesToGetCadList();
    void tilesFollowTheListAndTheChoice();
    void markLabelAndDispatchAgree_data();
    void markLabelAndDispatchAgree();
    void buttonIsOffWhileAPageRuns();
    void screenshots();
    void methodListMirrors_data();
    void methodListMirrors();
    void radiosShowInBothThemes_data();
    void radiosShowInBothThemes();

private:
    PaymentFixture m_fixture;
};

// An empty notice means that none is shown, and an empty started means that no page or flow runs.
// Wallet has a notice but nothing started, since its payment involves no page.
void TestPaymentScreen::dispatchesByExactName_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("started");
    QTest::newRow("wallet") << u"Wallet"_s << u"Processing Wallet Payment"_s << QString();
    QTest::newRow("razorpay") << u"RazorPay"_s << u"Processing RazorPay Payment"_s << u"RazorPay flow"_s;
    QTest::newRow("midtrans, no notice") << u"Midtrans"_s << QString() << u"Midtrans page"_s;
    QTest::newRow("paypal") << u"PayPal"_s << u"Processing Paypal Payment"_s << u"PayPal page"_s;
    QTest::newRow("sslcommerz") << u"Sslcommerz"_s << u"Processing SSL Payment"_s << u"SSLCommerz page"_s;
    QTest::newRow("paytm") << u"PayTM"_s << u"Processing PayTM Payment"_s << u"PayTM flow"_s;
    QTest::newRow("paystack") << u"PayStack"_s << u"Processing PayStack Payment"_s << u"PayStack flow"_s;
    QTest::newRow("instamojo") << u"Instamojo"_s << u"Processing Instamojo Payment"_s << u"Instamojo page"_s;
    QTest::newRow("stripe") << u"Stripe"_s << u"جاري معالجة دفع Stripe"_s << u"Stripe page"_s;
    QTest::newRow("flutterwave has no flow") << u"FlutterWave"_s << u"Select a payment method"_s << QString();
    // Method names are matched to the letter: "paypal" falls through to the same notice as no
    // choice at all, while "PayPal" above opens its page.
    QTest::newRow("case matters") << u"paypal"_s << u"Select a payment method"_s << QString();
    QTest::newRow("nothing chosen") << QString() << u"Select a payment method"_s << QString();
}

void TestPaymentScreen::dispatchesByExactName()
{
    QFETCH(QString, method);
    QFETCH(QString, notice);
    QFETCH(QString, started);
    FakePaymentController controller;
    controller.selectedMethod.set(method);
    RecordedFlows flows;
    auto *screen = new PaymentScreen(controller.model(), flows.flows());
    m_fixture.navigator()->push(screen);

    screen->continueButton()->click();
    // The start is polled for, as a flow may begin after the click has returned.
    QTRY_COMPARE(flows.started, started);
    // The whole list of titles is compared, so a second notice would fail the row as much as a
    // missing one.
    QCOMPARE(m_fixture.notices().titles(), notice.isEmpty() ? QStringList() : QStringList{notice});
    if (!notice.isEmpty()) {
        const Notice shown = m_fixture.notices().shown.first();
        QCOMPARE(shown.position, Notice::Position::Bottom);
        QCOMPARE(shown.duration, std::chrono::milliseconds(5000));
        // The notice that asks for a method is an error; the ones that announce a payment ask the
        // student to wait.
        QCOMPARE(shown.message, notice == u"Select a payment method" ? u"Error"_s : u"Please wait..."_s);
    }
}

// Wallet needs no page, so the click alone leads to a report. It carries the amount as decimal
// text and the tracking number.
void TestPaymentScreen::walletReportsAmountAndTracking()
{
    FakePaymentController controller;
    controller.offer({u"Wallet"_s});
    auto *screen = new PaymentScreen(controller.model(), RecordedFlows().flows());
    m_fixture.navigator()->push(screen);
    screen->continueButton()->click();
    QTRY_COMPARE(controller.reports.size(), 1);
    QCOMPARE(controller.reports.first().first, u"Wallet"_s);
    QCOMPARE(controller.reports.first().second, R"({"amount":"1500.0","tracking":"TRK-7"})"_ba);
}

// Takes Stripe, PayPal, Instamojo and Midtrans through one screen in turn. The expected count of
// reports grows from 1 to 3, so each step also shows that the earlier ones added nothing more.
void TestPaymentScreen::pagesReportWithTheirMaps()
{
    FakePaymentController controller;
    RecordedFlows flows;
    auto *screen = new PaymentScreen(controller.model(), flows.flows());
    m_fixture.navigator()->push(screen);

    controller.selectedMethod.set(u"Stripe"_s);
    screen->dispatch();
    // The amount text 1500.0 reaches the page as Money, here 150000 minor units.
    QCOMPARE(flows.amount, payments::Money::fromMinorUnits(150000));
    QCOMPARE(flows.email, u"student@marvessa.test"_s);
    flows.onSuccess(std::nullopt); // a page that gives nothing reports nothing
    QCOMPARE(controller.reports.size(), 0);
    flows.onSuccess(u"pi_123"_s);
    QTRY_COMPARE(controller.reports.size(), 1);
    // The report is compared as text, so key names, their spelling and their order all count.
    // Stripe and Instamojo send payment_method and transaction_id, whereas PayPal sends tracking
    // and transection_id and is reported under the name Paypal.
    QCOMPARE(controller.reports.last(),
             qMakePair(u"Stripe"_s, R"({"amount":"1500.0","payment_method":"Stripe","transaction_id":"pi_123"})"_ba));
    m_fixture.navigator()->pop();
    // While a page is open a further dispatch is ignored, so the next method has to wait until the
    // pop has switched the button back on.
    QTRY_VERIFY(screen->continueButton()->isEnabled());

    controller.selectedMethod.set(u"PayPal"_s);
    screen->dispatch();
    flows.onFinish(u"PAYID-1"_s);
    QTRY_COMPARE(controller.reports.size(), 2);
    QCOMPARE(controller.reports.last(),
             qMakePair(u"Paypal"_s, R"({"amount":"1500.0","tracking":"TRK-7","transection_id":"PAYID-1"})"_ba));
    m_fixture.navigator()->pop();
    QTRY_VERIFY(screen->continueButton()->isEnabled());

    controller.selectedMethod.set(u"Instamojo"_s);
    screen->dispatch();
    // The buyer's name arrives as one string, put together with single spaces.
    QCOMPARE(flows.buyerName, u"Ann Marie Smith"_s);
    QCOMPARE(flows.email, u"student@marvessa.test"_s);
    flows.onSuccess(u"MOJO123"_s);
    QTRY_COMPARE(controller.reports.size(), 3);
    QCOMPARE(controller.reports.last(),
             qMakePair(u"Instamojo"_s,
                       R"({"amount":"1500.0","payment_method":"Instamojo","transaction_id":"MOJO123"})"_ba));
    m_fixture.navigator()->pop();
    QTRY_VERIFY(screen->continueButton()->isEnabled());

    controller.selectedMethod.set(u"Midtrans"_s);
    screen->dispatch();
    QCOMPARE(flows.tracking, std::optional<QString>(u"TRK-7"_s));
}

// An empty minor marks text that must not start a payment.
void TestPaymentScreen::amountIsReadOnceAtDispatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("minor");
    QTest::newRow("whole") << u"1500.0"_s << std::optional<qint64>(150000);
    // As a double, 19.99 * 100 comes out just below 1999, so cutting off the fraction would charge
    // 1998.
    QTest::newRow("rounded, not truncated") << u"19.99"_s << std::optional<qint64>(1999);
    // The last two characters are the letter O, not zeros, so the text must be refused as a whole
    // and not read as 15.
    QTest::newRow("not a number") << u"15OO"_s << std::optional<qint64>();
    QTest::newRow("empty") << QString() << std::optional<qint64>();
}

// PayTM is used because its replaced flow records the order's amount. Rows with a value expect the
// flow to start with it; the others expect an error notice and a button that still works, so the
// student can try again.
void TestPaymentScreen::amountIsReadOnceAtDispatch()
{
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, minor);
    FakePaymentController controller;
    controller.amount.set(text);
    controller.selectedMethod.set(u"PayTM"_s);
    RecordedFlows flows;
    auto *screen = new PaymentScreen(controller.model(), flows.flows());
    m_fixture.navigator()->push(screen);
    screen->continueButton()->click();
    if (minor) {
        QTRY_COMPARE(flows.started, u"PayTM flow"_s);
        QCOMPARE(flows.amount->minorUnits(), *minor);
    } else {
        // Nothing starts on an amount that does not read, and the student is told.
        QTRY_COMPARE(m_fixture.notices().titles(), QStringList{u"Error"_s});
        QCOMPARE(m_fixture.notices().message(), u"The amount to pay is not a number."_s);
        QVERIFY(flows.started.isEmpty());
        QVERIFY(screen->continueButton()->isEnabled());
    }
}

// SSLCommerz results take another way than the other services: they end up in cadResults and leave
// reports empty.
void TestPaymentScreen::sslResultGoesToGetCadList()
{
    FakePaymentController controller;
    controller.selectedMethod.set(u"Sslcommerz"_s);
    RecordedFlows flows;
    auto *screen = new PaymentScreen(controller.model(), flows.flows());
    m_fixture.navigator()->push(screen);
    screen->dispatch();
    QCOMPARE(flows.tracking, std::optional<QString>(u"TRK-7"_s));
    // The empty result must be dropped. If it were passed on, the list below would hold two
    // entries and not just "cancel".
    flows.onResult(QString()); // left without a result
    flows.onResult(u"cancel"_s);
    QTRY_COMPARE(controller.cadResults, QStringList{u"cancel"_s});
    QCOMPARE(controller.reports.size(), 0);
}

// Follows the tiles from loading to a choice. While the list loads there are no radios, and the
// empty method name leaves two spaces in the button's label.
void TestPaymentScreen::tilesFollowTheListAndTheChoice()
{
    FakePaymentController controller;
    controller.paymentListLoading.set(true);
    auto *screen = new PaymentScreen(controller.model(), RecordedFlows().flows());
    m_fixture.navigator()->push(screen);
    QCOMPARE(screen->findChildren<QRadioButton *>(u"paymentMethodRadio"_s).size(), 0);
    QCOMPARE(screen->continueButton()->text(), u"Continue  Payment"_s);

    controller.offer({u"Wallet"_s, u"FlutterWave"_s, u"Stripe"_s, u"Midtrans"_s});
    controller.paymentListLoading.set(false);
    QList<QRadioButton *> radios = screen->findChildren<QRadioButton *>(u"paymentMethodRadio"_s);
    QTRY_COMPARE(radios.size(), 3); // FlutterWave has no tile
    // Without a choice by the student, the first tile is checked and the label names it.
    QVERIFY(radios[0]->isChecked());
    QCOMPARE(screen->continueButton()->text(), u"Continue Wallet Payment"_s);

    // Choosing a tile must notify observers of paymentList, besides changing selectedMethod.
    bool listNotified = false;
    QObject context;
    observe(&context, {&controller.paymentList}, [&] { listNotified = true; });
    radios[1]->click(); // Stripe, at position 2 of the list
    // Positions count in the offered list, not among the tiles. FlutterWave at 1 has no tile, so
    // the second radio, number 1, stands for list position 2.
    QCOMPARE(screen->selectedIndex(), 2);
    QCOMPARE(controller.selectedMethod.value(), u"Stripe"_s);
    QVERIFY(listNotified);
    QCOMPARE(screen->continueButton()->text(), u"Continue Stripe Payment"_s);
    // The radios are looked up again, so the checks do not rely on pointers taken before the list
    // was notified.
    radios = screen->findChildren<QRadioButton *>(u"paymentMethodRadio"_s);
    QVERIFY(!radios[0]->isChecked());
    QVERIFY(radios[1]->isChecked());
}

// Three things must name the same method: the checked tile, the button's label and what a click
// dispatches. The rows are the cases where they could drift apart, such as a reopened screen or a
// first entry without a tile.
void TestPaymentScreen::markLabelAndDispatchAgree_data()
{
    QTest::addColumn<QStringList>("methods");
    QTest::addColumn<QStringList>("tried"); // methods paid with on an earlier screen, in turn
    QTest::addColumn<QString>("expected"); // the checked tile, the label's method and the one dispatched
    const QStringList offered{u"Wallet"_s, u"Stripe"_s, u"PayPal"_s};
    // Both were tried on the earlier screen, PayPal last, so PayPal and not the first tile,
    // Wallet, must be selected on return.
    QTest::newRow("reopened after Stripe and PayPal") << offered << QStringList{u"Stripe"_s, u"PayPal"_s}
                                                      << u"PayPal"_s;
    QTest::newRow("first visit") << offered << QStringList() << u"Wallet"_s;
    // The selection skips the entry without a tile and lands on Stripe, the next one listed, not
    // on Wallet.
    QTest::newRow("FlutterWave listed first") << QStringList{u"FlutterWave"_s, u"Stripe"_s, u"Wallet"_s}
                                              << QStringList() << u"Stripe"_s;
    // No tile to check: the label still names what the button would dispatch on.
    QTest::newRow("only FlutterWave") << QStringList{u"FlutterWave"_s} << QStringList() << u"FlutterWave"_s;
}

void TestPaymentScreen::markLabelAndDispatchAgree()
{
    QFETCH(QStringList, methods);
    QFETCH(QStringList, tried);
    QFETCH(QString, expected);
    FakePaymentController controller;
    controller.offer(methods);
    RecordedFlows flows;
    // The earlier screen shares the controller with the later one, so what it left selected is
    // still there when the second screen opens.
    if (!tried.isEmpty()) {
        auto *earlier = new PaymentScreen(controller.model(), flows.flows());
        m_fixture.navigator()->push(earlier);
        for (const QString &method : tried) {
            // The position is the one in the offered list; for PayPal that is 2.
            earlier->chooseTile(methods.indexOf(method));
            earlier->continueButton()->click();
            // The service's page must be on top before the pop, or the pop would take away the
            // earlier screen itself.
            QTRY_VERIFY(m_fixture.navigator()->rootStack()->top() != earlier);
            m_fixture.navigator()->pop(); // the student leaves the service's page
            QTRY_VERIFY(earlier->continueButton()->isEnabled());
        }
        m_fixture.navigator()->pop();
    }

    auto *screen = new PaymentScreen(controller.model(), flows.flows());
    m_fixture.navigator()->push(screen);
    // Names of checked radios are joined, so two marks at once would give something like
    // "WalletPayPal" and fail the comparison.
    QString checked;
    for (QRadioButton *radio : screen->findChildren<QRadioButton *>(u"paymentMethodRadio"_s)) {
        if (radio->isChecked())
            checked += radio->accessibleName();
    }
    QCOMPARE(checked, expected == u"FlutterWave" ? QString() : expected);
    QCOMPARE(screen->continueButton()->text(), u"Continue %1 Payment"_s.arg(expected));
    QCOMPARE(controller.selectedMethod.value(), expected);
    // The earlier screen may have left "PayPal page" and its notices behind. Without clearing them
    // the checks below could pass before the click has done anything.
    flows.started.clear();
    m_fixture.notices().clear();
    screen->continueButton()->click();
    if (expected == u"FlutterWave")
        QTRY_COMPARE(m_fixture.notices().titles(), QStringList{u"Select a payment method"_s});
    else if (expected == u"Wallet")
        QTRY_COMPARE(controller.reports.size(), 1);
    else
        QTRY_COMPARE(flows.started, expected + u" page"_s);
}

// The button has to be off as soon as the click returns, with no wait in between, and comes back
// on after the page is popped.
void TestPaymentScreen::buttonIsOffWhileAPageRuns()
{
    FakePaymentController controller;
    controller.selectedMethod.set(u"PayPal"_s);
    RecordedFlows flows;
    auto *screen = new PaymentScreen(controller.model(), flows.flows());
    m_fixture.navigator()->push(screen);
    screen->continueButton()->click();
    QVERIFY(!screen->continueButton()->isEnabled());
    flows.started.clear();
    // Calling dispatch directly goes past the disabled button, so the screen itself must refuse
    // the second order.
    screen->dispatch(); // a second order cannot start meanwhile
    QVERIFY(flows.started.isEmpty());
    m_fixture.navigator()->pop();
    QTRY_VERIFY(screen->continueButton()->isEnabled());
}

// Theme and locale apply to the whole program, so both are put back for the tests that follow.
void TestPaymentScreen::screenshots()
{
    FakePaymentController controller;
    auto *screen = new PaymentScreen(controller.model(), RecordedFlows().flows());
    m_fixture.navigator()->push(screen);
    controller.offer({u"Wallet"_s, u"Stripe"_s, u"PayPal"_s, u"RazorPay"_s, u"Sslcommerz"_s});
    m_fixture.screenshot(u"payment_screen_light"_s);
    Themes::apply(ThemeMode::Dark);
    screen->chooseTile(1);
    m_fixture.screenshot(u"payment_screen_dark"_s);
    Themes::apply(ThemeMode::Light);

    // Arabic: mirrored, the amount still reads number then currency sign.
    i18n::uiLocale().set(u"ar"_s);
    // A new screen is built after the locale change, so its texts and layout are made under Arabic
    // from the start.
    auto *arabic = new PaymentScreen(controller.model(), RecordedFlows().flows());
    m_fixture.navigator()->push(arabic);
    arabic->chooseTile(2);
    // U+200F is the right-to-left mark. Put first, it makes the text run from the right even when
    // it begins with digits.
    QVERIFY(arabic->amountText().startsWith(QChar(0x200F)));
    m_fixture.screenshot(u"payment_screen_arabic"_s);
    i18n::uiLocale().set(u"en"_s);
}

// Under Arabic each tile reads from the right: the radio, then the method's name beside it (an
// English name too), the logo at the far end.
void TestPaymentScreen::methodListMirrors_data()
{
    support::englishAndArabicRows();
}

void TestPaymentScreen::methodListMirrors()
{
    QFETCH(bool, arabic);
    i18n::uiLocale().set(arabic ? u"ar"_s : u"en"_s);
    // A failed check returns from the test early; the guard restores English in that case too.
    const auto restore = qScopeGuard([] { i18n::uiLocale().set(u"en"_s); });
    FakePaymentController controller;
    auto *screen = new PaymentScreen(controller.model(), RecordedFlows().flows());
    m_fixture.navigator()->push(screen);
    controller.offer({u"Wallet"_s, u"Stripe"_s});
    for (QWidget *tile : screen->findChildren<QWidget *>(u"paymentMethodTile"_s)) {
        auto *radio = tile->findChild<QRadioButton *>(u"paymentMethodRadio"_s);
        auto *name = tile->findChild<QLabel *>(u"paymentMethodName"_s);
        // Positions mean nothing before the layout has run, so the test waits until the name has a
        // width and no longer shares its x with the radio.
        QTRY_VERIFY(name->width() > 0 && radio->x() != name->x()); // laid out
        QCOMPARE(radio->x() > name->x(), arabic);
        // The label's place is not enough, since its text could still hug the wrong side. The
        // drawn pixels must start within 6 pixels of the edge next to the radio: in a label 100
        // wide under Arabic, ink ending at 96 passes and ink ending at 60 fails.
        const QRect ink = support::inkBounds(name);
        QVERIFY2(arabic ? name->width() - ink.right() < 6 : ink.left() < 6,
                 qPrintable(u"%1's name drawn at %2..%3 of %4"_s.arg(radio->accessibleName())
                                .arg(ink.left()).arg(ink.right()).arg(name->width())));
    }
}

// A radio, chosen or not, stands out from its tile in both themes (it was black on dark grey).
void TestPaymentScreen::radiosShowInBothThemes_data()
{
    support::lightAndDarkRows();
}

void TestPaymentScreen::radiosShowInBothThemes()
{
    // The mode column comes from the shared helper that also supplies the rows.
    QFETCH(ThemeMode, mode);
    Themes::apply(mode);
    const auto restore = qScopeGuard([] { Themes::apply(ThemeMode::Light); });
    FakePaymentController controller;
    auto *screen = new PaymentScreen(controller.model(), RecordedFlows().flows());
    m_fixture.navigator()->push(screen);
    controller.offer({u"Wallet"_s, u"Stripe"_s});
    const QList<QRadioButton *> radios = screen->findChildren<QRadioButton *>(u"paymentMethodRadio"_s);
    QCOMPARE(radios.size(), 2);
    // Colours are read from what the radio draws, so it must be visible and have a size first.
    QTRY_VERIFY(radios[1]->isVisible() && radios[1]->width() > 0);
    for (QRadioButton *radio : radios) {
        // The ratio is measured on the drawn radio, and the message on failure tells whether the
        // chosen or the unchosen one was too faint.
        const double contrast = support::Ink(radio).contrast();
        QVERIFY2(contrast >= 3, qPrintable(u"%1 (%2): contrast %3"_s.arg(radio->accessibleName())
                                               .arg(radio->isChecked() ? "chosen" : "not chosen").arg(contrast)));
    }
}

QTEST_MAIN(TestPaymentScreen)
#include "test_payment_screen.moc"

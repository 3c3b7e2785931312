// The Cart tab and the checkout in the shell, against the fake backend, offscreen.

#include "unit/shell/shell_fixture.h"
#include "payment_fixture.h"
#include "support/ink.h"

#include "features/cart/views/cart_page.h"
#include "features/cart/views/checkout_page.h"
#include "features/cart/views/payment_screen.h"
#include "session/cart_controller.h"
#include "core/i18n/translations.h"
#include "features/learning/controllers/my_course_controller.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString amelEmail = u"amel@marvessa.test"_s;     // two saved addresses
const QString yacineEmail = u"yacine@marvessa.test"_s; // none

} // namespace

// Each test works through the widgets as a student would. openCart signs in, opens the shell and
// hands back the loaded Cart page, and openCheckout goes on from that page to the checkout.
// Controllers are looked up in the Locator after openCart, when the shell has made them. A helper
// that fails returns nullptr, so its result goes through QVERIFY before use.
class TestCartViews : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fx.start(); }
    // Qt Test calls init before each data row as well as before each test function, so every row
    // of pickerChain starts from a reset fixture.
    void init() { m_fx.reset(); }

    void cartShowsItemsAndSummary();
    void emptyCartLeadsToTheCourses();
    void itemWithoutCourseDetailsHasNoTitle();
    void couponAppliesAndDrops();
    void removeReloadsTheCart();
    void checkoutWithASavedAddress();
    void secondSavedAddressIsSent();
    void newAddressFormChecksItsFields();
    void pickerChain_data();
    void pickerChain();
    void signedOutPickersSendNothing();
    void paidOrderReachesThePaymentScreen();
    void freeOrderLandsOnTheDashboard();
    void darkAndArabic();

private:
    // The shell signed in as email with the Cart tab shown and loaded.
    CartPage *openCart(const QString &email = QString::fromLatin1(fake::studentEmail))
    {
        // The token has to be stored before the shell opens, because the shell loads its pages for
        // whoever is signed in at that moment. Route overrides meant for the first cart load must
        // likewise be set before openCart is called.
        const QString token = m_fx.issueToken(email);
        SessionToken::write(token);
        MainNavigationPage *shell = m_fx.openShell();
        m_shell = shell;
        shell->bottomBar()->button(DashboardController::CartTab)->click();
        auto *cart = qobject_cast<CartPage *>(shell->tabScreen(DashboardController::CartTab));
        if (!cart)
            return nullptr;
        // The wait's result is dropped on purpose of the signature: a load that outlasts ten
        // seconds is not reported here but shows up in the checks of the calling test. The lambda
        // reads the controller without a null check, so the shell must have registered it by now.
        auto *controller = Locator::instance().find<CartController>();
        (void)QTest::qWaitFor([controller] { return !controller->isLoading(); }, 10000);
        // Settling comes before clearing. Requests still running from the start of the shell would
        // otherwise be logged after the clear and spoil the counts that tests take later.
        m_fx.settle();
        m_fx.backend().clearRequests();
        return cart;
    }

    // Unlike openCart, this leaves the request log alone: pickerChain reads the requests made
    // while the checkout opens. A test that counts later requests clears the log itself.
    CheckoutPage *openCheckout(CartPage *cart)
    {
        // The stack is read straight after the click, so the checkout must be pushed before
        // click() returns. Another page on top makes the cast give nullptr.
        cart->checkoutButton()->click();
        auto *checkout = qobject_cast<CheckoutPage *>(m_fx.navigator()->rootStack()->top());
        if (!checkout)
            return nullptr;
        // Only the saved addresses and the cities are waited for here. Tests that depend on the
        // countries or states, such as pickerChain, add their own wait.
        auto *payment = Locator::instance().find<PaymentController>();
        (void)QTest::qWaitFor([payment, checkout] { return !payment->isLoading() && !checkout->cities().loading; }, 10000);
        m_fx.settle();
        return checkout;
    }

    QStringList itemTitles(CartPage *cart) const
    {
        // An item without a title still has its label and adds an empty string. The list therefore
        // stays in step with the items, and first() belongs to the first item even when that one
        // has no title.
        QStringList titles;
        for (auto *label : cart->findChildren<QLabel *>(u"cartItemTitle"_s))
            titles << label->text();
        return titles;
    }

    // Opens the first item's menu, which must lie inside the window (the item's menu button sits
    // at the row's end, by the window's edge).
    QMenu *openItemMenu(CartPage *cart)
    {
        // value(0) gives nullptr for an empty list, where first() would not be allowed, so a cart
        // without items ends in the null return below.
        auto *menuButton = cart->findChildren<QToolButton *>(u"cartItemMenu"_s).value(0);
        if (!menuButton)
            return nullptr;
        // The click has to return with the menu open. A menu run through exec() would hold this
        // line until it closed, and the wait for visibility below would never be reached.
        QTest::mouseClick(menuButton, Qt::LeftButton);
        auto *menu = menuButton->findChild<QMenu *>(u"cartItemActions"_s);
        if (!menu || !QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
            return nullptr;
        // A menu is a window of its own, so its geometry is in screen coordinates. The window's
        // area is mapped to the same coordinates before the two are compared.
        QWidget *window = cart->window();
        const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
        // The whole menu must fit, edges included. With a window 533 px wide at x 0, the last
        // column inside is 532: a menu at x 400 fits at a width of 133 (400 + 133 - 1 = 532) and
        // fails at 134.
        if (!inside.contains(menu->geometry())) {
            // The caller only sees a null menu, so the positions are written to the test log here,
            // where they explain the failure.
            qWarning("the menu at %d,%d %dx%d reaches out of the window at %d,%d %dx%d", menu->x(), menu->y(),
                     menu->width(), menu->height(), inside.x(), inside.y(), inside.width(), inside.height());
            return nullptr;
        }
        return menu;
    }

    // The offscreen platform leaves a closed popup's window active, unlike a desktop: the tests
    // after it need the keyboard back in the window.
    void closedItemMenu(QMenu *menu)
    {
        menu->close();
        m_fx.window().activateWindow();
        // A failing QVERIFY returns from this helper only. The test is marked as failed, but the
        // caller carries on with its next line.
        QVERIFY(QTest::qWaitForWindowActive(&m_fx.window()));
    }

    // findChild also finds hidden labels, so this tells what a label says and not whether it
    // shows. A missing label reads as empty text, which fails a comparison with an amount instead
    // of crashing.
    QString text(QWidget *root, const QString &name) const
    {
        auto *label = root->findChild<QLabel *>(name);
        // Amounts lead with a left-to-right mark; what a student reads is the rest.
        return label ? label->text().remove(QChar(0x200E)) : QString();
    }

    ShellFixture m_fx;
    // Set by openCart, so a test must call that first. The QPointer turns null when the shell is
    // destroyed and cannot be left pointing at the shell of an earlier test.
    QPointer<MainNavigationPage> m_shell;
};

void TestCartViews::cartShowsItemsAndSummary()
{
    CartPage *cart = openCart();
    QVERIFY(cart);
    QCOMPARE(cart->objectName(), u"cartPage"_s);
    QTRY_COMPARE(cart->findChildren<QWidget *>(u"cartCard"_s).size(), 2);
    QVERIFY(cart->findChild<QWidget *>(u"orderSummary"_s)->isVisible());
    // The total is the sum of the two seeded items: 79.0 for the first, as
    // itemWithoutCourseDetailsHasNoTitle reads it, and 10.0 for the one that removeReloadsTheCart
    // leaves behind.
    QCOMPARE(text(cart, u"cartTotalValue"_s), u"89.0 دج"_s);
    QVERIFY(cart->checkoutButton()->isVisible());
    QVERIFY(!cart->browseButton()->isVisible());
    QVERIFY(!cart->applyButton()->isEnabled());
    m_fx.screenshot(u"cart_items_light"_s);

    // While it reloads: the spinner, no summary, the browse button.
    auto *controller = Locator::instance().find<CartController>();
    // The delay keeps the reload running while the next checks are made. They do not wait, so the
    // page must switch to its loading state before getCartList returns. The QTRY at the end then
    // waits for the delayed answer.
    m_fx.backend().overrideRoute({.method = "GET", .path = u"/api/cart-list"_s, .delay = 600ms});
    controller->getCartList();
    QVERIFY(cart->findChild<QWidget *>(u"cartSpinner"_s));
    QVERIFY(!cart->findChild<QWidget *>(u"orderSummary"_s)->isVisible());
    QVERIFY(cart->browseButton()->isVisible());
    QTRY_VERIFY(cart->checkoutButton()->isVisible());
}

void TestCartViews::emptyCartLeadsToTheCourses()
{
    // Set before openCart, since the cart's first load already happens in there.
    m_fx.backend().overrideRoute({.method = "GET",
                                  .path = u"/api/cart-list"_s,
                                  .status = 200,
                                  .body = R"({"success":true,"data":[]})"_ba});
    CartPage *cart = openCart();
    QVERIFY(cart);
    QCOMPARE(text(cart, u"emptyCartText"_s), u"There are no items in Cart"_s);
    QVERIFY(!cart->findChild<QWidget *>(u"orderSummary"_s)->isVisible());
    QVERIFY(cart->browseButton()->isVisible());
    m_fx.screenshot(u"cart_empty_light"_s);
    cart->browseButton()->click();
    QCOMPARE(m_shell->bottomBar()->currentIndex(), int(DashboardController::HomeTab));
}

// An item whose course details did not load shows its price under no title, never "null".
void TestCartViews::itemWithoutCourseDetailsHasNoTitle()
{
    CartPage *cart = openCart();
    QVERIFY(cart);
    auto *controller = Locator::instance().find<CartController>();
    QList<CartList> items = controller->cartList();
    QVERIFY(!items.isEmpty());
    // This empties the course in a copy of the list. The page learns of it only through the set()
    // that follows.
    items.first().course.reset();
    controller->cartList.set(items);
    // Replacing the list makes the page build new rows, while rows given to deleteLater() stay
    // among its children until their deletion is delivered. Without this flush, findChildren could
    // still return the old labels and first() the old title.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(itemTitles(cart).first(), QString());
    QCOMPARE(cart->findChildren<QLabel *>(u"cartItemPrice"_s).first()->text().remove(QChar(0x200E)),
             u"79.0 دج"_s);
    for (QLabel *label : cart->findChild<QWidget *>(u"orderSummary"_s)->findChildren<QLabel *>())
        QVERIFY2(label->text() != u"null"_s, "the order summary shows the word null");
}

void TestCartViews::couponAppliesAndDrops()
{
    CartPage *cart = openCart();
    QVERIFY(cart);
    // Blanks alone do not count as a coupon, so the button stays disabled until there is something
    // else in the field.
    typeInto(cart->couponField(), u"   "_s);
    QVERIFY(!cart->applyButton()->isEnabled());
    typeInto(cart->couponField(), u"SAVE10"_s);
    QVERIFY(cart->applyButton()->isEnabled());
    // Both clicks happen before the event loop runs again, so no answer can have come in between.
    // The count of one further down is taken after settle(), by which time a second request would
    // have been logged.
    cart->applyButton()->click();
    cart->applyButton()->click(); // a second tap while the first is on its way
    auto *controller = Locator::instance().find<CartController>();
    QTRY_VERIFY(controller->couponApplied());
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(u"/api/apply-coupon"_s), 1);
    QVERIFY(cart->findChild<QWidget *>(u"removeCouponButton"_s)->isVisible());
    QVERIFY(!cart->couponField()->isVisible());
    // 80.1 is 89.0 less a tenth, 8.9.
    QCOMPARE(text(cart, u"cartTotalValue"_s), u"80.1 دج"_s);
    m_fx.screenshot(u"cart_coupon_light"_s);

    // The discounted total goes to the checkout.
    CheckoutPage *checkout = openCheckout(cart);
    QVERIFY(checkout);
    QCOMPARE(text(checkout, u"checkoutAmount"_s), u"80.1 دج"_s);
    m_fx.navigator()->back();

    // The next checks do not wait: the full total and an empty coupon field must be back as soon
    // as the click returns. The button was found visible above, which is why the cast is used
    // without a check.
    qobject_cast<QToolButton *>(cart->findChild<QWidget *>(u"removeCouponButton"_s))->click();
    QCOMPARE(text(cart, u"cartTotalValue"_s), u"89.0 دج"_s);
    QVERIFY(cart->couponField()->isVisible());
    QCOMPARE(cart->couponField()->text(), QString());
}

void TestCartViews::removeReloadsTheCart()
{
    CartPage *cart = openCart();
    QVERIFY(cart);
    // The window ends before the screen does, as on a desktop, where a menu that the platform
    // keeps on the screen can still hang out of the window.
    QWidget &window = m_fx.window();
    const QRect before = window.geometry();
    const QRect screen = window.screen()->geometry();
    // The window takes the left two thirds of the screen, so a screen 800 px wide gives 1600 / 3 =
    // 533 px. That leaves room on the screen to the right of the window, where a badly placed menu
    // would end up and be noticed by openItemMenu.
    window.setGeometry(screen.left(), screen.top(), screen.width() * 2 / 3, qMin(before.height(), screen.height()));
    // A failing check returns from the test early, so the old geometry is put back by a guard and
    // not by a last line. The window belongs to the fixture and serves the tests that follow.
    const auto restore = qScopeGuard([&window, before] { window.setGeometry(before); });
    QTRY_VERIFY(window.width() < screen.width());
    m_fx.settle();
    QMenu *menu = openItemMenu(cart);
    QVERIFY(menu);
    QAction *remove = menu->findChild<QAction *>(u"remove"_s);
    QCOMPARE(remove->text(), u"Remove"_s);
    // actionGeometry is in the menu's own coordinates, the ones mouseClick expects. The click
    // takes the same path as a student's and does not trigger the action directly.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
    closedItemMenu(menu);
    QTRY_COMPARE(cart->findChildren<QWidget *>(u"cartCard"_s).size(), 1);
    m_fx.settle();
    // The path ends in the id of the removed item, 1 for the first row. What remains of the total
    // is 89.0 - 79.0 = 10.0.
    QVERIFY(m_fx.lastRequestTo(u"/api/remove-to-cart/1"_s).has_value());
    QCOMPARE(text(cart, u"cartTotalValue"_s), u"10.0 دج"_s);
}

void TestCartViews::checkoutWithASavedAddress()
{
    CartPage *cart = openCart();
    QVERIFY(cart);
    CheckoutPage *checkout = openCheckout(cart);
    QVERIFY(checkout);
    QCOMPARE(text(checkout, u"checkoutAmount"_s), u"89.0 دج"_s);
    QCOMPARE(checkout->findChildren<QRadioButton *>(u"savedAddressRadio"_s).size(), 1);
    QVERIFY(checkout->findChildren<QRadioButton *>(u"savedAddressRadio"_s).first()->isChecked());
    // The button's object name tells which way of ordering is active: proceedToPaymentButton for a
    // saved address, createOrderButton for the form opened beside saved addresses, and
    // createOrderFallbackButton when there is no saved address at all.
    QCOMPARE(checkout->orderButton()->objectName(), u"proceedToPaymentButton"_s);
    QVERIFY(!checkout->findChild<QWidget *>(u"newAddressForm"_s)->isVisible());
    m_fx.screenshot(u"checkout_saved_light"_s);

    // The form, prefilled once from the profile.
    checkout->toggleNewAddress();
    QCOMPARE(checkout->orderButton()->objectName(), u"createOrderButton"_s);
    QCOMPARE(checkout->findChild<QLineEdit *>(u"firstNameField"_s)->text(), u"Sara"_s);
    QCOMPARE(checkout->findChild<QLineEdit *>(u"lastNameField"_s)->text(), u"Haddad"_s);
    QCOMPARE(checkout->countryBox()->currentText(), u"Algeria"_s);
    QCOMPARE(checkout->stateBox()->currentText(), u"Algiers"_s);
    QCOMPARE(checkout->cityBox()->currentText(), u"Algiers"_s);
    m_fx.screenshot(u"checkout_form_light"_s);
    // The two calls close the form and open it again. The second opening starts blank, because the
    // profile fills the form the first time only.
    checkout->toggleNewAddress();
    checkout->toggleNewAddress();
    QCOMPARE(checkout->findChild<QLineEdit *>(u"firstNameField"_s)->text(), QString());
}

void TestCartViews::secondSavedAddressIsSent()
{
    CartPage *cart = openCart(amelEmail);
    QVERIFY(cart);
    CheckoutPage *checkout = openCheckout(cart);
    QVERIFY(checkout);
    const auto radios = checkout->findChildren<QRadioButton *>(u"savedAddressRadio"_s);
    QCOMPARE(radios.size(), 2);
    m_fx.screenshot(u"checkout_two_addresses_light"_s);
    checkout->findChildren<QRadioButton *>(u"savedAddressRadio"_s).at(1)->click();
    QCOMPARE(checkout->selectedAddressIndex(), 1);
    // Clearing the log here means that the make-order request found below can only come from this
    // click.
    m_fx.backend().clearRequests();
    checkout->orderButton()->click();
    QTRY_VERIFY(m_fx.lastRequestTo(u"/api/make-order"_s).has_value());
    // old_billing carries the id of the chosen address, 3, and not its position in the list, which
    // is 1. The fields are compared in the order they were sent.
    QCOMPARE(m_fx.fieldsOf(u"/api/make-order"_s),
             (QStringList{u"tracking_id=TRKAMEL0001"_s, u"billing_address=previous"_s, u"old_billing=3"_s}));
}

void TestCartViews::newAddressFormChecksItsFields()
{
    CartPage *cart = openCart(yacineEmail);
    QVERIFY(cart);
    CheckoutPage *checkout = openCheckout(cart);
    QVERIFY(checkout);
    // No saved address: the form at once, prefilled.
    QVERIFY(checkout->findChild<QWidget *>(u"newAddressForm"_s)->isVisible());
    QCOMPARE(checkout->orderButton()->objectName(), u"createOrderFallbackButton"_s);
    QCOMPARE(checkout->findChild<QLineEdit *>(u"firstNameField"_s)->text(), u"Yacine"_s);
    m_fx.backend().clearRequests();
    // The profile fills in the name but no street address, so this order must stop at the form.
    // Settling before the count gives a wrongly sent request the time to reach the log.
    checkout->orderButton()->click();
    QCOMPARE(m_fx.noticeTitle(), u"Error"_s);
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(u"/api/make-order"_s), 0);
    // The field at fault is marked, and only that one, until it is edited.
    const auto marked = [checkout] {
        QStringList names;
        for (QWidget *input : checkout->findChildren<QWidget *>()) {
            // A widget without the property returns an invalid QVariant, which reads as false.
            // That is why the search can go over all the children and does not need to know the
            // form's fields.
            if (input->property("fault").toBool())
                names << input->objectName();
        }
        return names;
    };
    QCOMPARE(marked(), QStringList{u"addressField"_s});
    QCOMPARE(QApplication::focusWidget(), checkout->findChild<QLineEdit *>(u"addressField"_s));
    m_fx.screenshot(u"checkout_fault_light"_s);

    // A blank counts as content.
    typeInto(checkout->findChild<QLineEdit *>(u"addressField"_s), u" "_s);
    QCOMPARE(marked(), QStringList());
    checkout->orderButton()->click();
    // The single blank typed above passes the check, so this order does go out. The ids of 1 come
    // from the pickers, which the test has not touched.
    QTRY_VERIFY(m_fx.lastRequestTo(u"/api/make-order"_s).has_value());
    const QStringList fields = m_fx.fieldsOf(u"/api/make-order"_s);
    QVERIFY(fields.contains(u"country=1"_s));
    QVERIFY(fields.contains(u"state=1"_s));
    QVERIFY(fields.contains(u"city=1"_s));
    QVERIFY(fields.contains(u"tracking_id=TRKYACI0001"_s));
}

void TestCartViews::pickerChain_data()
{
    // An empty path means that no route is overridden, and a path ending in a slash overrides
    // every route that begins with it. The requests column holds the full list of place requests
    // in the order they are sent.
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<bool>("notice");

    QTest::newRow("every list") << QString() << 0 << QByteArray()
                                << QStringList{u"/api/countries"_s, u"/api/states/1"_s, u"/api/cities/1"_s} << false;
    QTest::newRow("a country without states: the cities of 0")
        << u"/api/states/"_s << 200 << R"({"success":true,"data":[]})"_ba
        << QStringList{u"/api/countries"_s, u"/api/states/1"_s, u"/api/cities/0"_s} << false;
    QTest::newRow("failed countries: nothing further")
        << u"/api/countries"_s << 500 << R"({"success":false,"message":"No countries"})"_ba
        << QStringList{u"/api/countries"_s} << true;
    // The id is text where a number is expected, so the list cannot be decoded. The chain stops
    // without asking for cities and without a notice, and the states must not be left loading.
    QTest::newRow("undecodable states end their spinner")
        << u"/api/states/"_s << 200 << R"({"success":true,"data":[{"id":"x","name":"A"}]})"_ba
        << QStringList{u"/api/countries"_s, u"/api/states/1"_s} << false;
}

void TestCartViews::pickerChain()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // This student has no saved address, so the checkout shows the form with its pickers at once.
    CartPage *cart = openCart(yacineEmail);
    QVERIFY(cart);
    // The override is set after openCart and before openCheckout, so it is in place when the
    // pickers load. The trailing slash decides the match: "/api/states/" also covers
    // "/api/states/1", while "/api/countries" has to match exactly.
    if (!path.isEmpty())
        m_fx.backend().overrideRoute(
            {.method = "GET", .path = path, .prefix = path.endsWith(u'/'), .status = status, .body = body});
    CheckoutPage *checkout = openCheckout(cart);
    QVERIFY(checkout);
    QTRY_VERIFY(!checkout->states().loading && !checkout->countries().loading);
    m_fx.settle();
    QStringList places;
    // The checkout sends other requests too, so only those for places are kept. The log is in
    // order of arrival, which lets the comparison check the order of the chain as well as its
    // content.
    for (const fake::RecordedRequest &r : m_fx.backend().requests()) {
        if (r.path.startsWith(u"/api/countries") || r.path.startsWith(u"/api/states") ||
            r.path.startsWith(u"/api/cities"))
            places << r.path;
    }
    QTEST(places, "requests");
    QFETCH(bool, notice);
    QCOMPARE(m_fx.noticeTitle() == u"Error"_s, notice);
    // This picks out the row with the empty list; the row with undecodable states has the same
    // path and status but no "[]" in its body. The selected state then has the id 0 although the
    // box lists nothing, and that 0 is what the cities are asked for.
    if (path == u"/api/states/" && status == 200 && body.contains("[]")) {
        QCOMPARE(checkout->states().selected->id, 0);
        QCOMPARE(checkout->stateBox()->count(), 0);
    }
}

void TestCartViews::signedOutPickersSendNothing()
{
    CartPage *cart = openCart();
    QVERIFY(cart);
    CheckoutPage *checkout = openCheckout(cart);
    QVERIFY(checkout);
    QTRY_VERIFY(!checkout->countries().loading && !checkout->states().loading && !checkout->cities().loading);
    m_fx.settle();
    // Both lists must be filled before the sign-out. Otherwise finding them empty afterwards would
    // prove nothing.
    QVERIFY(checkout->states().entries && checkout->cities().entries);
    SessionToken::remove();
    m_fx.backend().clearRequests();

    // Nothing to choose from below the country.
    checkout->selectCountry(0);
    QVERIFY(!checkout->states().loading && !checkout->states().entries);
    QVERIFY(!checkout->cities().loading && !checkout->cities().entries);
    // A checkout opened signed out lists no countries.
    const auto signedOut = std::make_unique<CheckoutPage>();
    QVERIFY(!signedOut->countries().loading && !signedOut->countries().entries);

    // A request started by mistake needs time to reach the log, so the empty list is checked only
    // once things are idle.
    QVERIFY(waitIdle());
    QCOMPARE(m_fx.requestedPaths(), QStringList());
    QVERIFY(m_fx.noticeTitle() != u"Error"_s);
}

void TestCartViews::paidOrderReachesThePaymentScreen()
{
    CartPage *cart = openCart();
    QVERIFY(cart);
    auto *payment = Locator::instance().find<PaymentController>();
    ManualClock clock;
    // The controller now hands its delayed steps to this local clock through a pointer. It has to
    // be installed before the order is placed, and nothing may schedule a step after the test has
    // returned.
    clock.install(payment);
    CheckoutPage *checkout = openCheckout(cart);
    QVERIFY(checkout);
    checkout->orderButton()->click();
    checkout->orderButton()->click();
    QTRY_COMPARE(clock.delays().size(), 1);
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(u"/api/make-order"_s), 1);
    QCOMPARE(m_fx.noticeTitle(), u"Done"_s);
    // The notice above appears as soon as the order is accepted, while the payment screen waits
    // for the delayed step. runAll runs that step within the call, so the stack can be read on the
    // next line without waiting.
    clock.runAll();
    auto *screen = qobject_cast<PaymentScreen *>(m_fx.navigator()->rootStack()->top());
    QVERIFY(screen);
    QCOMPARE(screen->amountText().remove(QChar(0x200E)), u"89.0 دج"_s);
    QCOMPARE(screen->trackingText(), u"TRKSARA0000"_s);

    // An accepted report closes every page above the shell and shows the Dashboard tab.
    payment->makePayment(u"Wallet"_s, Json{{"amount", 89.0}, {"tracking", "TRKSARA0000"}});
    // runAll emptied the clock's list, so a size of one here is the step scheduled by the accepted
    // report and not the one left by the order.
    QTRY_COMPARE(clock.delays().size(), 1);
    clock.runAll();
    QCOMPARE(m_fx.navigator()->rootStack()->depth(), 1);
    QCOMPARE(m_shell->bottomBar()->currentIndex(), int(DashboardController::DashboardTab));
    QCOMPARE(m_fx.noticeTitle(), u"Done"_s);
}

void TestCartViews::freeOrderLandsOnTheDashboard()
{
    // A cart holding one free course only.
    const QString token = m_fx.issueStudentToken();
    // The cart is changed through the backend before the shell opens, so that its first load
    // already brings the free course. The two seeded items go out and course 10 comes in.
    for (const char *id : {"1", "2"})
        QCoro::waitFor(http().get(QUrl(app_config::baseUrl() + u"/remove-to-cart/"_s + QLatin1String(id)),
                                  app_config::header(token)));
    QCoro::waitFor(http().get(QUrl(app_config::baseUrl() + u"/add-to-cart/10"_s), app_config::header(token)));
    CartPage *cart = openCart();
    QVERIFY(cart);
    auto *payment = Locator::instance().find<PaymentController>();
    ManualClock clock;
    clock.install(payment);
    CheckoutPage *checkout = openCheckout(cart);
    QVERIFY(checkout);
    QCOMPARE(text(checkout, u"checkoutAmount"_s), u"0.0 دج"_s);
    checkout->orderButton()->click();
    // A free order waits two seconds before it completes, a paid one four. The clock records the
    // delay, so the test can check it without spending that time.
    QTRY_COMPARE(clock.delays(), QList<std::chrono::milliseconds>{2s});
    clock.runAll();
    QCOMPARE(m_fx.navigator()->rootStack()->depth(), 1);
    QCOMPARE(m_shell->bottomBar()->currentIndex(), int(DashboardController::DashboardTab));
    QCOMPARE(m_fx.noticeTitle(), u"Done"_s);
    // The course list is fetched again after the order. It has to be settled before course 10 is
    // looked for in it.
    m_fx.settle();
    auto *courses = Locator::instance().find<MyCourseController>();
    QVERIFY(std::any_of(courses->myCourses.begin(), courses->myCourses.end(),
                        [](const MyCourseModel &c) { return c.id == 10; }));
}

void TestCartViews::darkAndArabic()
{
    Themes::apply(ThemeMode::Dark);
    CartPage *cart = openCart();
    QVERIFY(cart);
    m_fx.screenshot(u"cart_items_dark"_s);
    CheckoutPage *checkout = openCheckout(cart);
    QVERIFY(checkout);
    m_fx.screenshot(u"checkout_saved_dark"_s);
    checkout->toggleNewAddress();
    m_fx.screenshot(u"checkout_form_dark"_s);
    checkout->orderButton()->click();
    m_fx.screenshot(u"checkout_fault_dark"_s);
    m_fx.navigator()->back();

    // The second half starts over in Arabic. The pages from the dark half are not used again: cart
    // and checkout get new values before their next use. The language has to be served before
    // openCart, which builds the page's texts.
    m_fx.reset();
    QFile map(QStringLiteral(VELMORA_SOURCE_DIR "/tests/fake_backend/data/lang_ar.json"));
    QVERIFY(map.open(QIODevice::ReadOnly));
    m_fx.serveLanguage("ar", map.readAll());
    cart = openCart();
    QVERIFY(cart);
    QVERIFY(i18n::mirrored());
    QCOMPARE(cart->checkoutButton()->text(), u"المتابعة إلى الدفع"_s);
    typeInto(cart->couponField(), u"SAVE10"_s);
    cart->applyButton()->click();
    QTRY_VERIFY(Locator::instance().find<CartController>()->couponApplied());
    m_fx.screenshot(u"cart_coupon_arabic"_s);
    QMenu *menu = openItemMenu(cart);
    QVERIFY(menu);
    // Its text starts at the menu's start side, the right, as the page's texts do.
    const QRect item = menu->actionGeometry(menu->actions().constFirst()).adjusted(2, 2, -2, -2);
    const QRect ink = support::Ink(menu->grab(item).toImage()).bounds();
    // The gap to the right of the text must be smaller than the gap to its left. In an item 100 px
    // wide with ink from 40 to 90, the right gap is 100 - 1 - 90 = 9 and the left gap is 40, which
    // passes. Empty ink fails first, since its bounds would mean nothing.
    QVERIFY2(!ink.isEmpty() && item.width() - 1 - ink.right() < ink.left(),
             qPrintable(u"menu text at %1-%2 in %3 px"_s.arg(ink.left()).arg(ink.right()).arg(item.width())));
    if (const QString folder = qEnvironmentVariable("SHELL_SCREENSHOTS"); !folder.isEmpty()) {
        // The menu is a window of its own: drawn onto the window's picture where it shows.
        QImage picture = cart->window()->grab().toImage();
        // menu->pos() is a screen position and has to be mapped into the window's picture. The
        // painter is a temporary and ends with this statement, so the picture is complete when it
        // is saved.
        QPainter(&picture).drawPixmap(cart->window()->mapFromGlobal(menu->pos()), menu->grab());
        picture.save(folder + u"/cart_menu_arabic.png"_s);
    }
    closedItemMenu(menu);
    checkout = openCheckout(cart);
    QVERIFY(checkout);
    m_fx.screenshot(u"checkout_saved_arabic"_s);
    checkout->toggleNewAddress();
    m_fx.screenshot(u"checkout_form_arabic"_s);
    checkout->orderButton()->click();
    m_fx.screenshot(u"checkout_fault_arabic"_s);
}

QTEST_MAIN(TestCartViews)
#include "test_cart_views.moc"

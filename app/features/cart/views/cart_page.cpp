/*
 * Shows the cart as item cards, an order summary with a coupon block and one bottom button, drawn
 * from CartController's observable values. Clicks go to the controllers, and the observers set up
 * in the constructor redraw what changed: the list or its loading state rebuilds cards, summary
 * and button, while a coupon or total change only runs renderTotals. Checkout fills
 * PaymentController before it pushes the next page. That controller's navigation signals are tied
 * to the Navigator, not to this page, so they keep working after the page is gone.
 */
#include "features/cart/views/cart_page.h"

#include "config/themes.h"
#include "core/async/while_alive.h"
#include "core/i18n/translations.h"
#include "core/obtain_controller.h"
#include "features/cart/controllers/payment_controller.h"
#include "features/cart/views/cart_widgets.h"
#include "features/cart/views/checkout_page.h"
#include "session/cart_controller.h"
#include "session/dashboard_controller.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/kit/popup_menu.h"
#include "ui/kit/reading_direction.h"
#include "ui/navigator.h"
#include "ui/network_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar cartGlyph(0xf07a);
constexpr QChar searchGlyph(0xf002);
constexpr QChar menuGlyph(0xf142);
constexpr QChar closeGlyph(0xf00d);

// Translates at the moment of the call, so a text set once does not follow a change of language;
// the constructor's observer on i18n::map() sets the labels again.
QString tr_(const QString &english)
{
    return i18n::translated(english);
}

// An item whose course details did not load has no title to show: it shows none.
QString titleOf(const CartList &item)
{
    return item.course ? item.course->title.value_or(QString()) : QString();
}

// Goes through amountText, as the total does, so that item prices and total are written in the
// same form.
QString priceOf(const CartList &item)
{
    return cart_widgets::money(CartController::amountText(item.price));
}

void clearLayout(QLayout *layout)
{
    // takeAt hands over the item, which must be deleted here, but its widget may be the one whose
    // signal led to this call, as with a card's own menu, so that goes through deleteLater. Only
    // direct widgets are removed: the widgets of a nested layout would stay behind, so rows added
    // to a cleared layout must be widgets themselves.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

QWidget *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    // The colour is written into the style sheet as text and would stay that of the old theme, so
    // it is set again whenever the mode changes. HexArgb keeps its transparency.
    const auto restyle = [line] {
        line->setStyleSheet(u"background: %1;"_s.arg(Themes::current().dividerColor.name(QColor::HexArgb)));
    };
    restyle();
    // The line itself is the observer's owner, which ties the restyling to the life of the line.
    observe(line, {&Themes::mode()}, restyle);
    return line;
}

} // namespace

CartPage::CartPage(QWidget *parent)
    : QWidget(parent)
    , m_cart(obtainController<CartController>())
    , m_dashboard(obtainController<DashboardController>())
    , m_payment(obtainController<PaymentController>())
{
    setObjectName(u"cartPage"_s);
    // Called for every new page; all but the first call find the existing binding and return.
    bindPaymentNavigation(m_payment);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBarWidget(AppBarOptions{}));

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(14);
    auto *title = CustomText::Texth1(tr_(u"Cart List"_s));
    title->setObjectName(u"cartTitle"_s);
    column->addWidget(title);

    auto *items = new QWidget;
    items->setObjectName(u"cartItems"_s);
    m_items = new QVBoxLayout(items);
    m_items->setContentsMargins(0, 0, 0, 0);
    m_items->setSpacing(15);
    column->addWidget(items);

    // The order summary: its rows are rebuilt, the coupon block keeps its widgets.
    m_summary = cart_widgets::card();
    m_summary->setObjectName(u"orderSummary"_s);
    auto *summary = new QVBoxLayout(m_summary);
    summary->setContentsMargins(16, 16, 16, 16);
    summary->setSpacing(10);
    auto *summaryTitle = CustomText::Texth1(tr_(u"Order Summary"_s));
    alignStart(summaryTitle);
    summary->addWidget(summaryTitle);
    m_summaryRows = new QVBoxLayout;
    m_summaryRows->setSpacing(6);
    summary->addLayout(m_summaryRows);

    // The accepted-coupon row and the form further down are alternatives: renderTotals shows one
    // and hides the other. Both are kept, not rebuilt, so a half-typed code survives a refresh of
    // the list.
    m_couponApplied = new QWidget;
    auto *applied = new QHBoxLayout(m_couponApplied);
    applied->setContentsMargins(0, 0, 0, 0);
    m_appliedMessage = CustomText::couponTotal(QString());
    m_appliedMessage->setObjectName(u"couponAppliedMessage"_s);
    alignStart(m_appliedMessage);
    auto *removeCoupon = new QToolButton;
    removeCoupon->setObjectName(u"removeCouponButton"_s);
    removeCoupon->setAutoRaise(true);
    removeCoupon->setCursor(Qt::PointingHandCursor);
    removeCoupon->setToolTip(tr_(u"Remove"_s));
    removeCoupon->setIcon(icon_pixmaps::glyph(closeGlyph, 16, QColor::fromRgba(0xff23bc20)));
    // Only the controller is told; the row disappears when couponApplied changes and the observer
    // runs renderTotals.
    connect(removeCoupon, &QToolButton::clicked, this, [this] { m_cart->removeCoupon(); });
    applied->addWidget(m_appliedMessage, 1);
    applied->addWidget(removeCoupon);
    summary->addWidget(m_couponApplied);

    // Shows the same couponMessage as the accepted row, but for a refused code; renderTotals
    // decides which of the two labels is visible.
    m_couponMessage = CustomText::couponError(QString());
    m_couponMessage->setObjectName(u"couponErrorMessage"_s);
    m_couponMessage->setWordWrap(true);
    alignStart(m_couponMessage);
    summary->addWidget(m_couponMessage);
    m_divider = divider();
    summary->addWidget(m_divider);

    auto *totalRow = new QHBoxLayout;
    m_totalLabel = CustomText::cartTotal(tr_(u"Total"_s));
    m_totalValue = CustomText::cartTotal(QString());
    m_totalValue->setObjectName(u"cartTotalValue"_s);
    totalRow->addWidget(m_totalLabel);
    totalRow->addStretch();
    totalRow->addWidget(m_totalValue);
    summary->addLayout(totalRow);

    m_couponForm = new QWidget;
    auto *form = new QHBoxLayout(m_couponForm);
    form->setContentsMargins(0, 6, 0, 0);
    form->setSpacing(10);
    m_couponField = new QLineEdit;
    m_couponField->setObjectName(u"couponField"_s);
    m_couponField->setPlaceholderText(tr_(u"Enter coupon code"_s));
    m_couponField->setMinimumHeight(40);
    m_couponField->setStyleSheet(u"QLineEdit { border: 1px solid palette(mid); border-radius: 4px; padding: 0 10px; }"
                                 "QLineEdit:focus { border: 2px solid palette(highlight); }"_s);
    m_apply = new QPushButton(tr_(u"Apply"_s));
    m_apply->setObjectName(u"applyCouponButton"_s);
    m_apply->setCursor(Qt::PointingHandCursor);
    m_apply->setFixedHeight(40);
    m_apply->setStyleSheet(u"QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                           " padding: 0 18px; font-weight: bold; }"
                           "QPushButton:hover { background: %2; }"
                           "QPushButton:focus { border: 2px solid palette(highlight); }"
                           "QPushButton:disabled { background: %3; color: rgba(255,255,255,200); }"_s
                               .arg(cart_widgets::deepPurple.name(), cart_widgets::deepPurple.lighter(115).name(),
                                    cart_widgets::deepPurple.lighter(160).name()));
    // Needed because textChanged does not fire for the field's initial empty text. Later the
    // trimmed text decides, so a code of spaces alone leaves the button disabled.
    m_apply->setEnabled(false);
    connect(m_couponField, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_apply->setEnabled(!text.trimmed().isEmpty()); });
    // Return bypasses the button, so its enabled state is checked here to refuse an empty code.
    connect(m_couponField, &QLineEdit::returnPressed, this, [this] {
        if (m_apply->isEnabled())
            applyCoupon();
    });
    connect(m_apply, &QPushButton::clicked, this, &CartPage::applyCoupon);
    form->addWidget(m_couponField, 1);
    form->addWidget(m_apply);
    summary->addWidget(m_couponForm);
    column->addWidget(m_summary);
    column->addStretch();
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    // The bar is added to the outer layout, outside the scroll area, so the button stays in sight
    // however long the cart is.
    auto *bar = new cart_widgets::BottomBar;
    m_actions = new QStackedWidget;
    m_checkout = cart_widgets::actionButton(cartGlyph, tr_(u"Proceed to Checkout"_s), 8);
    m_checkout->setObjectName(u"checkoutButton"_s);
    m_browse = cart_widgets::actionButton(searchGlyph, tr_(u"Browse Courses"_s), 8);
    m_browse->setObjectName(u"browseButton"_s);
    m_actions->addWidget(m_checkout);
    m_actions->addWidget(m_browse);
    bar->layout()->addWidget(m_actions);
    layout->addWidget(bar);
    connect(m_checkout, &QPushButton::clicked, this, &CartPage::proceedToCheckout);
    connect(m_browse, &QPushButton::clicked, this, &CartPage::browseCourses);

    // These two values decide between spinner, empty text and cards, and also whether the summary
    // and the checkout button make sense, so all three parts are redrawn together.
    observe(this, {&m_cart->isLoading, &m_cart->cartList}, [this] {
        renderItems();
        renderSummary();
        renderActionButton();
    });
    // Kept apart from the list observer so that applying a coupon does not rebuild the cards and
    // load their pictures again.
    observe(this, {&m_cart->couponApplied, &m_cart->couponMessage, &m_cart->total}, [this] { renderTotals(); });
    observe(this, {&i18n::map()}, [this, title, summaryTitle] {
        title->setText(tr_(u"Cart List"_s));
        summaryTitle->setText(tr_(u"Order Summary"_s));
        m_totalLabel->setText(tr_(u"Total"_s));
        m_couponField->setPlaceholderText(tr_(u"Enter coupon code"_s));
        m_apply->setText(tr_(u"Apply"_s));
        cart_widgets::setAction(m_checkout, cartGlyph, tr_(u"Proceed to Checkout"_s));
        cart_widgets::setAction(m_browse, searchGlyph, tr_(u"Browse Courses"_s));
        // Cards and summary rows hold translated texts too, such as the menu's "Remove" and the
        // empty-cart line, and they get the new language by being rebuilt.
        renderItems();
        renderSummary();
    });
    // Only the scrolled content is turned here; it follows uiLocale, separately from the texts,
    // which follow the translation map.
    const auto applyDirection = [content] {
        content->setLayoutDirection(i18n::mirrored() ? Qt::RightToLeft : Qt::LeftToRight);
    };
    applyDirection();
    observe(content, {&i18n::uiLocale()}, applyDirection);
    renderItems();
    renderSummary();
    // Chosen directly instead of through renderActionButton, so the first button appears without
    // the fade meant for later changes.
    m_actions->setCurrentWidget(!m_cart->cartList.isEmpty() && !m_cart->isLoading() ? m_checkout : m_browse);
}

void CartPage::bindPaymentNavigation(PaymentController *payment)
{
    Navigator *navigator = Navigator::instance();
    // The named child marks that the signals are already bound. Without this test each opened cart
    // page would add another connection, and one backRequested would go back several pages.
    if (!navigator || navigator->findChild<QObject *>(u"paymentNavigation"_s))
        return;
    // Owned by the Navigator, and used as the context of the connections below, so that they last
    // beyond the page that made them.
    auto *binding = new QObject(navigator);
    binding->setObjectName(u"paymentNavigation"_s);
    connect(payment, &PaymentController::backRequested, binding, [navigator] { navigator->back(); });
    connect(payment, &PaymentController::shellRequested, binding, [navigator] {
        // Pops down to the root page: from depth 4 that is three pops. The result of pop is part
        // of the condition because a refused pop leaves the depth unchanged, and the loop would
        // then never end.
        while (navigator->rootStack()->depth() > 1 && navigator->pop()) {
        }
    });
    // A new controller (after the locator let the old one go) is bound anew.
    connect(payment, &QObject::destroyed, binding, &QObject::deleteLater);
}

// Builds one card for a position in the present list. The index must be valid, and the card is not
// updated later: renderItems throws it away and builds a new one.
QWidget *CartPage::itemCard(int index)
{
    const CartList &item = m_cart->cartList.at(index);
    auto *card = cart_widgets::card();
    card->setObjectName(u"cartCard"_s);
    card->setProperty("cartItemIndex", index);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 6, 10);
    row->setSpacing(12);
    // A missing course and a missing image both give an empty address; the picture is then left
    // out and the text takes the whole row.
    const QString image = item.course ? item.course->image.value_or(QString()) : QString();
    if (!image.isEmpty()) {
        auto *picture = new NetworkImageWidget;
        picture->setObjectName(u"cartItemImage"_s);
        picture->setFixedSize(88, 85);
        picture->setFit(NetworkImageWidget::Fit::Contain);
        picture->setShowSpinner(true);
        picture->setFallbackAsset(u"images/person_placeholder.png"_s);
        picture->setUrl(image);
        row->addWidget(picture, 0, Qt::AlignTop);
    }
    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    auto *title = CustomText::courseTitle(titleOf(item));
    title->setObjectName(u"cartItemTitle"_s);
    alignStart(title);
    text->addWidget(title);
    // A missing instructor leaves an empty label, so the price keeps its place under the title.
    QString instructor;
    if (item.course && item.course->instructors)
        instructor = item.course->instructors->name.value_or(QString());
    auto *publisher = CustomText::courseTPublisher(instructor);
    alignStart(publisher);
    text->addWidget(publisher);
    auto *price = CustomText::cartMoney(priceOf(item));
    price->setObjectName(u"cartItemPrice"_s);
    alignStart(price);
    text->addWidget(price);
    text->addStretch();
    row->addLayout(text, 1);

    auto *menuButton = new QToolButton;
    menuButton->setObjectName(u"cartItemMenu"_s);
    menuButton->setAutoRaise(true);
    menuButton->setCursor(Qt::PointingHandCursor);
    menuButton->setIcon(icon_pixmaps::glyph(menuGlyph, 16, Themes::current().iconColor));
    // The menu is a child of its button and goes with the card when renderItems clears the list.
    auto *menu = new QMenu(menuButton);
    menu->setObjectName(u"cartItemActions"_s);
    popup_menu::alignItemsToStart(menu);
    QAction *remove = menu->addAction(tr_(u"Remove"_s));
    remove->setObjectName(u"remove"_s);
    // The id is copied for the handler. The item reference and the index belong to the present
    // list and may be stale by the time the menu is used, after the list has been replaced.
    const std::optional<Json> id = item.id;
    connect(remove, &QAction::triggered, this, [this, id] {
        // The id comes as JSON and may be missing or of another type; removeItem is called only
        // for an integer, so get<int> does not meet a string or null.
        if (id && id->is_number_integer())
            removeItem(id->get<int>());
    });
    // Opened inwards from the row's end, so that it stays inside the window.
    connect(menuButton, &QToolButton::clicked, menu, [menu, menuButton] { popup_menu::popUpBelow(menu, menuButton); });
    row->addWidget(menuButton, 0, Qt::AlignTop);
    return card;
}

// Shows exactly one of three states. Loading is tested first, so a refresh shows the spinner even
// while the old list is still filled.
void CartPage::renderItems()
{
    clearLayout(m_items);
    if (m_cart->isLoading()) {
        auto *spinner = new ProgressSpinner(36);
        spinner->setObjectName(u"cartSpinner"_s);
        m_items->addWidget(spinner, 0, Qt::AlignHCenter);
        return;
    }
    if (m_cart->cartList.isEmpty()) {
        auto *empty = CustomText::courseStructure(tr_(u"There are no items in Cart"_s));
        empty->setObjectName(u"emptyCartText"_s);
        m_items->addWidget(empty);
        return;
    }
    for (int i = 0; i < m_cart->cartList.size(); ++i)
        m_items->addWidget(itemCard(i));
}

void CartPage::renderSummary()
{
    // An empty cart has no total or coupon to offer, and a loading one has none to rely on yet, so
    // the whole card is hidden and its rows are removed.
    const bool show = !m_cart->isLoading() && !m_cart->cartList.isEmpty();
    m_summary->setVisible(show);
    clearLayout(m_summaryRows);
    if (!show)
        return;
    for (const CartList &item : m_cart->cartList) {
        // A widget wraps each line because clearLayout deletes widgets only; with a bare layout
        // the labels would be left on the page.
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *title = CustomText::cartTitle(titleOf(item));
        title->setWordWrap(true);
        alignStart(title);
        line->addWidget(title, 1);
        line->addWidget(CustomText::cartMoney(priceOf(item)));
        m_summaryRows->addWidget(row);
    }
    // The totals observer does not watch cartList, so a change of prices has to bring the total up
    // to date from here.
    renderTotals();
}

void CartPage::renderTotals()
{
    // Drops a nested call: if anything below changes an observed value, the observer would enter
    // this method again before the first run has finished.
    if (m_rendering)
        return;
    m_rendering = true;
    const bool applied = m_cart->couponApplied();
    // The total follows the prices unless an accepted coupon set it.
    const QString total = applied ? CartController::amountText(m_cart->total()) : m_cart->totalAmount();
    // Both message labels get the same text, and visibility picks one: green row for an accepted
    // coupon, error line for a refused one. With neither a coupon nor a message, only the form is
    // left.
    m_couponApplied->setVisible(applied);
    m_appliedMessage->setText(m_cart->couponMessage());
    m_couponMessage->setText(m_cart->couponMessage());
    m_couponMessage->setVisible(!applied && !m_cart->couponMessage().isEmpty());
    m_divider->setVisible(!applied);
    m_totalValue->setText(cart_widgets::money(total));
    m_couponForm->setVisible(!applied);
    // Once a coupon has been accepted, the form comes back empty.
    if (m_wasApplied && !applied)
        m_couponField->clear();
    // Remembers the state for the next run, so the field is emptied only on the step from accepted
    // to not accepted. A refused code goes from false to false and stays in the field to be
    // corrected.
    m_wasApplied = applied;
    m_rendering = false;
}

// Returns early if the right button is already showing, so that removing one of three items does
// not play the fade again.
void CartPage::renderActionButton()
{
    QWidget *wanted = !m_cart->cartList.isEmpty() && !m_cart->isLoading() ? m_checkout : m_browse;
    if (m_actions->currentWidget() == wanted)
        return;
    m_actions->setCurrentWidget(wanted);
    cart_widgets::fadeIn(wanted);
}

void CartPage::removeItem(int id)
{
    // The lambda captures nothing and takes its values as parameters, since those are copied into
    // the coroutine, while captures would die with the temporary lambda at the first suspension.
    // The page is not used inside, so the removal is completed even if the student leaves it.
    [](QPointer<CartController> cart, int id) -> QCoro::Task<> {
        (void)co_await cart->removeToCart(id);
        if (!cart)
            co_return;
        // Whatever the remove came to, the list shows the cart as the backend now has it.
        cart->cartList.set({});
        (void)co_await cart->getCartList();
    }(m_cart, id);
}

// The field's text is taken before the request starts, so later typing does not change the code
// being checked. Accepted or refused, the answer reaches the page through couponApplied and
// couponMessage.
void CartPage::applyCoupon()
{
    // Covers both ways in, click and Return. The button is disabled before the request goes out,
    // so pressing twice in a row sends one request.
    if (!m_apply->isEnabled())
        return;
    m_apply->setEnabled(false);
    [](QPointer<CartPage> self, QPointer<CartController> cart, QString code) -> QCoro::Task<> {
        (void)co_await async::whileAlive(self, cart->applyCoupon(code, cart->total()));
        // Judged by the text as it is now, not as it was sent: if the field has been emptied
        // meanwhile, the button stays disabled. whileAlive guards the page across the wait, which
        // is why self is used here without a test.
        self->m_apply->setEnabled(!self->m_couponField->text().trimmed().isEmpty());
    }(this, m_cart, m_couponField->text());
}

void CartPage::proceedToCheckout()
{
    // Checked again although the button is hidden in these states; it also makes at(0) below
    // valid.
    if (m_cart->cartList.isEmpty() || m_cart->isLoading())
        return;
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    // The payment controller is filled before CheckoutPage is built, so the page finds the values
    // in place from its constructor on. The address request is started but not waited for.
    m_payment->getMyAddress();
    m_payment->amount.set(CartController::amountText(m_cart->total()));
    // The first item's tracking value stands for the whole cart; without one the id is set to an
    // empty string, which also replaces that of an earlier checkout.
    m_payment->newTrackingId.set(m_cart->cartList.at(0).tracking.value_or(QString()));
    navigator->push(new CheckoutPage);
}

// Switches the dashboard's tab, and neither pushes nor pops a page.
void CartPage::browseCourses()
{
    m_dashboard->tabController.set(DashboardController::HomeTab);
    m_dashboard->changeTabIndex(DashboardController::HomeTab);
}

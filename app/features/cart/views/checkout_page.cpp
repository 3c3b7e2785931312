/*
 * Shows the amount to pay, lets the student pick a saved address or type a new one, and sends the
 * order through the shared PaymentController. The constructor builds the widgets once; after that
 * the render methods set what is visible from the controller's address list, the page's own flags
 * and the three pickers. Country, state and city load as a chain, where each successful answer
 * selects its first entry and asks for the next list. A generation number in each picker lets a
 * late answer be told from the current one. On the order button, a saved address goes straight to
 * the controller, while a new one is checked field by field first.
 */
#include "features/cart/views/checkout_page.h"

#include "config/themes.h"
#include "core/async/while_alive.h"
#include "core/i18n/translations.h"
#include "core/notices/bottom_notice.h"
#include "core/obtain_controller.h"
#include "features/cart/controllers/payment_controller.h"
#include "features/cart/views/cart_widgets.h"
#include "features/cart/views/payment_screen.h"
#include "services/cart_api.h"
#include "services/endpoint.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/kit/reading_direction.h"
#include "ui/kit/text_binding.h"
#include "ui/navigator.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCheckout, "velmora.checkout", QtInfoMsg)

namespace {

constexpr QChar cartPlusGlyph(0xf217);
constexpr QChar cardGlyph(0xf09d);
constexpr QChar locationGlyph(0xf124);

QString tr_(const QString &english)
{
    return i18n::translated(english);
}

// Stands for the missing entry when a list comes back empty.
AllCountry placeholderEntry()
{
    // The id 0 matters: order() treats a country with id 0 as not chosen, so an empty country list
    // can't lead to a new-address order. The chain still goes on and asks for the states of id 0.
    return AllCountry{u"Null"_s, 0};
}

QLabel *fieldLabel(const QString &english)
{
    auto *label = CustomText::courseStructure(tr_(english));
    alignStart(label);
    return label;
}

// What marks an input the order check refused; red reads on both themes' cards.
constexpr char faultColor[] = "#e53935";

// Marks or clears input as one the order check refused; the next edit clears it.
void markFault(QWidget *input, bool fault)
{
    // An input that was never marked has no such property, which reads as false, so typing into a
    // clean field returns here without restyling it on every key.
    if (input->property("fault").toBool() == fault)
        return;
    input->setProperty("fault", fault);
    // A drop-down list drawn by a style sheet loses its native look, so it takes one only while marked.
    if (qobject_cast<QComboBox *>(input))
        input->setStyleSheet(fault ? u"QComboBox { border: 2px solid %1; border-radius: 4px; padding: 0 8px; }"_s.arg(
                                         QLatin1String(faultColor))
                                   : QString());
    // A style sheet selector on a property, such as fault="true" in formField(), is not evaluated
    // again when the property changes. Taking the style off and putting it back makes the new
    // border appear.
    input->style()->unpolish(input);
    input->style()->polish(input);
}

QLineEdit *formField(const QString &english, Rx<QString> &text, const QString &objectName)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(tr_(english));
    field->setMinimumHeight(40);
    field->setStyleSheet(u"QLineEdit { border: 1px solid palette(mid); border-radius: 4px; padding: 0 10px; }"
                         "QLineEdit:focus { border: 2px solid palette(highlight); }"
                         "QLineEdit[fault=\"true\"] { border: 2px solid %1; }"_s.arg(QLatin1String(faultColor)));
    // Binds the field to the controller's value, which is what order() later reads for its empty
    // check, not the widget itself.
    bindText(field, text);
    // textEdited comes from the user's typing and not from text set by code, so a value filled in
    // by the program leaves a mark in place.
    QObject::connect(field, &QLineEdit::textEdited, field, [field] { markFault(field, false); });
    // Enter in any field sends the order, as the button would.
    QObject::connect(field, &QLineEdit::returnPressed, field, [field] {
        // The field has no parent yet while it is being built, so the page is looked up when Enter
        // is pressed. Going through click() means a disabled order button ignores Enter as well.
        for (QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
            if (auto *page = qobject_cast<CheckoutPage *>(w)) {
                page->orderButton()->click();
                return;
            }
        }
    });
    return field;
}

QWidget *labelled(const QString &english, QWidget *input)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(fieldLabel(english));
    column->addWidget(input);
    return box;
}

QComboBox *picker(const QString &objectName)
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    box->setMinimumHeight(38);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

// Rebuilds the box from the picker, one item per entry in the same order. The select methods rely
// on that, since they use the box's index directly on the entries. A missing name becomes the text
// null when nullAsText is set, otherwise an empty item.
void fill(QComboBox *box, const CheckoutPage::Picker &picker, bool nullAsText)
{
    // Clearing the box and adding the first item both change the current index, and listeners
    // should not take that for a choice.
    const QSignalBlocker blocker(box);
    box->clear();
    for (const AllCountry &entry : picker.entries.value_or(QList<AllCountry>()))
        box->addItem(entry.name.value_or(nullAsText ? u"null"_s : QString()));
    // The selection is found again by id. With ids 4, 7, 9 and 7 selected the result is index 1;
    // if an id occurs twice the last one wins. An empty list with the placeholder selected stays
    // at -1, which shows no item.
    int current = -1;
    if (picker.selected && picker.entries) {
        for (int i = 0; i < picker.entries->size(); ++i) {
            if (picker.entries->at(i).id == picker.selected->id)
                current = i;
        }
    }
    box->setCurrentIndex(current);
}

// A guest's state and city lists: nothing is asked for.
Result<QList<AllCountry>> notSignedIn()
{
    return Result<QList<AllCountry>>::error(u"no sign-in token is stored"_s);
}

// A failure that counts as no result is shown to the student; any other is written to the log and
// the page carries on quietly.
void showLoadError(const Result<QList<AllCountry>> &list)
{
    if (list.isNoResult())
        bottom_notice::show(tr_(u"Error"_s), list.message(), bottom_notice::red);
    else
        qCWarning(lcCheckout).noquote() << "Picker list:" << list.message();
}

} // namespace

CheckoutPage::CheckoutPage(QWidget *parent)
    : QWidget(parent)
    , m_payment(obtainController<PaymentController>())
{
    setObjectName(u"checkoutPage"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBarWidget(AppBarOptions{.showBack = true}));

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(14);
    column->addWidget(CustomText::Texth1(tr_(u"Select Billing"_s)));

    auto *amountBox = cart_widgets::card();
    auto *amountRow = new QHBoxLayout(amountBox);
    amountRow->setContentsMargins(16, 14, 16, 14);
    amountRow->addWidget(CustomText::courseStructure(tr_(u"Amount to checkout"_s)));
    amountRow->addStretch();
    auto *amount = new QLabel;
    amount->setObjectName(u"checkoutAmount"_s);
    amount->setTextFormat(Qt::PlainText);
    QFont amountFont = amount->font();
    amountFont.setBold(true);
    amountFont.setPixelSize(17);
    amount->setFont(amountFont);
    const auto renderAmount = [this, amount] {
        amount->setText(cart_widgets::money(m_payment->amount()));
        amount->setStyleSheet(u"color: %1;"_s.arg(Themes::current().primaryColor.name()));
    };
    renderAmount();
    // The theme is watched besides the amount because the colour is written into the label's style
    // sheet as a fixed value and would not follow a switch by itself.
    observe(amount, {&m_payment->amount, &Themes::mode()}, renderAmount);
    amountRow->addWidget(amount);
    column->addWidget(amountBox);

    m_spinner = new ProgressSpinner(36);
    m_spinner->setObjectName(u"addressSpinner"_s);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);

    m_toggle = new QPushButton;
    m_toggle->setObjectName(u"addressToggle"_s);
    m_toggle->setFlat(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setIconSize(QSize(18, 18));
    m_toggle->setStyleSheet(u"QPushButton { text-align: left; padding: 8px 4px; border: none; font-weight: bold; }"
                            "QPushButton:hover, QPushButton:focus { text-decoration: underline; }"_s);
    connect(m_toggle, &QPushButton::clicked, this, &CheckoutPage::toggleNewAddress);
    column->addWidget(m_toggle, 0, Qt::AlignLeft);

    // The form must exist before renderAddresses(), renderPickers() and getDrops() run at the end
    // of the constructor, as they use its boxes and spinners without a null check.
    m_form = buildForm();
    column->addWidget(m_form);

    m_savedList = new QWidget;
    m_savedList->setObjectName(u"savedAddresses"_s);
    m_savedCards = new QVBoxLayout(m_savedList);
    m_savedCards->setContentsMargins(0, 0, 0, 0);
    m_savedCards->setSpacing(10);
    column->addWidget(m_savedList);
    column->addStretch();
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    auto *bar = new cart_widgets::BottomBar;
    m_orderButton = cart_widgets::actionButton(cartPlusGlyph, tr_(u"Create Order"_s), 12);
    bar->layout()->addWidget(m_orderButton);
    layout->addWidget(bar);
    connect(m_orderButton, &QPushButton::clicked, this, &CheckoutPage::order);

    observe(this, {&m_payment->isLoading, &m_payment->addresses}, [this] {
        // A reload may shorten the list, so the chosen index is pulled back into range: index 3
        // with two addresses left becomes 1, and an empty list gives 0. This has to come before
        // the cards are drawn, because they compare against it.
        m_selectedAddressIndex = qBound(0, m_selectedAddressIndex, int(qMax<qsizetype>(0, m_payment->addresses.size() - 1)));
        renderAddresses();
    });
    connect(m_payment, &PaymentController::paymentScreenRequested, this, [this] {
        // Only the checkout that is still in front opens the payment screen.
        PageStack *stack = PageStack::of(this);
        if (stack && stack->top() == this && Navigator::instance())
            Navigator::instance()->push(new PaymentScreen);
    });

    const auto applyDirection = [content] {
        // Set on the scrolled content alone, so the app bar and the bottom bar are not turned by
        // this. Children inherit it unless they set a direction of their own.
        content->setLayoutDirection(i18n::mirrored() ? Qt::RightToLeft : Qt::LeftToRight);
    };
    applyDirection();
    observe(content, {&i18n::uiLocale()}, applyDirection);
    renderAddresses();
    renderPickers();
    getDrops();
}

// Builds the new-address form and stores the boxes, blocks and spinners that renderPickers()
// switches. Each spinner sits in the column right above the block it stands in for. The object
// names given to the text fields are also the keys order() uses to find them.
QWidget *CheckoutPage::buildForm()
{
    auto *form = new QWidget;
    form->setObjectName(u"newAddressForm"_s);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(CustomText::Texth1(tr_(u"Add Billing Address"_s)));

    auto *names = new QHBoxLayout;
    names->setSpacing(12);
    names->addWidget(labelled(u"First Name"_s, formField(u"First Name"_s, m_payment->firstNameController,
                                                          u"firstNameField"_s)));
    names->addWidget(labelled(u"Last Name"_s, formField(u"Last Name"_s, m_payment->lastNameController,
                                                         u"lastNameField"_s)));
    column->addLayout(names);

    m_countryBox = picker(u"countryPicker"_s);
    m_countrySpinner = new ProgressSpinner(22);
    // The label and the box share this parent, and renderPickers() hides it through
    // m_countryBox->parentWidget(). Another widget put between them would leave the label behind
    // while the list loads.
    auto *countryBlock = new QWidget;
    auto *countryColumn = new QVBoxLayout(countryBlock);
    countryColumn->setContentsMargins(0, 0, 0, 0);
    countryColumn->setSpacing(4);
    countryColumn->addWidget(fieldLabel(u"Select Country"_s));
    countryColumn->addWidget(m_countryBox);
    column->addWidget(m_countrySpinner, 0, Qt::AlignLeft);
    column->addWidget(countryBlock);
    // activated reports a choice by the user and not an index set by code, so refilling a box
    // never starts the loading chain again. It also fires when the same entry is picked once more,
    // which reloads the states.
    connect(m_countryBox, &QComboBox::activated, this, &CheckoutPage::selectCountry);
    connect(m_countryBox, &QComboBox::activated, m_countryBox, [box = m_countryBox] { markFault(box, false); });

    m_stateBox = picker(u"statePicker"_s);
    m_stateSpinner = new ProgressSpinner(22);
    m_cityBox = picker(u"cityPicker"_s);
    m_citySpinner = new ProgressSpinner(22);
    m_stateBlock = new QWidget;
    auto *stateColumn = new QVBoxLayout(m_stateBlock);
    stateColumn->setContentsMargins(0, 0, 0, 0);
    stateColumn->setSpacing(4);
    stateColumn->addWidget(fieldLabel(u"Select State"_s));
    stateColumn->addWidget(m_stateBox);
    m_cityBlock = new QWidget;
    auto *cityColumn = new QVBoxLayout(m_cityBlock);
    cityColumn->setContentsMargins(0, 8, 0, 0);
    cityColumn->setSpacing(4);
    cityColumn->addWidget(fieldLabel(u"Select City"_s));
    cityColumn->addWidget(m_cityBox);
    column->addWidget(m_stateSpinner, 0, Qt::AlignLeft);
    column->addWidget(m_stateBlock);
    column->addWidget(m_citySpinner, 0, Qt::AlignLeft);
    column->addWidget(m_cityBlock);
    connect(m_stateBox, &QComboBox::activated, this, &CheckoutPage::selectState);
    connect(m_cityBox, &QComboBox::activated, this, &CheckoutPage::selectCity);

    column->addWidget(labelled(u"Address"_s, formField(u"Address"_s, m_payment->addressController, u"addressField"_s)));
    column->addWidget(labelled(u"Email"_s, formField(u"Email"_s, m_payment->emailController, u"emailField"_s)));
    column->addWidget(labelled(u"Phone"_s, formField(u"Phone"_s, m_payment->phoneController, u"phoneField"_s)));
    return form;
}

// Without saved addresses the form is the one way to order, whatever the toggle says. Both the
// drawing and order() ask here, so what is shown and what is sent follow the same rule.
bool CheckoutPage::showsNewAddress() const
{
    return m_payment->addresses.isEmpty() || m_showNewAddress;
}

// Brings the address part in line with the controller. While loading only the spinner shows;
// afterwards it is either the form or the saved cards, never both, and the toggle appears when
// there is something to switch to. The cards are rebuilt on every call.
void CheckoutPage::renderAddresses()
{
    const bool loading = m_payment->isLoading();
    const bool saved = !m_payment->addresses.isEmpty();
    m_spinner->setVisible(loading);
    m_toggle->setVisible(!loading && saved);
    m_form->setVisible(!loading && showsNewAddress());
    m_savedList->setVisible(!loading && !showsNewAddress());
    if (saved) {
        const Theme &theme = Themes::current();
        m_toggle->setText(tr_(m_showNewAddress ? u"Choose old Address"_s : u"Add New Address"_s));
        // "Back" points to the start side of the language.
        m_toggle->setIcon(icon_pixmaps::glyph(m_showNewAddress ? backArrowGlyph() : locationGlyph, 18, theme.iconColor));
    }
    // The profile is requested once per page, the first time the form is really shown. The flag is
    // set before the call, so a render set off by it could not ask a second time.
    if (!loading && showsNewAddress() && !m_profileFilled) {
        m_profileFilled = true;
        m_payment->setProfileData();
    }

    // takeAt() hands over the layout item, but the card is still a child of m_savedList and would
    // stay on screen, so the two are deleted separately.
    while (QLayoutItem *item = m_savedCards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *group = new QButtonGroup(m_savedList);
    const Theme &theme = Themes::current();
    for (int i = 0; i < m_payment->addresses.size(); ++i) {
        const MyAddress &address = m_payment->addresses.at(i);
        const bool chosen = i == m_selectedAddressIndex;
        auto *card = new QFrame;
        card->setObjectName(u"savedAddressCard"_s);
        card->setStyleSheet(u"QFrame#savedAddressCard { background: %1; border: 1px solid %2; border-radius: 6px; }"_s.arg(
            theme.cardColor.name(QColor::HexArgb),
            (chosen ? theme.colorOf(theme.titleMedium) : theme.pageBackground).name(QColor::HexArgb)));
        auto *row = new QVBoxLayout(card);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(2);
        auto *radio = new QRadioButton(address.firstName.value_or(QString()) + u' ' + address.lastName.value_or(QString()));
        radio->setObjectName(u"savedAddressRadio"_s);
        radio->setChecked(chosen);
        radio->setCursor(Qt::PointingHandCursor);
        QFont bold = radio->font();
        bold.setBold(true);
        radio->setFont(bold);
        // The button's id is the address's position in the list, which idClicked passes on to
        // chooseAddress().
        group->addButton(radio, i);
        row->addWidget(radio);
        auto *line = CustomText::courseTPublisher(address.address1.value_or(QString()));
        alignStart(line);
        line->setContentsMargins(24, 0, 0, 0);
        row->addWidget(line);
        m_savedCards->addWidget(card);
    }
    connect(group, &QButtonGroup::idClicked, this, &CheckoutPage::chooseAddress);
    renderOrderButton();
}

void CheckoutPage::chooseAddress(int index)
{
    if (index < 0 || index >= m_payment->addresses.size())
        return;
    // The controller decides first, and the index moves only if it accepts. By now Qt has already
    // checked the clicked radio button, so the refusal path draws the cards again to put the mark
    // back on the earlier choice.
    if (!m_payment->useAddress(index)) {
        bottom_notice::show(tr_(u"Error"_s), tr_(u"This address cannot be used"_s), bottom_notice::red);
        renderAddresses();
        return;
    }
    m_selectedAddressIndex = index;
    renderAddresses();
}

// Switches between the form and the saved cards and empties the text fields in both directions;
// the picker choices stay. Clearing must come before renderAddresses(), which may call
// setProfileData() when the form opens for the first time. Later openings don't call it again.
void CheckoutPage::toggleNewAddress()
{
    m_showNewAddress = !m_showNewAddress;
    m_payment->firstNameController.set(QString());
    m_payment->lastNameController.set(QString());
    m_payment->addressController.set(QString());
    m_payment->emailController.set(QString());
    m_payment->phoneController.set(QString());
    renderAddresses();
}

// Picks one of three states and stores it as the button's object name. Two of them look alike:
// without saved addresses, and with the form opened over saved ones, the button reads Create
// Order. With a saved address in use it leads to the payment.
void CheckoutPage::renderOrderButton()
{
    QString state;
    if (m_payment->addresses.isEmpty())
        state = u"createOrderFallbackButton"_s;
    else
        state = m_showNewAddress ? u"createOrderButton"_s : u"proceedToPaymentButton"_s;
    // Rendering happens often, for example on each address choice, and without this return the
    // button would fade every time.
    if (state == m_orderButtonState)
        return;
    // The very first state is set without a fade, since nothing was shown before it.
    const bool first = m_orderButtonState.isEmpty();
    m_orderButtonState = state;
    m_orderButton->setObjectName(state);
    if (state == u"proceedToPaymentButton")
        cart_widgets::setAction(m_orderButton, cardGlyph, tr_(u"Proceed to Payment"_s));
    else
        cart_widgets::setAction(m_orderButton, cartPlusGlyph, tr_(u"Create Order"_s));
    if (!first)
        cart_widgets::fadeIn(m_orderButton);
}

// ---- pickers ------------------------------------------------------------------------------------------

void CheckoutPage::getDrops()
{
    // Each request takes a new number and its answer compares it with the picker's current one. An
    // answer to request 1 that arrives after request 2 was started finds 2 and is dropped.
    const int generation = ++m_countries.generation;
    m_countries.loading = true;
    renderPickers();
    // A guest gets no country list, and the chain ends here: states are never asked for, so their
    // block and the cities stay hidden.
    if (!api::signedIn()) {
        m_countries.loading = false;
        renderPickers();
        return;
    }
    // The page and the number are passed as parameters because a coroutine copies those into its
    // own frame. Captures would live in the temporary lambda, which is gone by the time the answer
    // arrives.
    [](QPointer<CheckoutPage> self, int generation) -> QCoro::Task<> {
        // What follows uses self without a check, so it depends on whileAlive() not resuming here
        // once the page has been destroyed.
        const Result<QList<AllCountry>> list = co_await async::whileAlive(self, cart_api::getCountries());
        if (self->m_countries.generation != generation)
            co_return;
        Picker &countries = self->m_countries;
        countries.loading = false;
        // Unlike a failed state or city request, this leaves the picker's entries and selection as
        // they were. If none had loaded, no country is selected and order() will refuse a new
        // address.
        if (!list) {
            showLoadError(list);
            self->renderPickers();
            co_return;
        }
        countries.entries = *list;
        countries.selected = list->isEmpty() ? placeholderEntry() : list->first();
        self->renderPickers();
        self->loadStates(countries.selected->id);
    }(this, generation);
}

// Loads the states of a country and, on success, goes on to the cities of the first one. A country
// without an id is requested as 0.
void CheckoutPage::loadStates(std::optional<int> countryId)
{
    const int generation = ++m_states.generation;
    // City requests still under way belong to the previous country. Raising their number makes
    // those answers void, even though the new city request starts only after the states are in.
    ++m_cities.generation;
    m_states.loading = true;
    renderPickers();
    [](QPointer<CheckoutPage> self, int generation, int countryId) -> QCoro::Task<> {
        // The error is the starting value, so without a sign-in it simply stays and the failure
        // branch below runs with no request made.
        Result<QList<AllCountry>> list = notSignedIn();
        if (api::signedIn())
            list = co_await async::whileAlive(self, cart_api::getStates(countryId));
        if (self->m_states.generation != generation)
            co_return;
        Picker &states = self->m_states;
        states.loading = false;
        if (!list) {
            // Nothing to choose from: no city list is asked for.
            showLoadError(list);
            // Dropping the entries hides both blocks in renderPickers(), and dropping the
            // selections makes order() send 0 for state and city.
            states.entries.reset();
            states.selected.reset();
            Picker &cities = self->m_cities;
            ++cities.generation;
            cities.entries.reset();
            cities.selected.reset();
            cities.loading = false;
            self->renderPickers();
            co_return;
        }
        states.entries = *list;
        states.selected = list->isEmpty() ? placeholderEntry() : list->first();
        self->renderPickers();
        self->loadCities(states.selected->id);
    }(this, generation, countryId.value_or(0));
}

// Last link of the chain. The old entries are left alone until the answer arrives, so the city box
// can stay visible meanwhile; a failure then clears them along with the selection.
void CheckoutPage::loadCities(std::optional<int> stateId)
{
    const int generation = ++m_cities.generation;
    m_cities.loading = true;
    renderPickers();
    [](QPointer<CheckoutPage> self, int generation, int stateId) -> QCoro::Task<> {
        Result<QList<AllCountry>> list = notSignedIn();
        if (api::signedIn())
            list = co_await async::whileAlive(self, cart_api::getCities(stateId));
        if (self->m_cities.generation != generation)
            co_return;
        Picker &cities = self->m_cities;
        cities.loading = false;
        if (!list) {
            showLoadError(list);
            cities.entries.reset();
            cities.selected.reset();
        } else {
            cities.entries = *list;
            cities.selected = list->isEmpty() ? placeholderEntry() : list->first();
        }
        self->renderPickers();
    }(this, generation, stateId.value_or(0));
}

void CheckoutPage::selectCountry(int index)
{
    // The index comes from the box and is checked against the entries, which may be absent if no
    // list has loaded.
    if (!m_countries.entries || index < 0 || index >= m_countries.entries->size())
        return;
    m_countries.selected = m_countries.entries->at(index);
    // No render is needed here, as loadStates() draws the pickers before it sends its request.
    loadStates(m_countries.selected->id);
}

void CheckoutPage::selectState(int index)
{
    if (!m_states.entries || index < 0 || index >= m_states.entries->size())
        return;
    m_states.selected = m_states.entries->at(index);
    loadCities(m_states.selected->id);
}

void CheckoutPage::selectCity(int index)
{
    if (!m_cities.entries || index < 0 || index >= m_cities.entries->size())
        return;
    m_cities.selected = m_cities.entries->at(index);
    // Nothing depends on the city, so the choice is only redrawn and no request follows.
    renderPickers();
}

// Draws all three pickers from their state and can be called at any time after the form is built.
// The parts depend on each other downwards: while states load, or after they failed, the city
// spinner and block are hidden too, whatever the city picker holds.
void CheckoutPage::renderPickers()
{
    m_countrySpinner->setVisible(m_countries.loading);
    m_countryBox->parentWidget()->setVisible(!m_countries.loading);
    fill(m_countryBox, m_countries, false);

    const bool statesShown = !m_states.loading && m_states.entries.has_value();
    m_stateSpinner->setVisible(m_states.loading);
    m_stateBlock->setVisible(statesShown);
    fill(m_stateBox, m_states, true);

    // The previous cities stay until the new list is in.
    const bool citiesWaiting = m_cities.loading && !m_cities.entries;
    m_citySpinner->setVisible(statesShown && citiesWaiting);
    m_cityBlock->setVisible(statesShown && !citiesWaiting);
    fill(m_cityBox, m_cities, true);
}

// ---- the order ----------------------------------------------------------------------------------------

void CheckoutPage::order()
{
    // With the saved cards in view the form is hidden, so its fields are neither checked nor
    // marked.
    if (!showsNewAddress()) {
        m_payment->makeOrderOld();
        return;
    }
    const PaymentController &p = *m_payment;
    // The names must match those given in buildForm(). A name that is not found yields null, which
    // markFault() below would dereference.
    const auto field = [this](const QString &name) -> QWidget * { return findChild<QLineEdit *>(name); };
    // The backend needs a country, so an order without one is not sent.
    const bool noCountry = !m_countries.selected || m_countries.selected->id.value_or(0) == 0;
    // In the order the form shows them.
    const std::pair<QWidget *, bool> checks[] = {
        {field(u"firstNameField"_s), p.firstNameController().isEmpty()},
        {field(u"lastNameField"_s), p.lastNameController().isEmpty()},
        {m_countryBox, noCountry},
        {field(u"addressField"_s), p.addressController().isEmpty()},
        {field(u"emailField"_s), p.emailController().isEmpty()},
        {field(u"phoneField"_s), p.phoneController().isEmpty()}};
    QWidget *firstFault = nullptr;
    // The loop doesn't stop at the first problem: every input is marked or cleared, and only the
    // first faulty one is remembered for the focus. With last name and phone empty, both turn red
    // and the cursor goes to the last name.
    for (const auto &[input, fault] : checks) {
        markFault(input, fault);
        if (fault && !firstFault)
            firstFault = input;
    }
    if (firstFault) {
        // The student is taken to what needs correcting, wherever the form is scrolled.
        firstFault->setFocus(Qt::OtherFocusReason);
        // The form doesn't hold a pointer to its scroll area, so the parents are climbed until one
        // is found.
        for (QWidget *outer = firstFault->parentWidget(); outer; outer = outer->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(outer)) {
                scroll->ensureWidgetVisible(firstFault);
                break;
            }
        }
        bottom_notice::show(tr_(u"Error"_s), tr_(u"Please fill-up all the fields"_s), bottom_notice::red);
        return;
    }
    // State and city are optional here: without a selection, or with one that has no id, 0 is
    // sent. The country can't be 0 at this point, as the check above has already refused that.
    const auto idOf = [](const Picker &picker) { return picker.selected ? picker.selected->id.value_or(0) : 0; };
    // The ids live in the pickers until now and are handed over only once the checks pass, so a
    // refused order leaves the controller's ids unchanged. They must be set before makeOrderNew()
    // is called; the text fields are already there through their bindings.
    m_payment->countryId.set(idOf(m_countries));
    m_payment->stateId.set(idOf(m_states));
    m_payment->cityId.set(idOf(m_cities));
    m_payment->makeOrderNew();
}

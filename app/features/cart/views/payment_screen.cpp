/*
 * Shows the amount to pay and one tile per payment method that has a flow, then runs the flow of
 * the chosen method. The data lives in the observable fields the model points to: the screen
 * redraws when they change and writes a choice back to them. A click goes through chooseTile to
 * selectedMethod, and followSelection brings the marked tile and the button's label in line with
 * that field. The button calls dispatch, which checks the method and the amount, gathers a
 * PaymentOrder and awaits the flow. m_tileWidgets and m_rendered share one index per method, so
 * they must be rebuilt together.
 */
#include "features/cart/views/payment_screen.h"

#include "config/themes.h"
#include "core/async/while_alive.h"
#include "core/i18n/translations.h"
#include "core/notices/notice.h"
#include "core/obtain_controller.h"
#include "features/cart/controllers/payment_controller.h"
#include "features/cart/payments/payment_page_kit.h"
#include "session/cart_controller.h"
#include "session/dashboard_controller.h"
#include "ui/kit/reading_direction.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/custom_text.h"
#include "ui/network_image.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A method tile: the whole box chooses the method.
class MethodTile : public QFrame {
public:
    // The choose callback has two sources, the radio and a release elsewhere on the tile. The
    // radio consumes the clicks it handles, so one click calls it once.
    MethodTile(const PaymentListModel &method, std::function<void()> choose, QWidget *parent = nullptr)
        : QFrame(parent)
        , m_choose(std::move(choose))
    {
        setObjectName(u"paymentMethodTile"_s);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the frame when the pointer enters or leaves, which the :hover rule in
        // setMarked relies on.
        setAttribute(Qt::WA_Hover);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        m_radio = new QRadioButton;
        m_radio->setObjectName(u"paymentMethodRadio"_s);
        // Each radio sits alone in its tile, so Qt's grouping of sibling radios could not link
        // them; renderMarks does that instead. Clicking a radio that is already on switches it off
        // for a moment, and the choice it triggers ends in renderMarks, which switches it on
        // again.
        m_radio->setAutoExclusive(false);
        m_radio->setAccessibleName(method.method.value_or(QString()));
        QObject::connect(m_radio, &QRadioButton::clicked, this, [this] { m_choose(); });
        row->addWidget(m_radio);
        auto *name = new QLabel(method.method.value_or(QString()));
        name->setTextFormat(Qt::PlainText);
        name->setObjectName(u"paymentMethodName"_s);
        alignStart(name);
        row->addWidget(name, 1);
        auto *logo = new NetworkImageWidget;
        logo->setFixedSize(70, 35);
        logo->setFit(NetworkImageWidget::Fit::Contain);
        logo->setShowSpinner(true);
        logo->setFallbackAsset(u"images/fcimg.png"_s);
        logo->setUrl(method.logo.value_or(QString()));
        row->addWidget(logo);
    }

    // An unmarked tile gets a border in its own background colour rather than none, so the content
    // does not shift by a pixel when the mark moves. The style names the frame's object name to
    // keep it off the radio and the label.
    void setMarked(bool marked)
    {
        m_radio->setChecked(marked);
        const Theme &theme = Themes::current();
        QColor border = theme.canvasColor;
        if (marked) {
            border = theme.colorOf(theme.titleMedium);
            if (!border.isValid())
                border = Qt::white;
        }
        // The Part's 0.2 border is too thin to see on a desktop screen; one pixel keeps its look.
        setStyleSheet(u"QFrame#paymentMethodTile { background: %1; border: 1px solid %2; border-radius: 4px; }"
                      "QFrame#paymentMethodTile:hover { background: %3; }"_s.arg(
                          theme.canvasColor.name(QColor::HexArgb), border.name(QColor::HexArgb),
                          theme.canvasColor.darker(106).name(QColor::HexArgb)));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Dragging off the tile before letting go cancels the choice, as with a normal button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_choose();
        // Runs after the choice, so the tile must survive m_choose. It does because chooseTile
        // writes back an equal list, for which renderList keeps the existing tiles.
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_choose;
    QRadioButton *m_radio = nullptr;
};

} // namespace

// The model carries raw pointers into the controller's fields, so the controller has to outlive
// the screen. The two reporting actions can be called late, from a flow, and therefore check a
// QPointer first.
PaymentScreenModel PaymentScreen::modelOfPaymentController()
{
    auto *payment = obtainController<PaymentController>();
    PaymentScreenModel model;
    model.amount = &payment->amount;
    model.addressTrackingId = &payment->addressTrackingId;
    model.email = &payment->email;
    model.firstName = &payment->firstName;
    model.lastName = &payment->lastName;
    model.paymentList = &payment->paymentList;
    model.paymentListLoading = &payment->paymentListLoading;
    model.selectedMethod = &payment->selectedMethod;
    QPointer<PaymentController> controller(payment);
    // Looked up at each call, not when the screen opens, so an order gets the cart's tracking id
    // as it is at that moment.
    model.cartTracking = [] { return obtainController<CartController>()->tracking.value(); };
    model.userId = [] {
        // Without a profile id the text is the word "null", not an empty string; an id of 7 gives
        // "7".
        const std::optional<int> id = obtainController<DashboardController>()->profileData.id;
        return id ? QString::number(*id) : u"null"_s;
    };
    model.makePayment = [controller](QString method, Json response) -> QCoro::Task<> {
        if (controller)
            controller->makePayment(method, response);
        co_return;
    };
    model.getCadList = [controller](QString result) -> QCoro::Task<> {
        if (controller)
            co_await controller->getCadList(result);
    };
    return model;
}

PaymentScreen::PaymentScreen(QWidget *parent)
    : PaymentScreen(modelOfPaymentController(), paymentMethods(), parent)
{}

// Returns the label's text, so it includes the invisible direction mark and the currency sign; it
// is not a string to parse as a number.
QString PaymentScreen::amountText() const
{
    return m_amount->text();
}

QString PaymentScreen::trackingText() const
{
    return paymentController.addressTrackingId->value();
}

// The model must supply amount, paymentList, paymentListLoading and selectedMethod, because the
// first rendering already reads them. The other fields may stay null as far as orderOf is
// concerned.
PaymentScreen::PaymentScreen(PaymentScreenModel model, QList<PaymentMethod> methods, QWidget *parent)
    : QWidget(parent)
    , paymentController(std::move(model))
    , methods(std::move(methods))
{
    setObjectName(u"paymentScreen"_s);
    setAutoFillBackground(true);
    // Has to come first: the render methods and the observers below use the labels, the stack and
    // the button it creates.
    build();
    observe(this, {paymentController.amount}, [this] { renderAmount(); });
    observe(this, {paymentController.paymentList, paymentController.paymentListLoading}, [this] { renderList(); });
    // The marked tile, the button's label and the method dispatched are always the same one.
    observe(this, {paymentController.selectedMethod}, [this] { followSelection(); });
    observe(this, {&Themes::mode()}, [this] { renderMarks(); });
    renderAmount();
    renderList();
    // While the list is loading, renderList returns before it reaches the label, so the button
    // gets its first text here.
    updateButtonLabel();
}

void PaymentScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBarWidget(AppBarOptions{.showBack = true}));

    auto *content = new QWidget;
    // The content mirrors under Arabic; the top bar keeps its order, as on the cart and checkout.
    followReadingDirection(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(14);
    m_title = CustomText::Texth1(i18n::translated(u"Select Payment Method"_s));
    alignStart(m_title);
    column->addWidget(m_title);

    auto *amountBox = new QFrame;
    amountBox->setObjectName(u"amountBox"_s);
    auto *amountRow = new QHBoxLayout(amountBox);
    amountRow->setContentsMargins(20, 15, 20, 15);
    m_amountCaption = new QLabel(i18n::translated(u"Amount to checkout"_s));
    m_amountCaption->setTextFormat(Qt::PlainText);
    alignStart(m_amountCaption);
    m_amount = new QLabel;
    m_amount->setObjectName(u"checkoutAmount"_s);
    m_amount->setTextFormat(Qt::PlainText);
    amountRow->addWidget(m_amountCaption, 1);
    amountRow->addWidget(m_amount);
    const auto restyleAmount = [amountBox, this] {
        const Theme &theme = Themes::current();
        amountBox->setStyleSheet(u"QFrame#amountBox { background: %1; border-radius: 4px; }"_s.arg(
            theme.canvasColor.name(QColor::HexArgb)));
        m_amount->setStyleSheet(u"color: %1; font-weight: bold;"_s.arg(theme.primaryColor.name()));
    };
    restyleAmount();
    observe(amountBox, {&Themes::mode()}, restyleAmount);
    column->addWidget(amountBox);

    // The order of the pages matters: renderList and followSelection take index 0 as the spinner
    // and index 1 as the tiles.
    m_listArea = new QStackedWidget;
    auto *spinnerBox = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(new ProgressSpinner(36), 0, Qt::AlignCenter);
    m_listArea->addWidget(spinnerBox);
    m_tiles = new QWidget;
    m_tilesLayout = new QVBoxLayout(m_tiles);
    m_tilesLayout->setContentsMargins(0, 0, 0, 0);
    m_tilesLayout->setSpacing(10);
    // This stretch stays the last item of the layout and keeps the tiles at the top; renderList
    // inserts in front of it.
    m_tilesLayout->addStretch();
    m_listArea->addWidget(m_tiles);
    column->addWidget(m_listArea);
    column->addStretch();

    // Only the content scrolls. The button is added to the outer layout below, so it stays in view
    // however many methods there are.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    m_button = payment_kit::primaryButton(QString());
    m_button->setObjectName(u"paymentContinueButton"_s);
    m_button->setDefault(true);
    connect(m_button, &QPushButton::clicked, this, [this] { dispatch(); });
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(20, 8, 20, 12);
    bottom->addWidget(m_button);
    layout->addLayout(bottom);
}

void PaymentScreen::renderAmount()
{
    // A direction mark keeps the currency sign after the number in the reading direction.
    m_amount->setText((i18n::mirrored() ? u"\u200F"_s : u"\u200E"_s) + paymentController.amount->value() + u" دج"_s);
}

// Loading only switches to the spinner and leaves the old tiles in place behind it. The next
// loaded list then finds page 0 showing, fails the sameness test and is built afresh, even if its
// methods are unchanged.
void PaymentScreen::renderList()
{
    if (paymentController.paymentListLoading->value()) {
        m_listArea->setCurrentIndex(0);
        return;
    }
    const QList<PaymentListModel> &methods = (*paymentController.paymentList)();
    // A choice writes the same list back; the tiles stay, only the marks move.
    const bool same = m_listArea->currentIndex() == 1 && methods.size() == m_rendered.size() &&
                      std::equal(methods.begin(), methods.end(), m_rendered.begin(),
                                 [](const PaymentListModel &a, const PaymentListModel &b) {
                                     return a.method == b.method && a.logo == b.logo;
                                 });
    if (same) {
        renderMarks();
        return;
    }
    m_rendered = methods;
    for (QWidget *tile : std::as_const(m_tileWidgets))
        delete tile;
    m_tileWidgets.clear();
    for (int i = 0; i < methods.size(); ++i) {
        // A method without a flow (FlutterWave) could only fail: it gets no tile.
        if (!findMethod(this->methods, methods.at(i).method.value_or(QString()))) {
            // A hidden plain widget holds the place of the skipped method, so index i still means
            // the same method in the list, in m_rendered and in m_tileWidgets.
            m_tileWidgets.append(new QWidget(m_tiles));
            m_tileWidgets.last()->hide();
            continue;
        }
        auto *tile = new MethodTile(methods.at(i), [this, i] { chooseTile(i); }, m_tiles);
        // Inserts before the closing stretch: with two tiles in place the count is 3, and the
        // third tile goes in at 2.
        m_tilesLayout->insertWidget(m_tilesLayout->count() - 1, tile);
        m_tileWidgets.append(tile);
    }
    // The page must change before the call below, since followSelection decides nothing unless the
    // tiles are showing.
    m_listArea->setCurrentIndex(1);
    followSelection();
}

// The cast tells a real tile from the plain widget that stands in for a method without a flow.
// Indexes out of range answer false, so callers may pass a stale m_selectedIndex.
bool PaymentScreen::hasTile(int index) const
{
    return index >= 0 && index < m_tileWidgets.size() && dynamic_cast<MethodTile *>(m_tileWidgets.at(index));
}

// Suppose the list is A, B, C, where A has no flow. With C selected, index 2 is marked. With A or
// an unknown name selected, the first search finds nothing, the second stops at B, and
// selectedMethod is set to B.
void PaymentScreen::followSelection()
{
    // Only a loaded list decides; while it loads the screen shows no tiles to agree with.
    if (paymentController.paymentListLoading->value() || m_listArea->currentIndex() != 1) {
        updateButtonLabel();
        return;
    }
    const QString selected = paymentController.selectedMethod->value();
    const auto methodAt = [this](int i) { return m_rendered.at(i).method.value_or(QString()); };
    // An index that already fits is kept without a search, so if two methods share a name, the
    // tile the user clicked stays marked and not the first of them.
    if (!hasTile(m_selectedIndex) || methodAt(m_selectedIndex) != selected) {
        // The selection's own tile, else the first method that has one (FlutterWave has none).
        int index = -1;
        for (int i = 0; i < m_rendered.size() && index < 0; ++i) {
            if (hasTile(i) && methodAt(i) == selected)
                index = i;
        }
        for (int i = 0; i < m_rendered.size() && index < 0; ++i) {
            if (hasTile(i))
                index = i;
        }
        // Stored before selectedMethod is set below, so the repeated run finds index and name in
        // agreement and goes straight to the rendering. With no tile, 0 is only a valid resting
        // value: hasTile(0) is false and nothing gets marked.
        m_selectedIndex = qMax(index, 0);
        // With no tile at all there is nothing to agree with: the selection stays as it is.
        const QString method = index < 0 ? selected : methodAt(index);
        if (method != selected) {
            // Observed: this runs again with the selection settled.
            paymentController.selectedMethod->set(method);
            return;
        }
    }
    renderMarks();
    updateButtonLabel();
}

void PaymentScreen::renderMarks()
{
    for (int i = 0; i < m_tileWidgets.size(); ++i) {
        if (auto *tile = dynamic_cast<MethodTile *>(m_tileWidgets.at(i)))
            tile->setMarked(i == m_selectedIndex);
    }
}

void PaymentScreen::chooseTile(int index)
{
    // A copy, not a reference, because the list is about to be written back to the field it came
    // from.
    const QList<PaymentListModel> methods = (*paymentController.paymentList)();
    if (index < 0 || index >= methods.size())
        return;
    // Set before the two writes below, whose observers use it: renderMarks to place the mark,
    // followSelection to see that the index already fits.
    m_selectedIndex = index;
    // The list's observers hear of the choice, as the rebuild writes the model back.
    paymentController.paymentList->set(methods);
    paymentController.selectedMethod->set(methods.at(index).method.value_or(QString()));
    // Called directly too, so marks and label are right whether or not the write notified anyone,
    // as when the current method is chosen again.
    followSelection();
}

void PaymentScreen::updateButtonLabel()
{
    m_button->setText(i18n::translated(u"Continue"_s) + u' ' + paymentController.selectedMethod->value() + u' ' +
                      i18n::translated(u"Payment"_s));
}

void PaymentScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        updateButtonLabel();
}

void PaymentScreen::showProcessing(const QString &title)
{
    Notice notice;
    notice.title = title;
    notice.message = i18n::translated(u"Please wait"_s) + u"..."_s;
    notice.position = Notice::Position::Bottom;
    notice.background = Themes::current().primaryColor;
    notice.textColor = Qt::white;
    notice.duration = std::chrono::seconds(5);
    notices::show(notice);
}

// The flag is what dispatch tests, since dispatch is public and can be called without the button;
// disabling the button shows the state to the user.
void PaymentScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_button->setEnabled(!busy);
}

// Takes a snapshot of the fields when the payment starts. Null fields become empty text and a
// missing userId becomes "null", so a model with only some of its parts still yields an order.
PaymentOrder PaymentScreen::orderOf(payments::Money amount) const
{
    const auto text = [](Rx<QString> *field) { return field ? field->value() : QString(); };
    PaymentOrder order;
    order.amount = amount;
    order.tracking = text(paymentController.addressTrackingId);
    order.email = text(paymentController.email);
    order.firstName = text(paymentController.firstName);
    order.lastName = text(paymentController.lastName);
    order.cartTracking = paymentController.cartTracking ? paymentController.cartTracking() : QString();
    order.userId = paymentController.userId ? paymentController.userId() : u"null"_s;
    order.makePayment = paymentController.makePayment;
    order.getCadList = paymentController.getCadList;
    return order;
}

// All checks come before the processing notice and the busy state, so a refused attempt leaves the
// button enabled. The method is looked up by name again, because the selection may name one
// without a flow when no tile exists.
QCoro::Task<> PaymentScreen::dispatch()
{
    if (m_busy)
        co_return;
    const PaymentMethod *method = findMethod(methods, paymentController.selectedMethod->value());
    if (!method) {
        Notice notice;
        notice.title = i18n::translated(u"Select a payment method"_s);
        notice.message = i18n::translated(u"Error"_s);
        notice.position = Notice::Position::Bottom;
        notice.background = Themes::current().primaryColor;
        notice.duration = std::chrono::seconds(5);
        notices::show(notice);
        co_return;
    }
    // Read once here; every flow pays this value.
    const std::optional<payments::Money> amount = payments::Money::parse(paymentController.amount->value());
    if (!amount) {
        payment_kit::showPaymentFailed(i18n::translated(u"Error"_s),
                                       i18n::translated(u"The amount to pay is not a number."_s));
        co_return;
    }
    if (!method->notice.isEmpty())
        showProcessing(method->translateNotice ? i18n::translated(method->notice) : method->notice);
    // There is no co_await between the m_busy test and this line, so a second call cannot slip in
    // between them.
    setBusy(true);
    // The line after the wait touches the button, so the wait is tied to this screen's lifetime.
    co_await async::whileAlive(this, method->flow(this, orderOf(*amount)));
    setBusy(false);
}

#include "features/cart/views/payment_screen.h"

#include "core/async/while_alive.h"
#include "config/styles.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "core/json/reader.h"
#include "core/notices/bottom_notice.h"
#include "core/notices/notice.h"
#include "features/cart/payments/in_app/paystack_checkout.h"
#include "features/cart/payments/in_app/paytm_transaction.h"
#include "features/cart/payments/in_app/razorpay_checkout.h"
#include "config/app_config.h"
#include "core/obtain_controller.h"
#include "features/cart/controllers/payment_controller.h"
#include "session/cart_controller.h"
#include "session/dashboard_controller.h"
#include "services/remote_services.h"
#include <QDateTime>
#include "features/cart/payments/payment_page_kit.h"
#include "services/payments/payment_amounts.h"
#include "services/payments/razorpay_api.h"
#include "features/cart/providers/instamojo/insta_mojo_payment.h"
#include "features/cart/providers/midtrans/mid_trans_payment_page.h"
#include "features/cart/providers/paypal/paypal_payment.h"
#include "features/cart/providers/sslcommerz/ssl_commerz.h"
#include "features/cart/providers/stripe/stripe_payment_screen.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/custom_text.h"
#include "ui/navigator.h"
#include "ui/network_image.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPaymentScreen, "velmora.payments.screen", QtInfoMsg)

namespace {

// A method tile: the whole box chooses the method.
class MethodTile : public QFrame {
public:
    MethodTile(const PaymentListModel &method, std::function<void()> choose, QWidget *parent = nullptr)
        : QFrame(parent)
        , m_choose(std::move(choose))
    {
        setObjectName(u"paymentMethodTile"_s);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        m_radio = new QRadioButton;
        m_radio->setObjectName(u"paymentMethodRadio"_s);
        m_radio->setAutoExclusive(false);
        m_radio->setAccessibleName(method.method.value_or(QString()));
        QObject::connect(m_radio, &QRadioButton::clicked, this, [this] { m_choose(); });
        row->addWidget(m_radio);
        auto *name = new QLabel(method.method.value_or(QString()));
        name->setTextFormat(Qt::PlainText);
        name->setObjectName(u"paymentMethodName"_s);
        row->addWidget(name, 1);
        auto *logo = new NetworkImageWidget;
        logo->setFixedSize(70, 35);
        logo->setFit(NetworkImageWidget::Fit::Contain);
        logo->setShowSpinner(true);
        logo->setFallbackAsset(u"images/fcimg.png"_s);
        logo->setUrl(method.logo.value_or(QString()));
        row->addWidget(logo);
    }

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
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_choose();
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_choose;
    QRadioButton *m_radio = nullptr;
};

// Parameters, unlike a lambda's captures, live in the coroutine's own frame.
QCoro::Task<> sendReport(std::function<QCoro::Task<>(QString, Json)> makePayment, QString method, Json response)
{
    if (makePayment)
        co_await makePayment(std::move(method), std::move(response));
}

// The result maps of the reports, in the order the backend reads them.
Json walletMap(const QString &amount, const QString &tracking)
{
    return Json{{"amount", amount.toStdString()}, {"tracking", tracking.toStdString()}};
}

Json paypalMap(const QString &amount, const QString &tracking, const QString &paymentId)
{
    return Json{{"amount", amount.toStdString()},
                {"tracking", tracking.toStdString()},
                {"transection_id", paymentId.toStdString()}};
}

Json pageMap(const QString &amount, const std::string &method, const QString &transactionId)
{
    return Json{{"amount", amount.toStdString()},
                {"payment_method", method},
                {"transaction_id", transactionId.toStdString()}};
}

QString jsonText(const Json &object, const char *key)
{
    return object.is_object() && object.contains(key) && object[key].is_string()
               ? QString::fromStdString(object[key].get<std::string>())
               : QString();
}

Json razorpayOptions(const QString &key, qint64 amountMinor, const QString &orderId)
{
    return Json{{"key", key.toStdString()},
                {"amount", amountMinor},
                {"name", "Marvessa "},
                {"description", orderId.toStdString()},
                {"order_id", orderId.toStdString()}};
}

Json razorpayMap(const QString &amount, const QString &tracking, const Json &success)
{
    return Json{{"amount", amount.toStdString()},
                {"tracking", tracking.toStdString()},
                {"razorpay_payment_id", jsonText(success, "razorpay_payment_id").toStdString()},
                {"razorpay_order_id", jsonText(success, "razorpay_order_id").toStdString()},
                {"razorpay_signature", jsonText(success, "razorpay_signature").toStdString()}};
}

Json paystackMap(const QString &amount, const QString &reference)
{
    return Json{{"amount", amount.toStdString()}, {"payment_method", "PayStack"}, {"transaction_id", reference.toStdString()}};
}

} // namespace

PaymentFlows PaymentFlows::standard()
{
    PaymentFlows flows;
    flows.stripe = [](std::function<void(std::optional<QString>)> onSuccess, QVariantMap data) -> QWidget * {
        return new StripePaymentScreen(std::move(onSuccess), std::move(data));
    };
    flows.sslcommerz = [](std::optional<QString> tracking, std::function<void(QString)> onResult) -> QWidget * {
        auto *page = new SslCommerz(std::move(tracking));
        QObject::connect(page, &SslCommerz::finished, page, [onResult](const QString &result) {
            if (onResult)
                onResult(result);
        });
        return page;
    };
    flows.paypal = [](std::function<void(QString)> onFinish, QVariantMap data) -> QWidget * {
        return new PaypalPayment(std::move(onFinish), data.value(u"amount"_s).toString());
    };
    flows.midtrans = [](QVariantMap data) -> QWidget * {
        QList<MidTransPaymentPage::Item> items;
        for (const CartList &entry : obtainController<CartController>()->cartList())
            items.append({entry.course ? entry.course->title.value_or(QString()) : QString(), entry.price,
                          entry.tracking.value_or(QString())});
        auto *payment = obtainController<PaymentController>();
        const MidTransPaymentPage::Buyer buyer{payment->firstName.value(), payment->lastName.value(),
                                               payment->email.value(),     payment->phone.value(),
                                               payment->address1.value(),  payment->city.value()};
        return new MidTransPaymentPage(std::move(data), std::move(items), buyer,
                                       PaymentScreen::modelOfPaymentController().makePayment);
    };
    flows.instamojo = [](std::function<void(std::optional<QString>)> onSuccess, QVariantMap data) -> QWidget * {
        const QString buyer = data.take(u"buyer_name"_s).toString();
        const QString email = data.take(u"email"_s).toString();
        return new InstaMojoPayment(std::move(onSuccess), std::move(data), buyer, email);
    };
    return flows;
}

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
    model.cartTracking = [] { return obtainController<CartController>()->tracking.value(); };
    model.userId = [] {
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
    : PaymentScreen(modelOfPaymentController(), PaymentFlows::standard(), parent)
{}

QString PaymentScreen::amountText() const
{
    return m_amount->text();
}

QString PaymentScreen::trackingText() const
{
    return paymentController.addressTrackingId->value();
}

PaymentScreen::PaymentScreen(PaymentScreenModel model, PaymentFlows flows, QWidget *parent)
    : QWidget(parent)
    , paymentController(std::move(model))
    , flows(std::move(flows))
{
    setObjectName(u"paymentScreen"_s);
    setAutoFillBackground(true);
    razorpayCheckout = new RazorpayCheckout(this);
    razorpayCheckout->on(RazorpayCheckout::EVENT_PAYMENT_SUCCESS, [this](const Json &r) { _handlePaymentSuccess(r); });
    razorpayCheckout->on(RazorpayCheckout::EVENT_PAYMENT_ERROR, [this](const Json &r) { _handlePaymentError(r); });
    razorpayCheckout->on(RazorpayCheckout::EVENT_EXTERNAL_WALLET, [this](const Json &r) { _handleExternalWallet(r); });
    paystackCheckout = new PaystackCheckout(this);
    paystackCheckout->initialize(app_config::setting(u"paystack_public_key"));
    build();
    observe(this, {paymentController.amount}, [this] { renderAmount(); });
    observe(this, {paymentController.paymentList, paymentController.paymentListLoading}, [this] { renderList(); });
    // The marked tile, the button's label and the method dispatched are always the same one.
    observe(this, {paymentController.selectedMethod}, [this] { followSelection(); });
    observe(this, {&Themes::mode()}, [this] { renderMarks(); });
    renderAmount();
    renderList();
    updateButtonLabel();
}

PaymentScreen::~PaymentScreen()
{
    // Events that arrive after the screen closed are dropped.
    razorpayCheckout->clear();
}

void PaymentScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBarWidget(AppBarOptions{.showBack = true}));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(14);
    m_title = CustomText::Texth1(i18n::translated(u"Select Payment Method"_s));
    column->addWidget(m_title);

    auto *amountBox = new QFrame;
    amountBox->setObjectName(u"amountBox"_s);
    auto *amountRow = new QHBoxLayout(amountBox);
    amountRow->setContentsMargins(20, 15, 20, 15);
    m_amountCaption = new QLabel(i18n::translated(u"Amount to checkout"_s));
    m_amountCaption->setTextFormat(Qt::PlainText);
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

    m_listArea = new QStackedWidget;
    auto *spinnerBox = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(new ProgressSpinner(36), 0, Qt::AlignCenter);
    m_listArea->addWidget(spinnerBox);
    m_tiles = new QWidget;
    m_tilesLayout = new QVBoxLayout(m_tiles);
    m_tilesLayout->setContentsMargins(0, 0, 0, 0);
    m_tilesLayout->setSpacing(10);
    m_tilesLayout->addStretch();
    m_listArea->addWidget(m_tiles);
    column->addWidget(m_listArea);
    column->addStretch();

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
        // No flow exists for FlutterWave: offering it could only fail.
        if (methods.at(i).method == u"FlutterWave"_s) {
            m_tileWidgets.append(new QWidget(m_tiles));
            m_tileWidgets.last()->hide();
            continue;
        }
        auto *tile = new MethodTile(methods.at(i), [this, i] { chooseTile(i); }, m_tiles);
        m_tilesLayout->insertWidget(m_tilesLayout->count() - 1, tile);
        m_tileWidgets.append(tile);
    }
    m_listArea->setCurrentIndex(1);
    followSelection();
}

bool PaymentScreen::hasTile(int index) const
{
    return index >= 0 && index < m_tileWidgets.size() && dynamic_cast<MethodTile *>(m_tileWidgets.at(index));
}

void PaymentScreen::followSelection()
{
    // Only a loaded list decides; while it loads the screen shows no tiles to agree with.
    if (paymentController.paymentListLoading->value() || m_listArea->currentIndex() != 1) {
        updateButtonLabel();
        return;
    }
    const QString selected = paymentController.selectedMethod->value();
    const auto methodAt = [this](int i) { return m_rendered.at(i).method.value_or(QString()); };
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
    const QList<PaymentListModel> methods = (*paymentController.paymentList)();
    if (index < 0 || index >= methods.size())
        return;
    m_selectedIndex = index;
    // The list's observers hear of the choice, as the rebuild writes the model back.
    paymentController.paymentList->set(methods);
    paymentController.selectedMethod->set(methods.at(index).method.value_or(QString()));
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

void PaymentScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_button->setEnabled(!busy);
}

void PaymentScreen::pushPage(QWidget *page)
{
    if (!page)
        return;
    Navigator *navigator = Navigator::instance();
    if (!navigator) {
        delete page;
        return;
    }
    setBusy(true);
    QPointer<PaymentScreen> self(this);
    connect(page, &QObject::destroyed, this, [self] {
        if (self)
            self->setBusy(false);
    });
    navigator->push(page);
}

QVariantMap PaymentScreen::amountData() const
{
    return QVariantMap{{u"amount"_s, paymentController.amount->value()}};
}

QCoro::Task<> PaymentScreen::dispatch()
{
    if (m_busy)
        co_return;
    const QString method = paymentController.selectedMethod->value();
    const QString amount = paymentController.amount->value();
    const QString tracking = paymentController.addressTrackingId->value();
    const auto makePayment = paymentController.makePayment;
    QPointer<PaymentScreen> self(this);
    // Reports outlive the screen: a page may succeed after the student left this screen.
    const auto report = [makePayment](QString name, Json response) {
        return sendReport(makePayment, std::move(name), std::move(response));
    };

    if (method == u"Wallet") {
        showProcessing(i18n::translated(u"Processing Wallet Payment"_s));
        setBusy(true);
        co_await report(u"Wallet"_s, walletMap(amount, tracking));
        if (self)
            setBusy(false);
    } else if (method == u"RazorPay") {
        showProcessing(i18n::translated(u"Processing RazorPay Payment"_s));
        setBusy(true);
        if (flows.razorpay)
            co_await flows.razorpay();
        else
            co_await openCheckout();
        if (self)
            setBusy(false);
    } else if (method == u"Midtrans") {
        if (flows.midtrans)
            pushPage(flows.midtrans(QVariantMap{{u"amount"_s, amount}, {u"tracking"_s, tracking}}));
        else
            payment_kit::showNotConfigured(method);
    } else if (method == u"PayPal") {
        showProcessing(i18n::translated(u"Processing Paypal Payment"_s));
        if (flows.paypal) {
            pushPage(flows.paypal(
                [report, amount, tracking](QString paymentId) {
                    report(u"Paypal"_s, paypalMap(amount, tracking, paymentId));
                },
                amountData()));
        } else {
            payment_kit::showNotConfigured(method);
        }
    } else if (method == u"Sslcommerz") {
        showProcessing(u"Processing SSL Payment"_s);
        qCInfo(lcPaymentScreen).noquote() << "SSLCommerz payment for tracking id" << tracking;
        const auto getCadList = paymentController.getCadList;
        if (flows.sslcommerz) {
            pushPage(flows.sslcommerz(tracking, [getCadList](QString result) {
                if (getCadList && !result.isEmpty())
                    getCadList(result);
            }));
        }
    } else if (method == u"PayTM") {
        showProcessing(i18n::translated(u"Processing PayTM Payment"_s));
        setBusy(true);
        if (flows.paytm)
            co_await flows.paytm();
        else
            co_await payWithPaytm();
        if (self)
            setBusy(false);
    } else if (method == u"PayStack") {
        showProcessing(i18n::translated(u"Processing PayStack Payment"_s));
        setBusy(true);
        if (flows.paystack)
            co_await flows.paystack();
        else
            co_await payWithPaystack();
        if (self)
            setBusy(false);
    } else if (method == u"Instamojo") {
        showProcessing(u"Processing Instamojo Payment"_s);
        if (flows.instamojo) {
            // The page's own data is the amount; the buyer's names and e-mail come with it.
            QVariantMap data = amountData();
            const auto text = [](Rx<QString> *field) { return field ? field->value() : QString(); };
            data.insert(u"buyer_name"_s, text(paymentController.firstName) + u' ' + text(paymentController.lastName));
            data.insert(u"email"_s, text(paymentController.email));
            pushPage(flows.instamojo(
                [report, amount](std::optional<QString> result) {
                    if (result)
                        report(u"Instamojo"_s, pageMap(amount, "Instamojo", *result));
                },
                data));
        } else {
            payment_kit::showNotConfigured(method);
        }
    } else if (method == u"Stripe") {
        showProcessing(u"جاري معالجة دفع Stripe"_s);
        if (flows.stripe) {
            pushPage(flows.stripe(
                [report, amount](std::optional<QString> result) {
                    if (result)
                        report(u"Stripe"_s, pageMap(amount, "Stripe", *result));
                },
                QVariantMap{{u"amount"_s, amount}, {u"email"_s, paymentController.email->value()}}));
        }
    } else {
        Notice notice;
        notice.title = i18n::translated(u"Select a payment method"_s);
        notice.message = i18n::translated(u"Error"_s);
        notice.position = Notice::Position::Bottom;
        notice.background = Themes::current().primaryColor;
        notice.duration = std::chrono::seconds(5);
        notices::show(notice);
    }
}

bool PaymentScreen::getAmount()
{
    amount = payment_amounts::parseAmount(paymentController.amount->value());
    return amount.has_value();
}

QCoro::Task<> PaymentScreen::createOrder()
{
    // An order that could not be made must not reuse an earlier one's id.
    orderId.clear();
    QPointer<PaymentScreen> self(this);
    const qint64 minor = payment_amounts::minorUnits(amount.value_or(0));
    const Result<QString> order =
        co_await razorpay_api::createOrder(minor, paymentController.addressTrackingId->value());
    if (self && order) {
        orderId = *order;
        updateButtonLabel();
    }
}

QCoro::Task<> PaymentScreen::openCheckout()
{
    if (!getAmount())
        co_return;
    if (!razorpay_api::configured()) {
        payment_kit::showNotConfigured(u"RazorPay"_s);
        co_return;
    }
    co_await async::whileAlive(this, createOrder());
    if (orderId.isEmpty()) {
        bottom_notice::show(i18n::translated(u"Error"_s), i18n::translated(u"The payment could not be started. Please try again."_s),
                            QColor::fromRgba(0xfff95555), std::chrono::seconds(5));
        co_return;
    }
    const Json options = razorpayOptions(razorpay_api::keyId(), payment_amounts::minorUnits(*amount), orderId);
    co_await razorpayCheckout->open(options);
}

void PaymentScreen::_handlePaymentSuccess(const Json &response)
{
    const QString paymentId = jsonText(response, "razorpay_payment_id");
    qCInfo(lcPaymentScreen).noquote() << "Razorpay payment" << paymentId << "for order" << jsonText(response, "razorpay_order_id");
    Notice notice;
    notice.title = i18n::translated(u"Order Completed"_s);
    notice.message = u"Payment ID: "_s + paymentId;
    notice.position = Notice::Position::Bottom;
    notice.background = Themes::current().primaryColor;
    notice.duration = std::chrono::seconds(10);
    notices::show(notice);
    sendReport(paymentController.makePayment, u"RazorPay"_s,
               razorpayMap(paymentController.amount->value(), paymentController.addressTrackingId->value(), response));
}

void PaymentScreen::_handlePaymentError(const Json &response)
{
    const QString message = jsonText(response, "message");
    qCInfo(lcPaymentScreen).noquote() << "ERROR CODE:" << (response.is_object() ? QString::fromStdString(response.value("code", Json()).dump()) : QString())
                                      << "ERROR MESSAGE:" << message;
    // Razorpay's message is its answer as JSON; anything else is shown as it came.
    QString text = message;
    const Decoded<Json> parsed = json::parse(message);
    if (parsed && parsed->is_object() && parsed->contains("error")) {
        const QString description = jsonText((*parsed)["error"], "description");
        if (!description.isEmpty())
            text = description;
    }
    bottom_notice::show(i18n::translated(u"Error"_s), text, QColor::fromRgba(0xfff95555), std::chrono::seconds(5));
}

void PaymentScreen::_handleExternalWallet(const Json &response)
{
    const QString wallet = jsonText(response, "external_wallet");
    qCInfo(lcPaymentScreen).noquote() << "External Wallet: walletName:" << wallet;
    Notice notice;
    notice.title = i18n::translated(u"Error"_s);
    notice.message = wallet;
    notice.position = Notice::Position::Bottom;
    notice.background = Themes::current().primaryColor;
    notice.duration = std::chrono::seconds(10);
    notices::show(notice);
}

QString PaymentScreen::_getReference()
{
    return u"KVQ-"_s + u"Android"_s + u"_"_s + QString::number(QDateTime::currentMSecsSinceEpoch());
}

QCoro::Task<> PaymentScreen::payWithPaystack()
{
    const std::optional<double> value = payment_amounts::parseAmount(paymentController.amount->value());
    if (!value)
        co_return;
    if (!paystackCheckout->isInitialized()) {
        payment_kit::showNotConfigured(u"PayStack"_s);
        co_return;
    }
    PaystackCheckout::Charge charge;
    charge.amount = payment_amounts::minorUnits(*value);
    const QString currency = app_config::setting(u"paystack_currency");
    charge.currency = currency.isEmpty() ? u"ZAR"_s : currency;
    charge.reference = _getReference();
    charge.email = paymentController.email->value();
    const QString amountText = paymentController.amount->value();
    const auto makePayment = paymentController.makePayment;
    const Result<PaystackCheckout::CheckoutResponse> response = co_await paystackCheckout->checkout(charge);
    if (!response)
        co_return;
    if (response->status) {
        co_await sendReport(makePayment, u"PayStack"_s, paystackMap(amountText, response->reference));
        co_return;
    }
    bottom_notice::show(i18n::translated(u"Payment cancelled"_s), u"..."_s, bottom_notice::red, std::chrono::seconds(5));
}

QCoro::Task<> PaymentScreen::payWithPaytm()
{
    if (!getAmount())
        co_return;
    const QString merchantId = app_config::setting(u"paytm_merchant_id");
    if (merchantId.isEmpty()) {
        payment_kit::showNotConfigured(u"PayTM"_s);
        co_return;
    }
    const QString amountText = paymentController.amount->value();
    const QString orderId = paymentController.cartTracking ? paymentController.cartTracking() : QString();
    const QString userId = paymentController.userId ? paymentController.userId() : u"null"_s;
    const auto makePayment = paymentController.makePayment;
    const Result<QString> token = co_await RemoteServices::getPayTMTxnToken(amountText, orderId, userId);
    // Without a token the transaction cannot go through; the service has shown why.
    if (!token || token->isEmpty())
        co_return;
    const QString callback = app_config::callBackUrl() + u"ORDER_ID="_s + orderId;
    const Result<std::optional<Json>> result =
        co_await paytm_transaction::startTransaction(merchantId, orderId, amountText, *token, callback, true, false, true);
    if (!result) {
        qCInfo(lcPaymentScreen).noquote() << "PayTM transaction ended:" << result.message();
        payment_kit::showPaymentFailed(i18n::translated(u"Payment cancelled"_s),
                                       i18n::translated(u"The PayTM payment was cancelled."_s));
        co_return;
    }
    const Json map = result->value_or(Json::object());
    const QString status = jsonText(map, "STATUS");
    // Only the status is printed: the result carries the payment's details.
    qCInfo(lcPaymentScreen).noquote() << "PayTM transaction status:" << status;
    if (status != u"TXN_SUCCESS") {
        // PayTM's own words when it gave them.
        const QString reason = jsonText(map, "RESPMSG");
        payment_kit::showPaymentFailed(i18n::translated(u"Payment failed"_s),
                                       reason.isEmpty() ? i18n::translated(u"The PayTM payment did not go through."_s)
                                                        : reason);
        co_return;
    }
    co_await sendReport(makePayment, u"PayTM"_s, map);
}

#include "features/cart/providers/stripe/stripe_payment_screen.h"

#include "config/app_config.h"
#include "config/styles.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "core/notices/custom_snack_bar.h"
#include "core/rx.h"
#include "features/cart/payments/payment_page_kit.h"
#include "services/payments/payment_amounts.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/custom_text.h"

#include <QGraphicsOpacityEffect>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcStripe, "velmora.payments.stripe", QtInfoMsg)

// A picture of the card that follows what is typed.
class CardPicture : public QWidget {
public:
    explicit CardPicture(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(300, 180);
        setLayoutDirection(Qt::LeftToRight);
    }
    void setValues(const QString &number, const QString &expiry)
    {
        m_number = number;
        m_expiry = expiry;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, AppStyles::appThemeColor);
        fill.setColorAt(1, AppStyles::appThemeColor.darker(170));
        p.setBrush(fill);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(rect(), 14, 14);
        p.setPen(Qt::white);
        QFont font = this->font();
        font.setPixelSize(20);
        font.setFamily(u"monospace"_s);
        p.setFont(font);
        QString shown = m_number;
        shown = shown.leftJustified(16, u'X');
        QString grouped;
        for (int i = 0; i < shown.size(); ++i)
            grouped += (i && i % 4 == 0 ? u" "_s : QString()) + shown.at(i);
        p.drawText(QRect(20, 80, width() - 40, 30), Qt::AlignLeft | Qt::AlignVCenter, grouped);
        font.setPixelSize(14);
        p.setFont(font);
        p.drawText(QRect(20, 130, width() - 40, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   m_expiry.isEmpty() ? u"MM/YY"_s : m_expiry);
    }

private:
    QString m_number;
    QString m_expiry;
};

namespace {

QString digitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

// "MM/YY" as month and four-digit year; zeros when it does not read.
std::pair<int, int> expiryOf(const QString &text)
{
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 2)
        return {0, 0};
    bool monthOk = false, yearOk = false;
    const int month = parts[0].trimmed().toInt(&monthOk);
    int year = parts[1].trimmed().toInt(&yearOk);
    if (!monthOk || !yearOk)
        return {0, 0};
    if (parts[1].trimmed().size() == 2)
        year += 2000;
    return {month, year};
}

QLabel *fieldError(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(u"color: #f44336;"_s);
    label->hide();
    return label;
}

QString textOfMember(const Json &map, const char *key)
{
    return map.is_object() && map.contains(key) && map[key].is_string()
               ? QString::fromStdString(map[key].get<std::string>())
               : QString();
}

// The 3-D Secure page an intent waits on (a redirect_to_url next action), or nothing.
QUrl authenticationPageOf(const Json &intent)
{
    if (textOfMember(intent, "status") != u"requires_action" || !intent.contains("next_action"))
        return {};
    const Json &next = intent["next_action"];
    if (textOfMember(next, "type") != u"redirect_to_url" || !next.contains("redirect_to_url"))
        return {};
    const QUrl page(textOfMember(next["redirect_to_url"], "url"));
    return page.scheme() == u"https" || page.scheme() == u"http" ? page : QUrl();
}

} // namespace

StripePaymentScreen::StripePaymentScreen(std::function<void(std::optional<QString>)> onSuccess, QVariantMap data,
                                         QWidget *parent)
    : QWidget(parent)
    , onSuccess(std::move(onSuccess))
    , data(std::move(data))
{
    setObjectName(u"stripePaymentScreen"_s);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBarWidget(AppBarOptions{.showBack = true}));

    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(8);
    column->addWidget(CustomText::Texth1(u"دفع Stripe"_s));

    m_picture = new CardPicture;
    column->addWidget(m_picture, 0, Qt::AlignHCenter);

    const auto field = [&](const QString &label, const QString &hint, const QString &name) {
        auto *caption = new QLabel(label);
        caption->setTextFormat(Qt::PlainText);
        auto *edit = new QLineEdit;
        edit->setObjectName(name);
        edit->setPlaceholderText(hint);
        edit->setMinimumHeight(36);
        column->addWidget(caption);
        column->addWidget(edit);
        return edit;
    };
    m_number = field(i18n::translated(u"Card number"_s), u"XXXX XXXX XXXX XXXX"_s, u"cardNumberField"_s);
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9 ]{0,23}"_s), m_number));
    m_number->setLayoutDirection(Qt::LeftToRight);
    column->addWidget(m_numberError = fieldError(i18n::translated(u"Invalid card number"_s)));
    m_expiry = field(i18n::translated(u"Expiration Date"_s), u"MM/YY"_s, u"cardExpiryField"_s);
    m_expiry->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,2}/?[0-9]{0,4}"_s), m_expiry));
    m_expiry->setLayoutDirection(Qt::LeftToRight);
    column->addWidget(m_expiryError = fieldError(i18n::translated(u"Invalid expiration date"_s)));
    m_cvc = field(i18n::translated(u"CVV"_s), u"XXX"_s, u"cardCvcField"_s);
    m_cvc->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,4}"_s), m_cvc));
    m_cvc->setEchoMode(QLineEdit::Password);
    m_cvc->setLayoutDirection(Qt::LeftToRight);
    column->addWidget(m_cvcError = fieldError(i18n::translated(u"Invalid CVV"_s)));
    m_postal = field(i18n::translated(u"Postal code"_s), QString(), u"cardPostalField"_s);

    const auto follow = [this] { m_picture->setValues(digitsOf(m_number->text()), m_expiry->text()); };
    connect(m_number, &QLineEdit::textChanged, this, follow);
    connect(m_expiry, &QLineEdit::textChanged, this, follow);

    m_action = new QStackedWidget;
    m_continue = payment_kit::primaryButton(i18n::translated(u"Continue"_s));
    m_continue->setObjectName(u"stripeContinue"_s);
    m_action->addWidget(m_continue);
    auto *spinner = new ProgressSpinner(36, AppStyles::appThemeColor);
    m_action->addWidget(spinner);
    m_action->setFixedHeight(44);
    column->addSpacing(12);
    column->addWidget(m_action, 0, Qt::AlignHCenter);
    column->addStretch();
    connect(m_continue, &QPushButton::clicked, this, [this] {
        validateForm();
        buy();
    });
    for (QLineEdit *edit : {m_number, m_expiry, m_cvc, m_postal})
        connect(edit, &QLineEdit::returnPressed, m_continue, &QPushButton::click);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_body);
    layout->addWidget(scroll, 1);

    const auto resizeButton = [this] { m_continue->setFixedWidth(qMax(140, width() * 3 / 10)); };
    resizeButton();
    setLoading(false);
}

StripePaymentScreen::~StripePaymentScreen()
{
    clearCard();
}

void StripePaymentScreen::clearCard()
{
    for (QLineEdit *edit : {m_number, m_expiry, m_cvc, m_postal}) {
        if (edit)
            edit->clear();
    }
}

bool StripePaymentScreen::validateForm()
{
    const stripe_api::CardDetails card = saveForm();
    m_numberError->setVisible(!card.validNumber());
    m_expiryError->setVisible(!card.validDate());
    m_cvcError->setVisible(!card.validCvc());
    return card.validNumber() && card.validDate() && card.validCvc();
}

stripe_api::CardDetails StripePaymentScreen::saveForm() const
{
    stripe_api::CardDetails card;
    card.number = digitsOf(m_number->text());
    std::tie(card.expMonth, card.expYear) = expiryOf(m_expiry->text());
    card.cvc = m_cvc->text().trimmed();
    card.postalCode = m_postal->text().trimmed();
    return card;
}

void StripePaymentScreen::setLoading(bool loading)
{
    m_isLoading = loading;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_body->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_body);
        m_body->setGraphicsEffect(effect);
    }
    effect->setOpacity(loading ? 0.3 : 1.0);
    m_body->setEnabled(!loading);
    m_action->setCurrentIndex(loading ? 1 : 0);
}

QCoro::Task<> StripePaymentScreen::buy()
{
    if (m_isLoading)
        co_return;
    const QString email = data.value(u"email"_s).toString();
    stripe_api::CardDetails card = saveForm();
    const char *problem = !card.validCvc()      ? "CVC not valid"
                          : !card.validDate()   ? "Date not valid"
                          : !card.validNumber() ? "Number not valid"
                                                : nullptr;
    if (problem) {
        card.clear();
        payment_kit::showAlertDialog(i18n::translated(u"Error"_s), i18n::translated(QString::fromLatin1(problem)));
        co_return;
    }
    if (!stripe_api::configured()) {
        card.clear();
        payment_kit::showNotConfigured(u"Stripe"_s);
        co_return;
    }
    setLoading(true);
    // The report must not depend on the page: it is made even when the student has left it.
    const auto report = onSuccess;
    QPointer<StripePaymentScreen> self(this);

    const Json created = co_await createPaymentIntent(std::move(card), email);
    if (created.empty())
        co_return;
    Json intent = created;
    const QString createdStatus = textOfMember(created, "status");
    if (createdStatus == u"requires_action" || createdStatus == u"requires_confirmation") {
        // The confirmation needs the payment method the intent was created with, not the intent.
        const QString method = textOfMember(created, "payment_method");
        const QString secret = textOfMember(created, "client_secret");
        const Json confirmed = co_await confirmPayment3DSecure(secret, method);
        intent = confirmed;
    }
    const QString status = textOfMember(intent, "status");

    if (status == u"succeeded") {
        CustomSnackBar().snackBarSuccessBottom(i18n::translated(u"Success! Thanks for buying."_s));
        if (self && !std::exchange(self->m_reported, true)) {
            if (report)
                report(textOfMember(intent, "id"));
            QTimer::singleShot(4000, self, [self] {
                self->clearCard();
                self->setLoading(false);
                payment_kit::popIfOnTop(self);
            });
        } else if (!self && report) {
            report(textOfMember(intent, "id"));
        }
        co_return;
    }
    CustomSnackBar().snackBarWarning(i18n::translated(u"Warning! Canceled Transaction."_s));
    if (self) {
        QTimer::singleShot(4000, self, [self] { self->setLoading(false); });
    }
}

QCoro::Task<Json> StripePaymentScreen::createPaymentIntent(stripe_api::CardDetails card, QString email)
{
    QPointer<StripePaymentScreen> self(this);
    const auto fail = [self](const QString &why) {
        qCWarning(lcStripe).noquote() << "payment intent failed:" << why;
        if (self)
            self->setLoading(false);
        payment_kit::showAlertDialog(i18n::translated(u"Error"_s), i18n::translated(u"Something went wrong"_s));
        return Json::object();
    };
    const std::optional<double> amount = payment_amounts::parseAmount(data.value(u"amount"_s).toString());
    if (!amount) {
        card.clear();
        co_return fail(u"the amount is not a number"_s);
    }
    const Result<Json> method = co_await stripe_api::createPaymentMethod(std::move(card));
    if (!method)
        co_return fail(method.message());
    const QString methodId = textOfMember(*method, "id");
    const Result<QString> secret = co_await stripe_api::postCreatePaymentIntent(
        payment_amounts::minorUnits(*amount), email, methodId, app_config::rootUrl());
    if (!secret)
        co_return fail(secret.message());
    const Result<Json> intent = co_await stripe_api::retrievePaymentIntent(*secret);
    if (!intent)
        co_return fail(intent.message());
    co_return *intent;
}

QCoro::Task<Json> StripePaymentScreen::confirmPayment3DSecure(QString clientSecret, QString paymentMethodId)
{
    const auto fail = [](const QString &why) {
        qCWarning(lcStripe).noquote() << "confirmation failed:" << why;
        payment_kit::showAlertDialog(i18n::translated(u"Error"_s), i18n::translated(u"Something went wrong"_s));
        return Json::object();
    };
    const QString returnUrl = app_config::rootUrl();
    const Result<Json> confirmed = co_await stripe_api::confirmPaymentIntent(clientSecret, paymentMethodId, returnUrl);
    if (!confirmed)
        co_return fail(confirmed.message());
    const QUrl page = authenticationPageOf(*confirmed);
    if (page.isValid())
        co_await payment_kit::runRedirect(page, QUrl(returnUrl), i18n::translated(u"Card authentication"_s));
    const Result<Json> intent = co_await stripe_api::retrievePaymentIntent(clientSecret);
    if (!intent)
        co_return fail(intent.message());
    co_return *intent;
}

/*
 * Takes a card payment from the typed form to the reported result. Continue first marks bad fields
 * through validateForm, then starts buy, a coroutine that reads the form, has createPaymentIntent
 * turn the card into a payment method and an intent, and calls confirmPayment3DSecure while that
 * intent is still pending. Both helpers show their own failures and return Failed for them.
 * m_isLoading locks the form during an attempt, and m_reported keeps a living screen from calling
 * onSuccess twice. An attempt can outlast the screen, so buy holds it through a QPointer and keeps
 * its own copy of the callback.
 */
#include "features/cart/providers/stripe/stripe_payment_screen.h"

#include "config/app_config.h"
#include "config/styles.h"
#include "config/themes.h"
#include "core/i18n/translations.h"
#include "core/notices/custom_snack_bar.h"
#include "core/rx.h"
#include "core/time/clock.h"
#include "features/cart/payments/payment_page_kit.h"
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
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Info and above are logged by default, so the qCInfo about an uncompleted payment shows without
// extra logging rules.
Q_LOGGING_CATEGORY(lcStripe, "velmora.payments.stripe", QtInfoMsg)

// A picture of the card that follows what is typed.
class CardPicture : public QWidget {
public:
    explicit CardPicture(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        // The size is fixed because paintEvent places its text at fixed heights (80 and 130)
        // inside these 180 pixels.
        setFixedSize(300, 180);
        setLayoutDirection(Qt::LeftToRight);
    }
    // Takes the number as bare digits, since paintEvent does the grouping itself; the expiry is
    // drawn just as typed. Nothing is checked here, so half-typed values are fine.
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
        // Pads to 16 places without cutting longer numbers, then puts a space before each fourth
        // place except the first. "42424" becomes "4242 4XXX XXXX XXXX", and a 19-digit number
        // gets a fifth group of three.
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

// Drops the spaces the number field allows, so that the picture and the card sent to Stripe are
// built from the same digits.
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
    // The slash is required: "1227" gives a single part and so {0, 0}, as does "12/", whose empty
    // year is no number. The range of the month is not looked at here.
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 2)
        return {0, 0};
    bool monthOk = false, yearOk = false;
    const int month = parts[0].trimmed().toInt(&monthOk);
    int year = parts[1].trimmed().toInt(&yearOk);
    if (!monthOk || !yearOk)
        return {0, 0};
    // The test is on the length of the text, not on the value: "12/27" gives {12, 2027}, while
    // "12/2027" is kept as it stands.
    if (parts[1].trimmed().size() == 2)
        year += 2000;
    return {month, year};
}

// Starts hidden; validateForm shows or hides it on each press of Continue. The label has no parent
// until the caller adds it to a layout.
QLabel *fieldError(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(u"color: #f44336;"_s);
    label->hide();
    return label;
}

} // namespace

StripePaymentScreen::StripePaymentScreen(std::function<void(std::optional<QString>)> onSuccess,
                                         payments::Money amount, QString email, QWidget *parent)
    : QWidget(parent)
    , onSuccess(std::move(onSuccess))
    , amount(amount)
    , email(std::move(email))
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

    // Adds a caption and its edit to the column at once, so the order of the calls below is the
    // order on the page. The error labels are added between those calls to sit right under their
    // field.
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
    // The validator only limits what can be typed: 23 characters hold 19 digits and four spaces.
    // Whether the number is valid is decided later by CardDetails, on the digits alone.
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9 ]{0,23}"_s), m_number));
    // Card numbers read from left to right in a right-to-left language too, so the direction is
    // set on the field rather than inherited.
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

    // Runs on every edit of the number or the expiry, including the clearing done by clearCard,
    // which therefore resets the picture as well.
    const auto follow = [this] { m_picture->setValues(digitsOf(m_number->text()), m_expiry->text()); };
    connect(m_number, &QLineEdit::textChanged, this, follow);
    connect(m_expiry, &QLineEdit::textChanged, this, follow);

    // The button is index 0 and the spinner index 1; setLoading selects them by these numbers, so
    // the order of adding matters.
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
    // The result of validateForm is not needed: it is called for its labels, and buy makes the
    // same three checks before anything is sent.
    connect(m_continue, &QPushButton::clicked, this, [this] {
        validateForm();
        buy();
    });
    // Return goes through the button instead of calling buy directly, so it follows the same path
    // and does nothing while the form is disabled.
    for (QLineEdit *edit : {m_number, m_expiry, m_cvc, m_postal})
        connect(edit, &QLineEdit::returnPressed, m_continue, &QPushButton::click);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_body);
    layout->addWidget(scroll, 1);

    const auto resizeButton = [this] { m_continue->setFixedWidth(qMax(140, width() * 3 / 10)); };
    resizeButton();
    // Run once at the end, when m_body and m_action exist, to install the opacity effect and show
    // the button.
    setLoading(false);
}

// The fields are children of this widget and are deleted only after this body has run, so they can
// still be emptied here.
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

// Shows or hides all three labels from one reading of the form, so several errors can be visible
// together and old ones vanish once corrected.
bool StripePaymentScreen::validateForm()
{
    const stripe_api::CardDetails card = saveForm();
    m_numberError->setVisible(!card.validNumber());
    m_expiryError->setVisible(!card.validDate());
    m_cvcError->setVisible(!card.validCvc());
    return card.validNumber() && card.validDate() && card.validCvc();
}

// Copies the form without judging it. An expiry that cannot be read arrives as month 0 and year 0,
// and the verdict is left to the valid checks of CardDetails.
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
    // The effect is made on the first call and reused afterwards; the widget owns it, so it needs
    // no deletion here.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_body->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_body);
        m_body->setGraphicsEffect(effect);
    }
    effect->setOpacity(loading ? 0.3 : 1.0);
    // Disabling the body stops typing, Return and clicks together, since the fields and the button
    // are all inside it.
    m_body->setEnabled(!loading);
    m_action->setCurrentIndex(loading ? 1 : 0);
}

QCoro::Task<> StripePaymentScreen::buy()
{
    // A second call during an attempt ends here. This works because setLoading(true) runs before
    // the first co_await, leaving no gap for another call to slip through.
    if (m_isLoading)
        co_return;
    stripe_api::CardDetails card = saveForm();
    // One problem is reported at a time, in the order CVC, date, number: with all three wrong, the
    // dialog says "CVC not valid".
    const char *problem = !card.validCvc()      ? "CVC not valid"
                          : !card.validDate()   ? "Date not valid"
                          : !card.validNumber() ? "Number not valid"
                                                : nullptr;
    // The early exits clear the local copy of the card; past them it is moved into
    // createPaymentIntent, and buy keeps none.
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

    payments::Outcome intent = co_await createPaymentIntent(std::move(card), email);
    // Silent on purpose: createPaymentIntent has already shown the error and unlocked the form.
    if (intent.kind == payments::Outcome::Kind::Failed)
        co_return;
    // Waiting on the student (3-D Secure) or on a confirmation: the client secret goes on.
    if (intent.isPending() && !intent.handle.isEmpty()) {
        // Plain values: GCC 12 destroys a temporary made inside a co_await expression twice.
        const QString clientSecret = intent.handle;
        const QString method = self ? self->m_paymentMethodId : QString();
        intent = co_await confirmPayment3DSecure(clientSecret, method);
    }

    if (intent.isPaid()) {
        CustomSnackBar().snackBarSuccessBottom(i18n::translated(u"Success! Thanks for buying."_s));
        if (self && !std::exchange(self->m_reported, true)) {
            if (report)
                report(intent.id);
            // The form stays locked for the four seconds of the notice, because m_isLoading is
            // dropped only in this callback. The same card therefore cannot be charged again by
            // pressing Continue meanwhile.
            timing::singleShot(afterOutcome, self, [self] {
                self->clearCard();
                self->setLoading(false);
                payment_kit::popIfOnTop(self);
            });
        } else if (!self && report) {
            report(intent.id);
        }
        co_return;
    }
    qCInfo(lcStripe).noquote() << "payment not completed:" << payments::nameOf(intent.kind) << intent.reason;
    CustomSnackBar().snackBarWarning(i18n::translated(u"Warning! Canceled Transaction."_s));
    // Also unlocks the form after a failed confirmation, since confirmPayment3DSecure shows its
    // error but leaves the loading state alone.
    if (self)
        timing::singleShot(afterOutcome, self, [self] { self->setLoading(false); });
}

QCoro::Task<payments::Outcome> StripePaymentScreen::createPaymentIntent(stripe_api::CardDetails card, QString email)
{
    QPointer<StripePaymentScreen> self(this);
    // Turns whatever kind it is given into Failed, keeping reason and status. A Declined creation
    // thus reaches buy as Failed, and buy adds no second notice.
    const auto fail = [self](const payments::Outcome &why) {
        qCWarning(lcStripe).noquote() << "payment intent failed:" << payments::nameOf(why.kind) << why.reason;
        if (self)
            self->setLoading(false);
        payment_kit::showAlertDialog(i18n::translated(u"Error"_s), i18n::translated(u"Something went wrong"_s));
        return payments::Outcome::failed(why.reason, why.status);
    };
    const payments::Outcome method = co_await stripe_api::createPaymentMethod(std::move(card));
    // Pending is the good result at this step: the payment method exists and nothing is paid yet.
    // Other kinds end the attempt.
    if (!method.isPending())
        co_return fail(method);
    if (self)
        m_paymentMethodId = method.id;
    const payments::Outcome created = co_await stripe_api::postCreatePaymentIntent(
        amount.minorUnits(), email, method.id, app_config::rootUrl());
    // A card refused at once is a failed creation, as any other refusal.
    if (created.kind == payments::Outcome::Kind::Failed || created.kind == payments::Outcome::Kind::Declined)
        co_return fail(created);
    // Nothing to read back without the client secret (a cancelled or processing intent).
    if (created.handle.isEmpty())
        co_return created;
    // The intent is read again so that buy acts on its present state. A Declined found here,
    // unlike one at creation, is passed on and gets buy's warning.
    const payments::Outcome intent = co_await stripe_api::retrievePaymentIntent(created.handle);
    if (intent.kind == payments::Outcome::Kind::Failed)
        co_return fail(intent);
    co_return intent;
}

QCoro::Task<payments::Outcome> StripePaymentScreen::confirmPayment3DSecure(QString clientSecret,
                                                                           QString paymentMethodId)
{
    const auto fail = [](const payments::Outcome &why) {
        qCWarning(lcStripe).noquote() << "confirmation failed:" << payments::nameOf(why.kind) << why.reason;
        payment_kit::showAlertDialog(i18n::translated(u"Error"_s), i18n::translated(u"Something went wrong"_s));
        return payments::Outcome::failed(why.reason, why.status);
    };
    // One address serves both calls: Stripe is told to return to it, and runRedirect is given it
    // as the end of the authentication page.
    const QString returnUrl = app_config::rootUrl();
    const payments::Outcome confirmed =
        co_await stripe_api::confirmPaymentIntent(clientSecret, paymentMethodId, returnUrl);
    if (confirmed.kind == payments::Outcome::Kind::Failed)
        co_return fail(confirmed);
    // A page is present only when the student has something to do. What the redirect came to is
    // not used; the outcome is taken from the intent read afterwards, so closing the page early is
    // judged by Stripe's state too.
    if (confirmed.isPending() && !confirmed.page.isEmpty())
        co_await payment_kit::runRedirect(confirmed.page, QUrl(returnUrl), i18n::translated(u"Card authentication"_s));
    const payments::Outcome intent = co_await stripe_api::retrievePaymentIntent(clientSecret);
    if (intent.kind == payments::Outcome::Kind::Failed)
        co_return fail(intent);
    co_return intent;
}

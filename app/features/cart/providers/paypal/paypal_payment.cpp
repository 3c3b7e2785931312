/*
 * Takes a payment through PayPal in three steps: an access token, a payment with its approval
 * page, and the execution once the buyer has approved. start performs the first two and
 * showApproval opens the page; the view's navigation callback then leads to execute on the return
 * address or closes the page on the cancel address. accessToken and executeUrl are stored by start
 * and used by execute, so they must be set before the approval page loads. The final result
 * reaches the caller through onFinish.
 */
#include "features/cart/providers/paypal/paypal_payment.h"

#include "core/async/while_alive.h"
#include "core/i18n/translations.h"
#include "core/notices/bottom_notice.h"
#include "features/cart/payments/payment_page_kit.h"
#include "features/cart/payments/payment_web_view.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPaypal, "velmora.payments.paypal", QtInfoMsg)

namespace {

void showStartFailure(const QString &text)
{
    bottom_notice::show(i18n::translated(u"Error"_s), text, bottom_notice::red, std::chrono::seconds(10));
}

} // namespace

PaypalPayment::PaypalPayment(std::function<void(QString)> onFinish, payments::Money amount, QWidget *parent)
    : QWidget(parent)
    , onFinish(std::move(onFinish))
    , m_amount(amount)
    , services(PaypalServices::defaultDomain())
    , returnURL(paypal_settings::returnUrl())
    , cancelURL(paypal_settings::cancelUrl())
{
    setObjectName(u"paypalPaymentPage"_s);
    m_body = payment_kit::buildSpinnerPage(this);

    // Deferred, so that the page shows first.
    QTimer::singleShot(0, this, [this] { start(); });
}

QCoro::Task<> PaypalPayment::start()
{
    if (!PaypalServices::configured()) {
        payment_kit::showNotConfigured(u"PayPal"_s);
        payment_kit::popIfOnTop(this);
        co_return;
    }
    // Both awaits in this method rely on whileAlive not to resume it once the page is gone, as the
    // members are used afterwards without a guard.
    const payments::Outcome token = co_await async::whileAlive(this, services.getAccessToken());
    // Pending means the step succeeded and the payment can go on; any other result ends the start
    // with a notice, and the page stays open on its spinner.
    if (!token.isPending()) {
        qCWarning(lcPaypal).noquote() << "no access token:" << token.reason;
        showStartFailure(token.reason);
        co_return;
    }
    accessToken = token.handle;
    const Json params = PaypalServices::getOrderParams(m_amount, paypal_settings::currency(), returnURL, cancelURL);
    const payments::Outcome created =
        co_await async::whileAlive(this, services.createPaypalPayment(params, token.handle));
    if (!created.isPending()) {
        qCWarning(lcPaypal).noquote() << "payment refused:" << created.reason;
        showStartFailure(created.reason);
        co_return;
    }
    // A payment without links has no approval page: the page stays as it is.
    if (created.page.isEmpty())
        co_return;
    m_approvalUrl = created.page.toString();
    // The handle of the created payment is the address that execute calls later, distinct from the
    // approval page shown to the buyer.
    executeUrl = created.handle;
    showApproval();
}

// Needs m_approvalUrl to be set, since it is dereferenced without a test.
void PaypalPayment::showApproval()
{
    const QUrl approval(*m_approvalUrl);
    // With any other scheme no view is created and the spinner remains.
    if (approval.scheme() != u"https" && approval.scheme() != u"http")
        return;
    _controller = new PaymentWebView({});
    _controller->setObjectName(u"paypalWebView"_s);
    QPointer<PaypalPayment> self(this);
    // The return and cancel addresses are caught, never loaded.
    _controller->catchNavigation = [self](const QUrl &url) {
        if (!self)
            return false;
        if (isSameAddress(url, self->returnURL)) {
            // execute runs only up to its first await here, so the navigation is answered without
            // waiting for PayPal.
            self->execute(url);
            return true;
        }
        if (isSameAddress(url, self->cancelURL)) {
            payment_kit::showPaymentFailed(i18n::translated(u"Payment cancelled"_s),
                                           i18n::translated(u"The PayPal payment was cancelled."_s));
            payment_kit::popIfOnTop(self);
            return true;
        }
        return false;
    };
    m_body->addWidget(_controller);
    m_body->setCurrentWidget(_controller);
    _controller->load(approval);
}

QCoro::Task<> PaypalPayment::execute(QUrl returned)
{
    // A second arrival at the return address, for example after a reload, stops here, so the
    // payment is executed once.
    if (m_finished || !accessToken)
        co_return;
    // Set before the await and not reset on failure: the page closes then, and a new attempt needs
    // a new page.
    m_finished = true;
    QPointer<PaypalPayment> self(this);
    // The payer's id comes from the query of the return address; if it is absent, an empty string
    // is sent.
    const QString payerId = QUrlQuery(returned).queryItemValue(u"PayerID"_s, QUrl::FullyDecoded);
    // Copied because the page, and onFinish with it, may be destroyed during the await, which is
    // deliberately not tied to the page's life.
    const auto finish = onFinish;
    const payments::Outcome paid = co_await services.executePayment(executeUrl, payerId, *accessToken);
    if (!paid.isPaid()) {
        qCWarning(lcPaypal).noquote() << "execution" << payments::nameOf(paid.kind) << ":" << paid.reason;
        showStartFailure(i18n::translated(u"Payment cancelled/failed. Please try again."_s));
        if (self)
            payment_kit::popIfOnTop(self);
        co_return;
    }
    // The report does not depend on the page still being open.
    if (finish)
        finish(paid.id);
    // Checked after finish, as the caller's code may have closed the page itself.
    if (self)
        payment_kit::popIfOnTop(self);
}

/*
 * Shows Instamojo's payment form and reports a paid payment to onSuccess. createRequest obtains
 * the payment request and loads its page; a navigation to the return address is caught and starts
 * _checkPaymentStatus with the payment id from its query. That check pairs the id with
 * m_requestId, so the request must be stored before the form is loaded. The flags m_checking and
 * m_reported keep checks from overlapping and the report from being repeated.
 */
#include "features/cart/providers/instamojo/insta_mojo_payment.h"

#include "core/async/while_alive.h"
#include "config/styles.h"
#include "core/i18n/translations.h"
#include "core/notices/custom_snack_bar.h"
#include "features/cart/payments/payment_page_kit.h"
#include "features/cart/payments/payment_web_view.h"
#include "services/payments/instamojo_api.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/custom_text.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QUrlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcInstamojo, "velmora.payments.instamojo", QtInfoMsg)

InstaMojoPayment::InstaMojoPayment(std::function<void(std::optional<QString>)> onSuccess, payments::Money amount,
                                   QString buyerName, QString email, QWidget *parent)
    : QWidget(parent)
    , onSuccess(std::move(onSuccess))
    , amount(amount)
    , m_buyerName(std::move(buyerName))
    , m_email(std::move(email))
{
    setObjectName(u"instamojoPaymentPage"_s);
    const payment_kit::WebPageFrame frame = payment_kit::buildWebPageFrame(this, u"Instamojo Payment"_s);
    m_progress = frame.progress;
    m_body = frame.body;

    // The view is added behind the spinner and becomes the current widget only once createRequest
    // has a page to load.
    m_view = new PaymentWebView(PaymentWebView::Options{.autoplay = true});
    m_view->setObjectName(u"instamojoWebView"_s);
    m_body->addWidget(m_view);
    QPointer<InstaMojoPayment> self(this);
    // The return address is the platform's page; the status is asked of Instamojo instead.
    m_view->catchNavigation = [self](const QUrl &target) {
        if (!self || !isSameAddress(target, instamojo_api::returnAddress()))
            return false;
        // A query without payment_id gives an empty string, which is passed on and left for the
        // status check to judge.
        self->_checkPaymentStatus(QUrlQuery(target).queryItemValue(u"payment_id"_s, QUrl::FullyDecoded));
        return true;
    };
    m_view->onUrlChanged = [self](const QUrl &address) {
        if (self)
            self->url = address.toString();
    };
    m_view->onProgress = [self](int percent) {
        if (!self)
            return;
        // The bar is hidden at 100 and shown again by the next lower value, so each new load
        // brings it back.
        self->m_progress->setVisible(percent < 100);
        self->m_progress->setValue(percent);
    };

    createRequest();
}

QCoro::Task<> InstaMojoPayment::createRequest()
{
    if (!instamojo_api::configured()) {
        payment_kit::showNotConfigured(u"Instamojo"_s);
        payment_kit::popIfOnTop(this);
        co_return;
    }
    // The code after this await uses members without a guard; it relies on whileAlive not to
    // resume it once the page is gone.
    const payments::Outcome made =
        co_await async::whileAlive(this, instamojo_api::createRequest(amount, m_buyerName, m_email));
    // Pending is the success case here: the request exists and waits for the buyer to pay.
    if (!made.isPending()) {
        qCWarning(lcInstamojo).noquote() << "payment request failed:" << made.reason;
        // Instamojo's refusal is shown; no answer at all keeps the indicator, as a slow one would.
        if (made.status != 0)
            CustomSnackBar().snackBarError(made.reason);
        co_return;
    }
    // Stored before load, because the return navigation reads it for the status check.
    m_requestId = made.id;
    m_paymentUrl = made.page.toString();
    m_body->setCurrentWidget(m_view);
    m_view->load(made.page);
}

// Unlike createRequest, this check goes on when the page is closed during the await, so that a
// payment already made is still reported. After the await, members may be touched only while self
// is set.
QCoro::Task<> InstaMojoPayment::_checkPaymentStatus(QString paymentId)
{
    // One check at a time, and one report per page.
    if (m_checking || m_reported)
        co_return;
    m_checking = true;
    QPointer<InstaMojoPayment> self(this);
    // A copy kept by the coroutine, since the member is destroyed with the page.
    const auto report = onSuccess;
    const payments::Outcome status = co_await instamojo_api::paymentStatus(paymentId, m_requestId);
    // Released for every result, so after a failed check another return to the address can ask
    // again.
    if (self)
        m_checking = false;
    qCInfo(lcInstamojo).noquote() << "payment" << payments::nameOf(status.kind) << status.reason;
    switch (status.kind) {
    case payments::Outcome::Kind::Paid:
        if (self && std::exchange(m_reported, true))
            co_return;
        // The id reported is the one in the status answer, not the one taken from the address.
        if (report)
            report(status.id);
        // Tested again, because the report runs the caller's code, which may have closed the page.
        if (self)
            payment_kit::popIfOnTop(self);
        co_return;
    case payments::Outcome::Kind::Failed:
        // A forged id, or Instamojo's refusal to answer; no answer at all says nothing and the
        // page stays.
        if (!instamojo_api::isValidPaymentId(paymentId) || status.status != 0)
            CustomSnackBar().snackBarError(u"PAYMENT STATUS FAILED"_s);
        co_return;
    case payments::Outcome::Kind::Pending:
    case payments::Outcome::Kind::Declined:
    case payments::Outcome::Kind::Cancelled:
        // The page stays open and m_reported stays false, so the buyer can try again in the same
        // form.
        CustomSnackBar().snackBarError(u"Payment cancelled/failed. Please try again."_s);
        co_return;
    }
}

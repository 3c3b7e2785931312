#include "features/cart/providers/instamojo/insta_mojo_payment.h"

#include "core/async/while_alive.h"
#include "config/styles.h"
#include "core/i18n/translations.h"
#include "core/notices/custom_snack_bar.h"
#include "features/cart/payments/payment_page_kit.h"
#include "features/cart/payments/payment_web_view.h"
#include "services/payments/instamojo_api.h"
#include "services/payments/payment_amounts.h"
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

namespace {

QString textAt(const Json &object, const char *key)
{
    return object.is_object() && object.contains(key) && object[key].is_string()
               ? QString::fromStdString(object[key].get<std::string>())
               : QString();
}

} // namespace

InstaMojoPayment::InstaMojoPayment(std::function<void(std::optional<QString>)> onSuccess, QVariantMap data,
                                   QString buyerName, QString email, QWidget *parent)
    : QWidget(parent)
    , onSuccess(std::move(onSuccess))
    , data(std::move(data))
    , m_buyerName(std::move(buyerName))
    , m_email(std::move(email))
{
    setObjectName(u"instamojoPaymentPage"_s);
    const payment_kit::WebPageFrame frame = payment_kit::buildWebPageFrame(this, u"Instamojo Payment"_s);
    m_progress = frame.progress;
    m_body = frame.body;

    m_view = new PaymentWebView(PaymentWebView::Options{.autoplay = true});
    m_view->setObjectName(u"instamojoWebView"_s);
    m_body->addWidget(m_view);
    QPointer<InstaMojoPayment> self(this);
    // The return address is the platform's page; the status is asked of Instamojo instead.
    m_view->catchNavigation = [self](const QUrl &target) {
        if (!self || !isSameAddress(target, instamojo_api::returnAddress()))
            return false;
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
    const std::optional<double> amount = payment_amounts::parseAmount(data.value(u"amount"_s).toString());
    if (!amount)
        co_return;
    const Result<instamojo_api::PaymentRequest> made =
        co_await async::whileAlive(this, instamojo_api::createRequest(*amount, m_buyerName, m_email));
    if (!made) {
        qCWarning(lcInstamojo).noquote() << "payment request failed:" << made.message();
        if (made.isNoResult())
            CustomSnackBar().snackBarError(made.message());
        co_return;
    }
    const QUrl form(made->longUrl + u"?embed=form"_s);
    if (form.scheme() != u"https" && form.scheme() != u"http")
        co_return;
    m_requestId = made->id;
    m_paymentUrl = form.toString();
    m_body->setCurrentWidget(m_view);
    m_view->load(form);
}

QCoro::Task<> InstaMojoPayment::_checkPaymentStatus(QString paymentId)
{
    // One check at a time, and one report per page.
    if (m_checking || m_reported)
        co_return;
    m_checking = true;
    QPointer<InstaMojoPayment> self(this);
    const auto report = onSuccess;
    const QString requestId = m_requestId;
    const Result<Json> status = co_await instamojo_api::paymentStatus(paymentId);
    if (self)
        m_checking = false;
    if (!status) {
        // A forged or unreadable id, or no answer: nothing is reported and the page stays.
        qCWarning(lcInstamojo).noquote() << "status check failed:" << status.message();
        if (!instamojo_api::isValidPaymentId(paymentId))
            CustomSnackBar().snackBarError(u"PAYMENT STATUS FAILED"_s);
        co_return;
    }
    const Json &answer = *status;
    const Json payment = answer.value("payment", Json());
    if (answer.value("success", Json()) != Json(true)) {
        CustomSnackBar().snackBarError(u"PAYMENT STATUS FAILED"_s);
        co_return;
    }
    // A credited payment counts only when it is this page's own request.
    if (textAt(payment, "status") != u"Credit" || !instamojo_api::isOwnRequest(textAt(payment, "payment_request"), requestId)) {
        CustomSnackBar().snackBarError(u"Payment cancelled/failed. Please try again."_s);
        co_return;
    }
    if (self) {
        if (std::exchange(m_reported, true))
            co_return;
    }
    if (report)
        report(textAt(payment, "payment_id"));
    if (self)
        payment_kit::popIfOnTop(self);
}

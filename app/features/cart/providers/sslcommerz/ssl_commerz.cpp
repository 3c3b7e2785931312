#include "features/cart/providers/sslcommerz/ssl_commerz.h"

#include "core/async/while_alive.h"
#include "features/cart/payments/payment_page_kit.h"
#include "features/cart/payments/payment_web_view.h"
#include "services/payments/sslcommerz_api.h"
#include "ui/navigator.h"

#include <QPointer>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

SslCommerz::SslCommerz(std::optional<QString> trackingId, QWidget *parent)
    : QWidget(parent)
    , trackingId(std::move(trackingId))
{
    setObjectName(u"sslCommerzPage"_s);
    m_body = payment_kit::buildSpinnerPage(this);

    getAllInitialValue();
    initWebviewController();
}

void SslCommerz::initWebviewController()
{
    m_controller = new PaymentWebView({});
    m_controller->setObjectName(u"sslWebView"_s);
    QPointer<SslCommerz> self(this);
    // The gateway posts the payment to the backend's result address, where the backend validates
    // it: that navigation must load. The page closes (and the payment is reported) only once the
    // address has finished loading, so the backend has the gateway's post before the report.
    m_controller->catchNavigation = [self](const QUrl &url) {
        if (!self)
            return false;
        if (const std::optional<payments::Outcome> outcome = sslcommerz_api::outcomeOf(url)) {
            // The page's result, as the payment controller reads it.
            self->m_result = outcome->isPaid() ? u"success"_s
                             : outcome->kind == payments::Outcome::Kind::Cancelled ? u"cancel"_s
                                                                                   : u"failed"_s;
        }
        return false;
    };
    m_controller->onLoadStarted = [self](const QUrl &) {
        if (self && !self->m_result.isEmpty())
            self->m_resultLoading = true;
    };
    // Whatever the backend answers there (a redirect included) ends the payment page.
    m_controller->onLoadFinished = [self](const QUrl &, bool) {
        if (self && self->m_resultLoading)
            self->finish(self->m_result);
    };
    m_body->addWidget(m_controller);
}

QCoro::Task<> SslCommerz::getAllInitialValue()
{
    const QString url = co_await async::whileAlive(this, sslcommerz_api::getSSLPaymentResponse(trackingId));
    m_paymentUrl = url;
    const QUrl address(url);
    if (url.isEmpty() || (address.scheme() != u"https" && address.scheme() != u"http")) {
        payment_kit::popIfOnTop(this);
        co_return;
    }
    m_isLoading = false;
    m_body->setCurrentWidget(m_controller);
    m_controller->load(address);
}

void SslCommerz::finish(const QString &result)
{
    if (std::exchange(m_finished, true))
        return;
    emit finished(result);
    payment_kit::popIfOnTop(this);
}

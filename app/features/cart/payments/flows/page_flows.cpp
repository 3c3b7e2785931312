// The flows whose payment happens on the service's own page: each pushes the page, reports what
// it hands back, and ends when the page closes.
//
// Pages and their callbacks are made before the await, never inside the awaited expression: GCC 12
// destroys some temporaries of a co_await expression twice.

#include "features/cart/payments/flows/payment_flows.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPageFlows, "velmora.payments.screen", QtInfoMsg)

namespace payment_flows {

namespace {

// A page's callback that reports the payment id it is given (nothing when it gives none).
PaymentPages::OnPaid reporting(const PaymentOrder &order, const char *method)
{
    return [order, method](std::optional<QString> paymentId) {
        if (paymentId)
            order.report(QString::fromLatin1(method), pageReport(order, method, *paymentId));
    };
}

} // namespace

QCoro::Task<> stripe(PaymentPages pages, PaymentOrder order)
{
    if (!pages.stripe)
        co_return;
    QWidget *page = pages.stripe(reporting(order, "Stripe"), order.amount, order.email);
    co_await showPage(page);
}

QCoro::Task<> paypal(PaymentPages pages, PaymentOrder order)
{
    if (!pages.paypal)
        co_return;
    const std::function<void(QString)> onFinish = [order](QString paymentId) {
        // The backend reads this method's id under "transection_id".
        order.report(u"Paypal"_s, Json{{"amount", order.amount.realText().toStdString()},
                                       {"tracking", order.tracking.toStdString()},
                                       {"transection_id", paymentId.toStdString()}});
    };
    QWidget *page = pages.paypal(onFinish, order.amount);
    co_await showPage(page);
}

QCoro::Task<> instamojo(PaymentPages pages, PaymentOrder order)
{
    if (!pages.instamojo)
        co_return;
    const QString buyerName = order.firstName + u' ' + order.lastName;
    QWidget *page = pages.instamojo(reporting(order, "Instamojo"), order.amount, buyerName, order.email);
    co_await showPage(page);
}

QCoro::Task<> midtrans(PaymentPages pages, PaymentOrder order)
{
    // The page reports the payment itself.
    if (!pages.midtrans)
        co_return;
    QWidget *page = pages.midtrans(order.amount, order.tracking, order.makePayment);
    co_await showPage(page);
}

QCoro::Task<> sslcommerz(PaymentPages pages, PaymentOrder order)
{
    if (!pages.sslcommerz)
        co_return;
    qCInfo(lcPageFlows).noquote() << "SSLCommerz payment for tracking id" << order.tracking;
    const auto getCadList = order.getCadList;
    const std::function<void(QString)> onResult = [getCadList](QString result) {
        if (getCadList && !result.isEmpty())
            getCadList(result);
    };
    QWidget *page = pages.sslcommerz(order.tracking, onResult);
    co_await showPage(page);
}

} // namespace payment_flows

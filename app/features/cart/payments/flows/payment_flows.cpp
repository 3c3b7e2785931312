/*
 * Turns a payment method's name into a running flow and supplies steps the flows share.
 * paymentMethods() builds the table, findMethod() looks a name up in it, and the row's flow takes
 * the order by value. Flows on a service's page wait in showPage(), and some build their report
 * with pageReport() for PaymentOrder::report() to hand to makePayment.
 */
#include "features/cart/payments/flows/payment_flows.h"

#include "features/cart/payments/payment_page_kit.h"
#include "ui/navigator.h"

#include <QPointer>

using namespace Qt::StringLiterals;

QCoro::Task<> PaymentOrder::report(QString method, Json response) const
{
    // A copy, not this: the order may be gone before the report is sent.
    const auto send = makePayment;
    if (send)
        co_await send(std::move(method), std::move(response));
}

QList<PaymentMethod> paymentMethods(const PaymentPages &pages)
{
    using namespace payment_flows;
    // Adapts a page flow to PaymentFlow by binding the pages and dropping the context. The inner
    // lambda is not a coroutine: it passes copies to flow, so its captures need not outlive the
    // call.
    const auto onPages = [pages](QCoro::Task<> (*flow)(PaymentPages, PaymentOrder)) -> PaymentFlow {
        return [pages, flow](QObject *, PaymentOrder order) { return flow(pages, std::move(order)); };
    };
    // In the order the dispatch compares them.
    return {
        {u"Wallet"_s, u"Processing Wallet Payment"_s, true, [](QObject *, PaymentOrder o) { return wallet(std::move(o)); }},
        {u"RazorPay"_s, u"Processing RazorPay Payment"_s, true, &razorpay},
        {u"Midtrans"_s, QString(), true, onPages(&midtrans)},
        {u"PayPal"_s, u"Processing Paypal Payment"_s, true, onPages(&paypal)},
        {u"Sslcommerz"_s, u"Processing SSL Payment"_s, false, onPages(&sslcommerz)},
        {u"PayTM"_s, u"Processing PayTM Payment"_s, true, [](QObject *, PaymentOrder o) { return paytm(std::move(o)); }},
        {u"PayStack"_s, u"Processing PayStack Payment"_s, true, &paystack},
        {u"Instamojo"_s, u"Processing Instamojo Payment"_s, false, onPages(&instamojo)},
        {u"Stripe"_s, u"جاري معالجة دفع Stripe"_s, false, onPages(&stripe)},
    };
}

// The result points into methods, so that list must outlive it and stay unchanged. "stripe" does
// not match "Stripe" and gives null.
const PaymentMethod *findMethod(const QList<PaymentMethod> &methods, const QString &name)
{
    const auto found = std::find_if(methods.begin(), methods.end(), [&](const PaymentMethod &m) { return m.name == name; });
    return found == methods.end() ? nullptr : &*found;
}

namespace payment_flows {

QCoro::Task<> showPage(QWidget *page)
{
    Navigator *navigator = Navigator::instance();
    if (!page)
        co_return;
    // Without a navigator nothing takes the page over, so it is deleted here.
    if (!navigator) {
        delete page;
        co_return;
    }
    navigator->push(page);
    co_await payment_kit::untilGone(page);
}

// The order of the members matters, because the report's text follows insertion order.
Json pageReport(const PaymentOrder &order, const char *method, const QString &transactionId)
{
    return Json{{"amount", order.amount.realText().toStdString()},
                {"payment_method", method},
                {"transaction_id", transactionId.toStdString()}};
}

} // namespace payment_flows

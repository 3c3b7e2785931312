#include "features/cart/payments/flows/payment_flows.h"

namespace payment_flows {

// The wallet's balance is the backend's business: the report is the whole flow.
QCoro::Task<> wallet(PaymentOrder order)
{
    const Json response{{"amount", order.amount.realText().toStdString()}, {"tracking", order.tracking.toStdString()}};
    co_await order.report(QStringLiteral("Wallet"), response);
}

} // namespace payment_flows

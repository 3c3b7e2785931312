/*
 * Takes a card payment through Paystack's checkout and ends in either a report to the order or a
 * notice. The client must be initialised with the public key before a charge is built from the
 * order and awaited. The resulting outcome alone decides what follows, and a paid one is the
 * single case that reaches order.report.
 */
#include "features/cart/payments/flows/payment_flows.h"

#include "core/i18n/translations.h"
#include "core/notices/bottom_notice.h"
#include "features/cart/payments/in_app/paystack_checkout.h"
#include "features/cart/payments/payment_page_kit.h"
#include "services/payments/paystack_api.h"

#include <QDateTime>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace payment_flows {

// Joins a fixed prefix and the current time in milliseconds: at 1700000000000 the result is
// "KVQ-Android_1700000000000". Two calls within the same millisecond return the same text.
QString _getReference()
{
    return u"KVQ-"_s + u"Android"_s + u"_"_s + QString::number(QDateTime::currentMSecsSinceEpoch());
}

// Paystack's card checkout, then the report.
QCoro::Task<> paystack(QObject *context, PaymentOrder order)
{
    // The client is a child of context and may be destroyed with it while the checkout is awaited;
    // the QPointer then reads null and the later deleteLater() is skipped.
    QPointer<PaystackCheckout> client = new PaystackCheckout(context);
    co_await client->initialize(paystack_api::publicKey());
    if (!client->isInitialized() || paystack_api::checkoutScript().isEmpty()) {
        payment_kit::showNotConfigured(u"PayStack"_s);
        client->deleteLater();
        co_return;
    }
    PaystackCheckout::Charge charge;
    charge.amount = order.amount.minorUnits();
    charge.currency = paystack_api::currency();
    charge.reference = _getReference();
    charge.email = order.email;
    const payments::Outcome outcome = co_await client->checkout(charge);
    if (client)
        client->deleteLater();
    switch (outcome.kind) {
    case payments::Outcome::Kind::Paid: {
        // An outcome without an id falls back to the reference sent with the charge, so the report
        // still names the payment.
        const QString reference = outcome.id.isEmpty() ? charge.reference : outcome.id;
        const Json report = pageReport(order, "PayStack", reference);
        co_await order.report(u"PayStack"_s, report);
        break;
    }
    case payments::Outcome::Kind::Failed:
        payment_kit::showPaymentFailed(i18n::translated(u"Payment failed"_s), outcome.reason);
        break;
    case payments::Outcome::Kind::Pending:
    case payments::Outcome::Kind::Declined:
    case payments::Outcome::Kind::Cancelled:
        bottom_notice::show(i18n::translated(u"Payment cancelled"_s), u"..."_s, bottom_notice::red,
                            std::chrono::seconds(5));
        break;
    }
}

} // namespace payment_flows

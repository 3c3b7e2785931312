/*
 * Takes a payment through PayTM in three dependent steps: the configuration is checked, the
 * backend is asked for a transaction token, and the checkout is run with that token. The cart
 * tracking serves as the order id throughout. A paid outcome is reported to the order, while the
 * other kinds end in a notice.
 */
#include "features/cart/payments/flows/payment_flows.h"

#include "config/app_config.h"
#include "core/i18n/translations.h"
#include "features/cart/payments/in_app/paytm_transaction.h"
#include "features/cart/payments/payment_page_kit.h"
#include "services/payments/paytm_api.h"
#include "services/remote_services.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPaytmFlow, "velmora.payments.paytm", QtInfoMsg)

namespace payment_flows {

// The backend's order and transaction token, then PayTM's checkout.
QCoro::Task<> paytm(PaymentOrder order)
{
    const QString merchantId = paytm_api::merchantId();
    // The script address is derived from the merchant id, so the id is tested first and an empty
    // one stops the test there.
    if (merchantId.isEmpty() || paytm_api::checkoutScript(merchantId).isEmpty()) {
        payment_kit::showNotConfigured(u"PayTM"_s);
        co_return;
    }
    // One text serves both the token request and the checkout, so the two cannot differ in
    // rounding or format.
    const QString amountText = order.amount.realText();
    const Result<QString> token =
        co_await RemoteServices::getPayTMTxnToken(amountText, order.cartTracking, order.userId);
    // Without a token the transaction cannot go through; the service has shown why.
    if (!token || token->isEmpty())
        co_return;
    // No separator is inserted before ORDER_ID, so the configured address has to end where a
    // parameter can follow. For tracking "T1" the text ends in "ORDER_ID=T1".
    const QString callback = app_config::callBackUrl() + u"ORDER_ID="_s + order.cartTracking;
    const payments::Outcome outcome = co_await paytm_transaction::startTransaction(
        merchantId, order.cartTracking, amountText, *token, callback, true, false, true);
    // Only the outcome is printed: the result carries the payment's details.
    qCInfo(lcPaytmFlow).noquote() << "PayTM transaction" << payments::nameOf(outcome.kind);
    switch (outcome.kind) {
    case payments::Outcome::Kind::Paid:
        co_await order.report(u"PayTM"_s, outcome.report);
        break;
    case payments::Outcome::Kind::Cancelled:
        payment_kit::showPaymentFailed(i18n::translated(u"Payment cancelled"_s),
                                       i18n::translated(u"The PayTM payment was cancelled."_s));
        break;
    // A pending payment is not confirmed, so order.report is not called for it.
    case payments::Outcome::Kind::Pending:
        payment_kit::showPaymentFailed(i18n::translated(u"Payment pending"_s),
                                       i18n::translated(u"PayTM has not confirmed the payment yet."_s));
        break;
    case payments::Outcome::Kind::Declined:
    case payments::Outcome::Kind::Failed:
        payment_kit::showPaymentFailed(i18n::translated(u"Payment failed"_s), outcome.reason);
        break;
    }
}

} // namespace payment_flows

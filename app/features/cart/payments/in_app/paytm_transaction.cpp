/*
 * Runs a PayTM transaction in the web checkout. Order id, amount and token become a configuration
 * object in a start script, which initialises PayTM's CheckoutJS and then invokes it. The event
 * that ends the checkout is handed to paytm_api, which turns it into the outcome.
 */
#include "features/cart/payments/in_app/paytm_transaction.h"

#include "features/cart/payments/web_checkout.h"
#include "services/payments/paytm_api.h"

using namespace Qt::StringLiterals;

namespace paytm_transaction {

namespace {

// The inner braces form name and value pairs, which the JSON library reads as a nested object
// under "data". The amount stays text, exactly as the caller passed it.
Json configOf(const QString &orderId, const QString &amount, const QString &txnToken)
{
    return Json{{"root", ""},
                {"flow", "DEFAULT"},
                {"data",
                 {{"orderId", orderId.toStdString()},
                  {"token", txnToken.toStdString()},
                  {"tokenType", "TXN_TOKEN"},
                  {"amount", amount.toStdString()}}}};
}

} // namespace

// Of the merchant notifications, just APP_CLOSED is posted. The transaction result is posted
// before CheckoutJS is closed, so it goes out ahead of a closing event. Initialising is
// asynchronous, so invoke() waits for it, and a rejection is posted as "checkout.error" instead of
// leaving the dialog without an answer.
QString startScript(const QString &orderId, const QString &amount, const QString &txnToken)
{
    return u"var config = "_s + QString::fromStdString(configOf(orderId, amount, txnToken).dump()) + uR"JS(;
config.handler = {
    notifyMerchant: function (eventName, data) {
        if (eventName === 'APP_CLOSED')
            appChannel.post('closed', null);
    },
    transactionStatus: function (data) {
        appChannel.post('transaction', data);
        window.Paytm.CheckoutJS.close();
    }
};
window.Paytm.CheckoutJS.init(config).then(function () { window.Paytm.CheckoutJS.invoke(); })
    .catch(function (e) { appChannel.post('checkout.error', {message: String(e)}); });)JS"_s;
}

QCoro::Task<payments::Outcome> startTransaction(QString merchantId, QString orderId, QString amount,
                                                QString txnToken, QString callbackUrl, bool isStaging,
                                                bool restrictAppInvoke, bool assist)
{
    // The desktop has no PayTM application to invoke and no assist; the web checkout posts to the
    // callback address itself.
    Q_UNUSED(callbackUrl);
    Q_UNUSED(isStaging);
    Q_UNUSED(restrictAppInvoke);
    Q_UNUSED(assist);
    if (merchantId.isEmpty())
        co_return payments::Outcome::failed(u"PayTM is not configured"_s);
    const QUrl script = paytm_api::checkoutScript(merchantId);
    const QString start = startScript(orderId, amount, txnToken);
    // These names must match the ones startScript() posts.
    const QStringList ends{u"transaction"_s, u"closed"_s, u"checkout.error"_s};
    const web_checkout::Outcome outcome = co_await web_checkout::run(script, start, ends, u"PayTM"_s);
    co_return paytm_api::outcomeOf(outcome.event, outcome.data);
}

} // namespace paytm_transaction

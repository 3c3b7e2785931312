#include "features/cart/payments/in_app/paytm_transaction.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "features/cart/payments/web_checkout.h"
#include "services/payments/payment_service.h"

using namespace Qt::StringLiterals;

namespace paytm_transaction {

namespace {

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

QUrl checkoutScript(const QString &merchantId)
{
    const QUrl host = payments::serviceAddress(u"paytm_checkout_host", u"https://securegw-stage.paytm.in"_s);
    if (host.isEmpty())
        return {};
    return QUrl(host.toString() + u"/merchantpgpui/checkoutjs/merchants/"_s + percentEncodedSegment(merchantId) +
                u".js"_s);
}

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

QCoro::Task<Result<std::optional<Json>>> startTransaction(QString merchantId, QString orderId, QString amount,
                                                           QString txnToken, QString callbackUrl, bool isStaging,
                                                           bool restrictAppInvoke, bool assist)
{
    using R = Result<std::optional<Json>>;
    // The desktop has no PayTM application to invoke and no assist; the web checkout posts to the
    // callback address itself.
    Q_UNUSED(callbackUrl);
    Q_UNUSED(isStaging);
    Q_UNUSED(restrictAppInvoke);
    Q_UNUSED(assist);
    if (merchantId.isEmpty())
        co_return R::error(u"PayTM is not configured"_s);
    const QUrl script = checkoutScript(merchantId);
    const QString start = startScript(orderId, amount, txnToken);
    const QStringList ends{u"transaction"_s, u"closed"_s, u"checkout.error"_s};
    const web_checkout::Outcome outcome = co_await web_checkout::run(script, start, ends, u"PayTM"_s);
    if (outcome.event == u"transaction")
        co_return R::ok(outcome.data.is_object() ? std::optional<Json>(outcome.data) : std::nullopt);
    if (outcome.event == u"closed")
        co_return R::error(u"The transaction was cancelled"_s);
    co_return R::error(u"The checkout could not be loaded"_s);
}

} // namespace paytm_transaction

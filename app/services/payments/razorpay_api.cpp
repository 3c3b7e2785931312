#include "services/payments/razorpay_api.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"
#include "services/payments/payment_service.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcRazorpay, "velmora.payments.razorpay", QtInfoMsg)

namespace razorpay_api {

namespace {

QString apiBase()
{
    return payments::serviceAddress(u"razorpay_api_url").toString();
}

Json orderBody(qint64 amountMinor, const QString &receipt)
{
    return Json{{"amount", amountMinor}, {"currency", currency().toStdString()}, {"receipt", receipt.toStdString()}};
}

} // namespace

bool configured()
{
    return !apiBase().isEmpty() && !keyId().isEmpty() && !app_config::setting(u"razorpay_key_secret").isEmpty() &&
           checkoutScript().isValid();
}

QString keyId()
{
    return app_config::setting(u"razorpay_key_id");
}

QString currency()
{
    const QString value = app_config::setting(u"razorpay_currency");
    return value.isEmpty() ? u"INR"_s : value;
}

QUrl checkoutScript()
{
    return payments::serviceAddress(u"razorpay_checkout_script", u"https://checkout.razorpay.com/v1/checkout.js"_s);
}

QCoro::Task<Result<QString>> createOrder(qint64 amountMinor, QString receipt)
{
    HttpHeaders headers{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    HttpHeader authorization = basicAuthorization(keyId(), app_config::setting(u"razorpay_key_secret"));
    authorization.name = "authorization";
    headers.append(authorization);
    const Json body = orderBody(amountMinor, receipt);
    const HttpReply reply = co_await http().post(QUrl(apiBase() + u"/v1/orders"_s), headers, body);
    if (!reply.answered())
        co_return Result<QString>::error(reply.error);
    const Decoded<Json> answer = json::parse(reply.body);
    const bool hasId = answer && answer->is_object() && answer->contains("id") && (*answer)["id"].is_string();
    if (reply.status != 200 || !hasId) {
        qCWarning(lcRazorpay) << "error razorpay::::: order not created, status" << reply.status;
        co_return Result<QString>::noResult(reply.status);
    }
    co_return Result<QString>::ok(QString::fromStdString((*answer)["id"].get<std::string>()));
}

} // namespace razorpay_api

#include "services/payments/paypal_api.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"
#include "services/payments/payment_amounts.h"
#include "services/payments/payment_service.h"

using namespace Qt::StringLiterals;

namespace {

QString settingOr(QStringView key, const QString &fallback)
{
    const QString value = app_config::setting(key);
    return value.isEmpty() ? fallback : value;
}

Json transactionOf(const QString &total, const QString &currency)
{
    return Json{{"amount", {{"total", total.toStdString()},
                            {"currency", currency.toStdString()},
                            {"details", {{"subtotal", total.toStdString()}}}}},
                {"description", "The payment transaction description."},
                {"payment_options", {{"allowed_payment_method", "INSTANT_FUNDING_SOURCE"}}}};
}

Json payerBody(const QString &payerId)
{
    return Json{{"payer_id", payerId.toStdString()}};
}

Json linksMap(const QString &execute, const QString &approval)
{
    return Json{{"executeUrl", execute.toStdString()}, {"approvalUrl", approval.toStdString()}};
}

HttpHeaders bearer(const QString &token)
{
    return {{"content-type", "application/json"}, {"Authorization", "Bearer " + token.toUtf8()}};
}

} // namespace

namespace paypal_settings {

QString currency()
{
    return settingOr(u"paypal_currency", u"USD"_s);
}

QUrl returnUrl()
{
    return QUrl(settingOr(u"paypal_return_url", app_config::rootUrl() + u"/paypal/return"_s));
}

QUrl cancelUrl()
{
    return QUrl(settingOr(u"paypal_cancel_url", app_config::rootUrl() + u"/paypal/cancel"_s));
}

} // namespace paypal_settings

PaypalServices::PaypalServices(QString domain)
    : domain(std::move(domain))
{}

bool PaypalServices::configured()
{
    return !app_config::setting(u"paypal_client_id").isEmpty() && !app_config::setting(u"paypal_secret").isEmpty() &&
           !defaultDomain().isEmpty();
}

QString PaypalServices::defaultDomain()
{
    return payments::serviceAddress(u"paypal_api_url").toString();
}

QCoro::Task<Result<QString>> PaypalServices::getAccessToken()
{
    const QUrl url(domain + u"/v1/oauth2/token?grant_type=client_credentials"_s);
    const HttpHeaders headers{
        basicAuthorization(app_config::setting(u"paypal_client_id"), app_config::setting(u"paypal_secret"))};
    const HttpReply reply = co_await http().post(url, headers);
    if (!reply.answered())
        co_return Result<QString>::error(reply.error);
    if (reply.status != 200)
        co_return Result<QString>::noResult(reply.status, u"PayPal refused the credentials (%1)"_s.arg(reply.status));
    const Decoded<Json> body = json::parse(reply.body);
    const QString token = body ? payments::textAt(*body, "access_token") : QString();
    if (token.isEmpty())
        co_return Result<QString>::error(u"PayPal's answer holds no access token"_s, reply.status);
    co_return Result<QString>::ok(token);
}

QCoro::Task<Result<std::optional<Json>>> PaypalServices::createPaypalPayment(Json orderParams, QString accessToken)
{
    const HttpReply reply = co_await http().postBytes(QUrl(domain + u"/v1/payments/payment"_s), bearer(accessToken),
                                                      QByteArray::fromStdString(orderParams.dump()));
    using R = Result<std::optional<Json>>;
    if (!reply.answered())
        co_return R::error(reply.error);
    const Decoded<Json> body = json::parse(reply.body);
    if (!body)
        co_return R::error(u"PayPal's answer is not JSON"_s, reply.status);
    if (reply.status != 201) {
        const QString message = payments::textAt(*body, "message");
        co_return R::error(message.isEmpty() ? u"PayPal refused the payment"_s : message, reply.status);
    }
    const Json links = body->is_object() && body->contains("links") ? (*body)["links"] : Json();
    if (!links.is_array() || links.empty())
        co_return R::ok(std::nullopt);
    QString execute, approval;
    for (const Json &link : links) {
        const QString rel = payments::textAt(link, "rel");
        if (rel == u"execute" && execute.isEmpty())
            execute = payments::textAt(link, "href");
        else if (rel == u"approval_url" && approval.isEmpty())
            approval = payments::textAt(link, "href");
    }
    co_return R::ok(linksMap(execute, approval));
}

QCoro::Task<Result<QString>> PaypalServices::executePayment(QString executeUrl, QString payerId, QString accessToken)
{
    const QUrl target(executeUrl);
    const QUrl base(domain);
    if (target.scheme() != base.scheme() || target.host() != base.host() || target.port() != base.port())
        co_return Result<QString>::error(u"The execute link is not on PayPal's API address"_s);
    const HttpReply reply =
        co_await http().postBytes(target, bearer(accessToken), QByteArray::fromStdString(payerBody(payerId).dump()));
    if (!reply.answered())
        co_return Result<QString>::error(reply.error);
    const Decoded<Json> body = json::parse(reply.body);
    if (reply.status != 200 || !body)
        co_return Result<QString>::noResult(reply.status, body ? payments::textAt(*body, "message") : QString());
    const QString id = payments::textAt(*body, "id");
    if (id.isEmpty() || payments::textAt(*body, "state") != u"approved")
        co_return Result<QString>::noResult(reply.status, u"The payment was not approved"_s);
    co_return Result<QString>::ok(id);
}

Json PaypalServices::getOrderParams(double amount, const QString &currency, const QUrl &returnUrl,
                                    const QUrl &cancelUrl)
{
    const QString total = payment_amounts::twoDecimals(amount);
    return Json{{"intent", "sale"},
                {"payer", {{"payment_method", "paypal"}}},
                {"transactions", Json::array({transactionOf(total, currency)})},
                {"note_to_payer", "Contact us for any questions on your order."},
                {"redirect_urls",
                 {{"return_url", returnUrl.toString().toStdString()}, {"cancel_url", cancelUrl.toString().toStdString()}}}};
}

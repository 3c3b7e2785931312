#include "services/payments/instamojo_api.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"
#include "services/payments/payment_amounts.h"
#include "services/payments/payment_service.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace instamojo_api {

namespace {

QString apiBase()
{
    return payments::serviceAddress(u"instamojo_api_url").toString();
}

HttpHeaders instamojoHeaders()
{
    return {{"Accept", "application/json"},
            {"Content-Type", "application/x-www-form-urlencoded"},
            {"X-Api-Key", app_config::setting(u"instamojo_api_key").toUtf8()},
            {"X-Auth-Token", app_config::setting(u"instamojo_auth_token").toUtf8()}};
}

} // namespace

bool configured()
{
    return !apiBase().isEmpty() && !app_config::setting(u"instamojo_api_key").isEmpty() &&
           !app_config::setting(u"instamojo_auth_token").isEmpty();
}

QUrl returnAddress()
{
    return QUrl(app_config::rootUrl() + u"/instamojo-payment/status"_s);
}

bool isValidPaymentId(const QString &id)
{
    static const QRegularExpression pattern(u"^[A-Za-z0-9]+$"_s);
    return pattern.match(id).hasMatch();
}

bool isOwnRequest(const QString &paymentRequest, const QString &requestId)
{
    if (requestId.isEmpty())
        return false;
    if (paymentRequest == requestId)
        return true;
    const QUrl address(paymentRequest, QUrl::StrictMode);
    if (!address.isValid() || (address.scheme() != u"https" && address.scheme() != u"http"))
        return false;
    const QStringList segments = address.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    return !segments.isEmpty() && segments.last() == requestId;
}

QCoro::Task<Result<PaymentRequest>> createRequest(double amount, QString buyerName, QString email)
{
    const QByteArray body = formUrlEncoded({{u"amount"_s, payment_amounts::twoDecimals(amount)},
                                            {u"purpose"_s, u"Order"_s},
                                            {u"buyer_name"_s, buyerName},
                                            {u"email"_s, email},
                                            {u"allow_repeated_payments"_s, u"false"_s},
                                            {u"send_email"_s, u"false"_s},
                                            {u"send_sms"_s, u"false"_s},
                                            {u"redirect_url"_s, returnAddress().toString()}});
    const HttpReply reply =
        co_await http().postBytes(QUrl(apiBase() + u"/payment-requests/"_s), instamojoHeaders(), body);
    using R = Result<PaymentRequest>;
    if (!reply.answered())
        co_return R::error(reply.error);
    const Decoded<Json> answer = json::parse(reply.body);
    if (!answer || !answer->is_object())
        co_return R::error(u"Instamojo's answer is not JSON"_s, reply.status);
    if (answer->value("success", Json()) != Json(true)) {
        const Json message = answer->value("message", Json());
        co_return R::noResult(reply.status, message.is_string() ? QString::fromStdString(message.get<std::string>())
                                                                : QString::fromStdString(message.dump()));
    }
    const Json request = answer->value("payment_request", Json());
    const PaymentRequest made{payments::textAt(request, "id"), payments::textAt(request, "longurl")};
    if (made.longUrl.isEmpty())
        co_return R::error(u"Instamojo's answer holds no payment form"_s, reply.status);
    co_return R::ok(made);
}

QCoro::Task<Result<Json>> paymentStatus(QString paymentId)
{
    if (!isValidPaymentId(paymentId))
        co_return Result<Json>::error(u"not a payment id"_s);
    const HttpReply reply =
        co_await http().get(QUrl(apiBase() + u"/payments/"_s + paymentId + u"/"_s), instamojoHeaders());
    if (!reply.answered())
        co_return Result<Json>::error(reply.error);
    const Decoded<Json> answer = json::parse(reply.body);
    if (!answer || !answer->is_object())
        co_return Result<Json>::error(u"Instamojo's answer is not JSON"_s, reply.status);
    co_return Result<Json>::ok(*answer);
}

} // namespace instamojo_api

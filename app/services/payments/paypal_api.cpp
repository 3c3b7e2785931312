/*
 * Drives a PayPal payment over its REST API and turns each reply into a payments::Outcome. The
 * steps depend on each other through the outcome's handle: getAccessToken puts the token there,
 * createPaypalPayment sends that token with the body from getOrderParams and gets back the
 * approval page and the execute link, and executePayment posts the payer's id to that link. All
 * three replies pass through outcomeOf, which tells them apart by their content. The object keeps
 * nothing between calls but the base address, so the caller carries token, link and payer id
 * along.
 */
#include "services/payments/paypal_api.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"
#include "services/payments/payment_service.h"

using namespace Qt::StringLiterals;

namespace {

// An empty setting counts as unset, so the fallback also applies to a key that is present but
// blank.
QString settingOr(QStringView key, const QString &fallback)
{
    const QString value = app_config::setting(key);
    return value.isEmpty() ? fallback : value;
}

Json transactionOf(const QString &total, const QString &currency)
{
    // The same text serves as total and subtotal. Adding another amount to the details means
    // changing the total too, as PayPal expects the parts to add up to it.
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

using payments::textAt;

// PayPal's names of a refusal that is about the payer's funds, not the request.
bool isDecline(const QString &name)
{
    // The match is exact and case-sensitive. A name outside this list makes outcomeOf report
    // Failed instead of Declined.
    static const QStringList declines{u"INSTRUMENT_DECLINED"_s, u"PAYMENT_DENIED"_s,    u"TRANSACTION_REFUSED"_s,
                                      u"CREDIT_CARD_REFUSED"_s, u"PAYER_CANNOT_PAY"_s, u"INSUFFICIENT_FUNDS"_s};
    return declines.contains(name);
}

payments::Outcome paymentOutcome(const Json &payment)
{
    const QString id = textAt(payment, "id");
    const QString state = textAt(payment, "state");
    if (state == u"created") {
        QString execute, approval;
        // The first non-empty address of each kind is kept and later duplicates are ignored. Links
        // with other rel values, such as "self", are skipped.
        for (const Json &link : payments::memberOf(payment, "links")) {
            const QString rel = textAt(link, "rel");
            if (rel == u"execute" && execute.isEmpty())
                execute = textAt(link, "href");
            else if (rel == u"approval_url" && approval.isEmpty())
                approval = textAt(link, "href");
        }
        return payments::Outcome::pending(id, QUrl(approval), execute);
    }
    // An approved payment without an id does not match here or below and ends as Failed, so
    // nothing is reported as paid that cannot be identified afterwards.
    if ((state == u"approved" || state == u"completed") && !id.isEmpty())
        return payments::Outcome::paid(id);
    if (state == u"failed") {
        const QString reason = textAt(payment, "failure_reason");
        return payments::Outcome::declined(reason.isEmpty() ? u"PayPal could not complete the payment"_s : reason);
    }
    // The state itself becomes the outcome's text, so "expired" stays distinguishable from
    // "canceled" although both are Cancelled.
    if (state == u"canceled" || state == u"expired")
        return payments::Outcome::cancelled(state);
    return payments::Outcome::failed(u"PayPal's payment is in no known state"_s);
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
    // defaultDomain takes part in the check, so credentials alone are not enough: without an API
    // address the result is false.
    return !app_config::setting(u"paypal_client_id").isEmpty() && !app_config::setting(u"paypal_secret").isEmpty() &&
           !defaultDomain().isEmpty();
}

QString PaypalServices::defaultDomain()
{
    return payments::serviceAddress(u"paypal_api_url").toString();
}

// The order of the checks matters: first whether the reply reads as an object, then the HTTP
// status, then a token, and last a payment state.
payments::Outcome PaypalServices::outcomeOf(const HttpReply &reply)
{
    std::variant<Json, payments::Outcome> read = payments::objectOf(reply, u"PayPal"_s);
    if (const payments::Outcome *failed = std::get_if<payments::Outcome>(&read))
        return *failed;
    const Json &body = std::get<Json>(read);
    if (reply.status < 200 || reply.status > 299) {
        // The most readable text wins: "message", then OAuth's "error_description", then its bare
        // "error" code, then a sentence with the status. For {"error": "invalid_client",
        // "error_description": "Authentication failed"} the text is "Authentication failed".
        QString message = textAt(body, "message");
        if (message.isEmpty())
            message = textAt(body, "error_description");
        if (message.isEmpty())
            message = textAt(body, "error");
        if (message.isEmpty())
            message = u"PayPal refused the request (status %1)"_s.arg(reply.status);
        // The name decides the kind and not the status: a 400 named INSTRUMENT_DECLINED is
        // Declined, a 400 named VALIDATION_ERROR is Failed. Both keep 400 as their status.
        const payments::Outcome refused =
            isDecline(textAt(body, "name")) ? payments::Outcome::declined(message) : payments::Outcome::failed(message);
        return refused.withStatus(reply.status);
    }
    // This has to come before paymentOutcome, because a token reply has no "state" and would end
    // there as Failed.
    const QString token = textAt(body, "access_token");
    if (!token.isEmpty())
        return payments::Outcome::pending({}, {}, token).withStatus(reply.status);
    return paymentOutcome(body).withStatus(reply.status);
}

QCoro::Task<payments::Outcome> PaypalServices::getAccessToken()
{
    // The path starts with a slash, so domain is expected without one at its end.
    const QUrl url(domain + u"/v1/oauth2/token?grant_type=client_credentials"_s);
    const HttpHeaders headers{
        basicAuthorization(app_config::setting(u"paypal_client_id"), app_config::setting(u"paypal_secret"))};
    const HttpReply reply = co_await http().post(url, headers);
    const payments::Outcome outcome = outcomeOf(reply);
    // outcomeOf also gives Pending for a created payment without an execute link. An empty handle
    // therefore means no token, and is turned into a failure before a caller could send an empty
    // Bearer header.
    if (outcome.isPending() && outcome.handle.isEmpty())
        co_return payments::Outcome::failed(u"PayPal's answer holds no access token"_s, reply.status);
    co_return outcome;
}

// The parameters are taken by value because the coroutine suspends at the request, and references
// to the caller's objects might no longer be valid when it resumes.
QCoro::Task<payments::Outcome> PaypalServices::createPaypalPayment(Json orderParams, QString accessToken)
{
    const HttpReply reply = co_await http().postBytes(QUrl(domain + u"/v1/payments/payment"_s), bearer(accessToken),
                                                      QByteArray::fromStdString(orderParams.dump()));
    co_return outcomeOf(reply);
}

QCoro::Task<payments::Outcome> PaypalServices::executePayment(QString executeUrl, QString payerId, QString accessToken)
{
    const QUrl target(executeUrl);
    const QUrl base(domain);
    // The check runs before the request, so a foreign link never receives the Bearer header. QUrl
    // gives port -1 when none is written, so an address with an explicit :443 does not match one
    // without a port.
    if (target.scheme() != base.scheme() || target.host() != base.host() || target.port() != base.port())
        co_return payments::Outcome::failed(u"The execute link is not on PayPal's API address"_s);
    const HttpReply reply =
        co_await http().postBytes(target, bearer(accessToken), QByteArray::fromStdString(payerBody(payerId).dump()));
    co_return outcomeOf(reply);
}

Json PaypalServices::getOrderParams(payments::Money amount, const QString &currency, const QUrl &returnUrl,
                                    const QUrl &cancelUrl)
{
    const QString total = amount.twoDecimals();
    // With the intent "sale" the money is taken when the payment is executed, with no separate
    // capture. The order is sent as one transaction.
    return Json{{"intent", "sale"},
                {"payer", {{"payment_method", "paypal"}}},
                {"transactions", Json::array({transactionOf(total, currency)})},
                {"note_to_payer", "Contact us for any questions on your order."},
                {"redirect_urls",
                 {{"return_url", returnUrl.toString().toStdString()}, {"cancel_url", cancelUrl.toString().toStdString()}}}};
}

/*
 * Creates Razorpay orders over HTTP and translates both that reply and the later checkout event
 * into a payments::Outcome. createOrder sends the amount and receipt, and outcomeOf yields the
 * order id as a pending outcome, since an order alone moves no money. The checkout then reports
 * through outcomeOfCheckout, whose paid outcome carries the order id next to the payment id and
 * signature. Both halves read the same key id setting, and configured tells whether the settings
 * they need are there.
 */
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
    // The amount goes out as an integer in the currency's smallest unit: 500.00 INR is 50000. The
    // currency comes from the setting and not from the caller, so amountMinor has to be in that
    // currency.
    return Json{{"amount", amountMinor}, {"currency", currency().toStdString()}, {"receipt", receipt.toStdString()}};
}

using payments::memberOf;
using payments::Outcome;
using payments::textAt;

} // namespace

bool configured()
{
    // The checkout script is part of the check because an order without a checkout to pay it in
    // would be of no use.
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

Outcome outcomeOf(const HttpReply &reply)
{
    std::variant<Json, Outcome> read = payments::objectOf(reply, u"Razorpay"_s);
    if (const Outcome *failed = std::get_if<Outcome>(&read))
        return *failed;
    const Json &body = std::get<Json>(read);
    const Json &error = memberOf(body, "error");
    // An error object counts as a refusal even under a 2xx status, and a status outside 2xx does
    // so even without one. In the latter case the text falls back to the status.
    if (!error.is_null() || reply.status < 200 || reply.status > 299) {
        const QString description = textAt(error, "description");
        return Outcome::failed(description.isEmpty() ? u"Razorpay refused the request (status %1)"_s.arg(reply.status)
                                                     : description,
                               reply.status);
    }
    const QString id = textAt(body, "id");
    // A readable 2xx answer can still lack an id, and the checkout would then have no order to
    // refer to.
    if (id.isEmpty())
        return Outcome::failed(u"Razorpay's answer holds no order"_s, reply.status);
    return Outcome::pending(id).withStatus(reply.status);
}

Outcome outcomeOfCheckout(const QString &event, const Json &data)
{
    if (event == u"payment.success") {
        const QString id = textAt(data, "razorpay_payment_id");
        // Only the payment id is required. A missing order id or signature is passed on as empty
        // text.
        if (id.isEmpty())
            return Outcome::failed(u"Razorpay's success holds no payment id"_s);
        // What the backend checks the payment with, in the order it reads it.
        return Outcome::paid(id, Json{{"razorpay_payment_id", id.toStdString()},
                                      {"razorpay_order_id", textAt(data, "razorpay_order_id").toStdString()},
                                      {"razorpay_signature", textAt(data, "razorpay_signature").toStdString()}});
    }
    if (event == u"payment.external_wallet") {
        const Json &wallet = memberOf(data, "external_wallet");
        // The wallet's name travels as the outcome's text. A name that is absent or no string
        // becomes the literal word "null".
        return Outcome::cancelled(wallet.is_string() ? QString::fromStdString(wallet.get<std::string>()) : u"null"_s);
    }
    if (event != u"payment.error")
        return Outcome::failed(u"Razorpay's checkout ended without an outcome"_s);
    // The message is Razorpay's answer as JSON text; anything else stands as it came.
    const QString message = textAt(data, "message");
    const Decoded<Json> parsed = json::parse(message);
    // The parsed value is held in a local because error, taken from it below, must not outlive it.
    // When the message is no JSON this is null, description stays empty and the raw message
    // becomes the reason.
    const Json answer = parsed ? *parsed : Json();
    const Json &error = memberOf(answer, "error");
    const QString description = textAt(error, "description");
    const QString reason = description.isEmpty() ? message : description;
    const Json &code = memberOf(data, "code");
    const QString why = textAt(error, "reason");
    if (why == u"payment_failed" || textAt(error, "source") == u"bank" || textAt(error, "source") == u"customer")
        return Outcome::declined(reason);
    if (code == Json(PAYMENT_CANCELLED) || why == u"payment_cancelled")
        return Outcome::cancelled(reason);
    return Outcome::failed(reason);
}

QCoro::Task<Outcome> createOrder(qint64 amountMinor, QString receipt)
{
    HttpHeaders headers{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    // Basic authentication takes the key id as the user name and the key secret as the password.
    HttpHeader authorization = basicAuthorization(keyId(), app_config::setting(u"razorpay_key_secret"));
    authorization.name = "authorization";
    headers.append(authorization);
    const Json body = orderBody(amountMinor, receipt);
    const HttpReply reply = co_await http().post(QUrl(apiBase() + u"/v1/orders"_s), headers, body);
    const Outcome order = outcomeOf(reply);
    // The log gets the status alone. The reason travels in the returned outcome.
    if (!order.isPending())
        qCWarning(lcRazorpay).noquote() << "error razorpay::::: order not created, status" << reply.status;
    co_return order;
}

} // namespace razorpay_api

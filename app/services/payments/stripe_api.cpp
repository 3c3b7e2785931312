#include "services/payments/stripe_api.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"
#include "models/cart/stripe_intent_response.h"
#include "services/payments/payment_service.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace stripe_api {

namespace {

QString apiBase()
{
    return payments::serviceAddress(u"stripe_api_url").toString();
}

QString currency()
{
    const QString value = app_config::setting(u"stripe_currency");
    return value.isEmpty() ? u"USD"_s : value;
}

HttpHeaders headersWith(const QString &key)
{
    return {{"Content-Type", "application/x-www-form-urlencoded"}, {"Authorization", "Bearer " + key.toUtf8()}};
}

HttpHeaders publishableHeaders()
{
    return headersWith(app_config::setting(u"stripe_publishable_key"));
}

// Stripe's answers carry their own error object; its message is the useful text.
Result<Json> stripeAnswer(const HttpReply &reply)
{
    if (!reply.answered())
        return Result<Json>::error(reply.error);
    Decoded<Json> body = json::parse(reply.body);
    if (!body || !body->is_object())
        return Result<Json>::error(u"Stripe's answer is not a JSON object"_s, reply.status);
    if (reply.status < 200 || reply.status > 299 || body->contains("error")) {
        const Json *error = body->contains("error") ? &(*body)["error"] : nullptr;
        QString message = u"Stripe refused the request"_s;
        if (error && error->is_object() && error->contains("message") && (*error)["message"].is_string())
            message = QString::fromStdString((*error)["message"].get<std::string>());
        return Result<Json>::error(message, reply.status);
    }
    return Result<Json>::ok(std::move(body).value());
}

bool allDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

bool CardDetails::validCvc() const
{
    return allDigits(cvc) && (cvc.size() == 3 || cvc.size() == 4);
}

bool CardDetails::validDate() const
{
    if (expMonth < 1 || expMonth > 12 || expYear < 2000 || expYear > 2100)
        return false;
    const QDate today = QDate::currentDate();
    return expYear > today.year() || (expYear == today.year() && expMonth >= today.month());
}

bool CardDetails::validNumber() const
{
    if (!allDigits(number) || number.size() < 12 || number.size() > 19)
        return false;
    // Luhn's check digit.
    int sum = 0;
    bool twice = false;
    for (qsizetype i = number.size() - 1; i >= 0; --i) {
        int digit = number.at(i).digitValue();
        if (twice && (digit *= 2) > 9)
            digit -= 9;
        sum += digit;
        twice = !twice;
    }
    return sum % 10 == 0;
}

void CardDetails::clear()
{
    number.fill(u'0');
    cvc.fill(u'0');
    *this = CardDetails{};
}

bool configured()
{
    return !apiBase().isEmpty() && !app_config::setting(u"stripe_publishable_key").isEmpty() &&
           !app_config::setting(u"stripe_secret_key").isEmpty();
}

QString intentIdOf(const QString &clientSecret)
{
    const qsizetype at = clientSecret.indexOf(u"_secret_");
    return at < 0 ? clientSecret : clientSecret.left(at);
}

QCoro::Task<Result<Json>> createPaymentMethod(CardDetails card)
{
    const QByteArray body = formUrlEncoded({{u"type"_s, u"card"_s},
                                            {u"card[number]"_s, card.number},
                                            {u"card[exp_month]"_s, QString::number(card.expMonth)},
                                            {u"card[exp_year]"_s, QString::number(card.expYear)},
                                            {u"card[cvc]"_s, card.cvc},
                                            {u"billing_details[address][postal_code]"_s, card.postalCode}});
    card.clear();
    const HttpReply reply = co_await http().postBytes(QUrl(apiBase() + u"/v1/payment_methods"_s),
                                                      publishableHeaders(), body);
    co_return stripeAnswer(reply);
}

QCoro::Task<Result<QString>> postCreatePaymentIntent(qint64 amountMinor, QString email, QString paymentMethodId,
                                                     QString returnUrl)
{
    const QByteArray body = formUrlEncoded({{u"amount"_s, QString::number(amountMinor)},
                                            {u"currency"_s, currency()},
                                            {u"payment_method"_s, paymentMethodId},
                                            {u"automatic_payment_methods[enabled]"_s, u"true"_s},
                                            {u"return_url"_s, returnUrl},
                                            {u"confirm"_s, u"true"_s},
                                            {u"receipt_email"_s, email}});
    const HttpReply reply = co_await http().postBytes(
        QUrl(apiBase() + u"/v1/payment_intents"_s), headersWith(app_config::setting(u"stripe_secret_key")), body);
    if (!reply.answered())
        co_return Result<QString>::error(reply.error);
    // Whatever the status, only an intent counts; Stripe's error object is shown for what it is.
    Decoded<StripeIntentResponse> intent = stripeIntentResponseFromJson(reply.body);
    if (!intent) {
        const Result<Json> answer = stripeAnswer(reply);
        co_return Result<QString>::error(answer ? intent.error().toString() : answer.message(), reply.status);
    }
    co_return Result<QString>::ok(intent->paymentIntent.clientSecret.value_or(QString()));
}

QCoro::Task<Result<Json>> retrievePaymentIntent(QString clientSecret)
{
    QUrl url(apiBase() + u"/v1/payment_intents/"_s + percentEncodedSegment(intentIdOf(clientSecret)));
    url.setQuery(QString::fromLatin1(formUrlEncoded({{u"client_secret"_s, clientSecret}})));
    const HttpReply reply = co_await http().get(url, publishableHeaders());
    co_return stripeAnswer(reply);
}

QCoro::Task<Result<Json>> confirmPaymentIntent(QString clientSecret, QString paymentMethodId, QString returnUrl)
{
    const QByteArray body = formUrlEncoded({{u"client_secret"_s, clientSecret},
                                            {u"payment_method"_s, paymentMethodId},
                                            {u"return_url"_s, returnUrl}});
    const HttpReply reply = co_await http().postBytes(
        QUrl(apiBase() + u"/v1/payment_intents/"_s + percentEncodedSegment(intentIdOf(clientSecret)) + u"/confirm"_s),
        publishableHeaders(), body);
    co_return stripeAnswer(reply);
}

} // namespace stripe_api

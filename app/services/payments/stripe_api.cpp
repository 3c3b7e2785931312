/*
 * Runs card payments against Stripe's REST API with form-encoded requests and reads each reply
 * into a payments::Outcome. createPaymentMethod turns the card into a method id, which
 * postCreatePaymentIntent charges and confirms in one request. If the intent then waits for the
 * payer, its outcome carries the client secret as handle, and retrievePaymentIntent or
 * confirmPaymentIntent continue from that secret alone. No state is kept here between calls.
 * CardDetails checks a typed card locally and does not contact Stripe.
 */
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

using payments::memberOf;
using payments::Outcome;
using payments::textAt;

Outcome intentOutcome(const Json &intent)
{
    const QString id = textAt(intent, "id");
    const QString status = textAt(intent, "status");
    const QString secret = textAt(intent, "client_secret");
    if (status == u"succeeded") {
        // The client secret still reads the intent back.
        Outcome paid = Outcome::paid(id);
        // Outcome::paid is given only the id, so the secret is added afterwards for a later
        // retrievePaymentIntent.
        paid.handle = secret;
        return paid;
    }
    if (status == u"requires_action") {
        const Json &next = memberOf(intent, "next_action");
        QUrl page;
        if (textAt(next, "type") == u"redirect_to_url")
            page = QUrl(textAt(memberOf(next, "redirect_to_url"), "url"));
        // Only web addresses are passed on as a page to open. With another scheme the outcome
        // stays Pending with its secret but has no page.
        if (!page.isEmpty() && page.scheme() != u"https" && page.scheme() != u"http")
            page.clear();
        return Outcome::pending(id, page, secret);
    }
    if (status == u"requires_confirmation")
        return Outcome::pending(id, {}, secret);
    // The handle is left empty because the payer has nothing to do in these states; a handle marks
    // an intent that can be continued.
    if (status == u"processing" || status == u"requires_capture")
        return Outcome::pending(id);
    // Stripe uses this status both for a new intent without a card and for one whose card was
    // refused. The presence of last_payment_error tells them apart.
    if (status == u"requires_payment_method") {
        const Json &error = memberOf(intent, "last_payment_error");
        if (error.is_object())
            return Outcome::declined(textAt(error, "message"));
        return Outcome::pending(id);
    }
    if (status == u"canceled")
        return Outcome::cancelled(textAt(intent, "cancellation_reason"));
    return Outcome::failed(u"Stripe's payment intent is in no known state"_s);
}

bool allDigits(const QString &text)
{
    // Only ASCII digits pass. QChar's own digit test would also accept digits of other scripts.
    // Empty text is rejected explicitly, since all_of is true for an empty range.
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
    // A card is good through the whole of its expiry month: in June 2030, 6/2030 passes and 5/2030
    // does not. The current date comes from the device's clock.
    return expYear > today.year() || (expYear == today.year() && expMonth >= today.month());
}

bool CardDetails::validNumber() const
{
    // Checking for digits first also guarantees that digitValue below never returns -1.
    if (!allDigits(number) || number.size() < 12 || number.size() > 19)
        return false;
    // Luhn's check digit.
    int sum = 0;
    bool twice = false;
    // From the right, every second digit is doubled, and 9 is taken off a result above 9, which
    // equals adding its two digits: 7 gives 14, then 5. For 4242424242424242 each pair gives 2 + 8
    // = 10, so the eight pairs sum to 80 and the number passes.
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
    // Text without the marker is returned whole, so a bare intent id also works.
    const qsizetype at = clientSecret.indexOf(u"_secret_");
    return at < 0 ? clientSecret : clientSecret.left(at);
}

Outcome outcomeOf(const HttpReply &reply)
{
    std::variant<Json, Outcome> read = payments::objectOf(reply, u"Stripe"_s);
    if (const Outcome *failed = std::get_if<Outcome>(&read))
        return *failed;
    const Json &body = std::get<Json>(read);
    const Json &error = memberOf(body, "error");
    // An error object is a refusal whatever the status, and a non-2xx status is one even without
    // an error object. Only the type "card_error" is Declined, so a wrong key or parameter does
    // not look like a refused card.
    if (!error.is_null() || reply.status < 200 || reply.status > 299) {
        QString message = textAt(error, "message");
        if (message.isEmpty())
            message = u"Stripe refused the request (status %1)"_s.arg(reply.status);
        const Outcome refused =
            textAt(error, "type") == u"card_error" ? Outcome::declined(message) : Outcome::failed(message);
        return refused.withStatus(reply.status);
    }
    // Stripe names the kind of each object in "object". A payment method without an id falls
    // through to the failure below.
    const QString object = textAt(body, "object");
    if (object == u"payment_intent")
        return intentOutcome(body).withStatus(reply.status);
    if (object == u"payment_method" && !textAt(body, "id").isEmpty())
        return Outcome::pending(textAt(body, "id")).withStatus(reply.status);
    return Outcome::failed(u"Stripe's answer is neither a payment method nor a payment intent"_s, reply.status);
}

QCoro::Task<Outcome> createPaymentMethod(CardDetails card)
{
    const QByteArray body = formUrlEncoded({{u"type"_s, u"card"_s},
                                            {u"card[number]"_s, card.number},
                                            {u"card[exp_month]"_s, QString::number(card.expMonth)},
                                            {u"card[exp_year]"_s, QString::number(card.expYear)},
                                            {u"card[cvc]"_s, card.cvc},
                                            {u"billing_details[address][postal_code]"_s, card.postalCode}});
    // Cleared before the suspension, so the coroutine does not keep the card's fields while it
    // waits. The encoded body still contains them until the coroutine ends.
    card.clear();
    const HttpReply reply = co_await http().postBytes(QUrl(apiBase() + u"/v1/payment_methods"_s),
                                                      publishableHeaders(), body);
    co_return outcomeOf(reply);
}

QCoro::Task<Outcome> postCreatePaymentIntent(qint64 amountMinor, QString email, QString paymentMethodId,
                                             QString returnUrl)
{
    // The amount is in the currency's smallest unit, so 12.50 USD is 1250. Because "confirm" is
    // set, the reply can already be succeeded or ask for 3-D Secure, which returns to return_url.
    const QByteArray body = formUrlEncoded({{u"amount"_s, QString::number(amountMinor)},
                                            {u"currency"_s, currency()},
                                            {u"payment_method"_s, paymentMethodId},
                                            {u"automatic_payment_methods[enabled]"_s, u"true"_s},
                                            {u"return_url"_s, returnUrl},
                                            {u"confirm"_s, u"true"_s},
                                            {u"receipt_email"_s, email}});
    const HttpReply reply = co_await http().postBytes(
        QUrl(apiBase() + u"/v1/payment_intents"_s), headersWith(app_config::setting(u"stripe_secret_key")), body);
    const Outcome outcome = outcomeOf(reply);
    // Failures leave before the decoding below, so Stripe's own message is kept and not replaced
    // by a decoding error.
    if (outcome.kind == Outcome::Kind::Failed || outcome.kind == Outcome::Kind::Declined)
        co_return outcome;
    // Only a whole payment intent counts.
    const Decoded<StripeIntentResponse> intent = stripeIntentResponseFromJson(reply.body);
    // A Paid, Pending or Cancelled outcome stands only if the same body also decodes as a full
    // intent. Otherwise the decoder's error becomes the reason.
    if (!intent)
        co_return Outcome::failed(intent.error().toString(), reply.status);
    co_return outcome;
}

QCoro::Task<Outcome> retrievePaymentIntent(QString clientSecret)
{
    // The path takes only the part before "_secret_", while the query carries the whole secret,
    // which is what lets the publishable key read the intent.
    QUrl url(apiBase() + u"/v1/payment_intents/"_s + percentEncodedSegment(intentIdOf(clientSecret)));
    url.setQuery(QString::fromLatin1(formUrlEncoded({{u"client_secret"_s, clientSecret}})));
    const HttpReply reply = co_await http().get(url, publishableHeaders());
    co_return outcomeOf(reply);
}

QCoro::Task<Outcome> confirmPaymentIntent(QString clientSecret, QString paymentMethodId, QString returnUrl)
{
    const QByteArray body = formUrlEncoded({{u"client_secret"_s, clientSecret},
                                            {u"payment_method"_s, paymentMethodId},
                                            {u"return_url"_s, returnUrl}});
    // The secret in the body authorises this call together with the publishable key. The reply is
    // read like any other intent, so confirming may again end in Pending with a page to open.
    const HttpReply reply = co_await http().postBytes(
        QUrl(apiBase() + u"/v1/payment_intents/"_s + percentEncodedSegment(intentIdOf(clientSecret)) + u"/confirm"_s),
        publishableHeaders(), body);
    co_return outcomeOf(reply);
}

} // namespace stripe_api

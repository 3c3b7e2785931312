/*
 * Decodes a Stripe payment intent into structs and encodes it again. stripeIntentResponseFromJson
 * parses the text and calls StripeIntentResponse::fromJson, which decodes the whole object as a
 * PaymentIntent; that in turn decodes its payment method options and their card. Some fields
 * become typed optionals, while others stay raw JSON. StripeIntentResponse::toJson puts the intent
 * one level deeper, under "paymentIntent", so its output does not have the shape that the matching
 * fromJson reads.
 */
#include "models/cart/stripe_intent_response.h"

using json::orNull;

namespace {

// Converter for the reader's read call: it returns a null string on success, or the reason for the
// failure. An empty array is accepted and gives an empty list; null, a single text or an array
// with one non-text item is refused.
QString textList(const Json &value, QStringList &out)
{
    if (!value.is_array())
        return QStringLiteral("expected a list of texts");
    // The texts are gathered aside and moved into out only after the last one has passed, so
    // ["card", 5] leaves out as it was rather than holding just "card".
    QStringList items;
    for (const Json &item : value) {
        if (!item.is_string())
            return QStringLiteral("expected a list of texts");
        items.append(QString::fromStdString(item.get<std::string>()));
    }
    out = std::move(items);
    return {};
}

} // namespace

Decoded<Card> Card::fromJson(const Json &j, const json::Path &at)
{
    Card c;
    json::Reader rd(j, at);
    rd.any("installments", c.installments)
        .any("network", c.network)
        .text("request_three_d_secure", c.requestThreeDSecure);
    return rd.finish(std::move(c));
}

Json Card::toJson() const
{
    return Json{{"installments", installments},
                {"network", network},
                {"request_three_d_secure", orNull(requestThreeDSecure)}};
}

Decoded<PaymentMethodOptions> PaymentMethodOptions::fromJson(const Json &j, const json::Path &at)
{
    PaymentMethodOptions o;
    json::Reader rd(j, at);
    // The card is a plain member, not an optional, so it cannot record absence; Required makes a
    // missing card an error instead of a Card with empty fields.
    rd.object("card", o.card, &Card::fromJson, json::Required);
    return rd.finish(std::move(o));
}

Json PaymentMethodOptions::toJson() const
{
    // The double braces make an object with one entry; with a single pair the library would build
    // a two-element array of "card" and the card's JSON.
    return Json{{"card", card.toJson()}};
}

Decoded<PaymentIntent> PaymentIntent::fromJson(const Json &j, const json::Path &at)
{
    PaymentIntent p;
    json::Reader rd(j, at);
    // An intent lacking payment_method_options or payment_method_types fails, whatever else it
    // holds. The other keys carry no Required mark.
    rd.text("id", p.id)
        .text("object", p.object)
        .integer("amount", p.amount)
        .integer("amount_capturable", p.amountCapturable)
        .integer("amount_received", p.amountReceived)
        .any("application", p.application)
        .any("application_fee_amount", p.applicationFeeAmount)
        .any("canceled_at", p.canceledAt)
        .any("cancellation_reason", p.cancellationReason)
        .text("capture_method", p.captureMethod)
        .text("client_secret", p.clientSecret)
        .text("confirmation_method", p.confirmationMethod)
        .integer("created", p.created)
        .text("currency", p.currency)
        .any("customer", p.customer)
        .any("description", p.description)
        .any("invoice", p.invoice)
        .any("last_payment_error", p.lastPaymentError)
        .boolean("livemode", p.livemode)
        .any("next_action", p.nextAction)
        .any("on_behalf_of", p.onBehalfOf)
        .text("payment_method", p.paymentMethod)
        .object("payment_method_options", p.paymentMethodOptions, &PaymentMethodOptions::fromJson, json::Required)
        .read("payment_method_types", p.paymentMethodTypes, &textList, json::Required)
        .text("receipt_email", p.receiptEmail)
        .any("review", p.review)
        .any("setup_future_usage", p.setupFutureUsage)
        .any("shipping", p.shipping)
        .any("source", p.source)
        .any("statement_descriptor", p.statementDescriptor)
        .any("statement_descriptor_suffix", p.statementDescriptorSuffix)
        .text("status", p.status)
        .any("transfer_data", p.transferData)
        .any("transfer_group", p.transferGroup);
    return rd.finish(std::move(p));
}

Json PaymentIntent::toJson() const
{
    // Starts as an array so that an empty list is written as []; a default Json would stay null,
    // which textList refuses on reading.
    Json types = Json::array();
    for (const QString &type : paymentMethodTypes)
        types.push_back(type.toStdString());
    // Raw Json members are written directly because an unset one is already null; the optionals
    // need orNull to get the same result.
    return Json{{"id", orNull(id)},
                {"object", orNull(object)},
                {"amount", orNull(amount)},
                {"amount_capturable", orNull(amountCapturable)},
                {"amount_received", orNull(amountReceived)},
                {"application", application},
                {"application_fee_amount", applicationFeeAmount},
                {"canceled_at", canceledAt},
                {"cancellation_reason", cancellationReason},
                {"capture_method", orNull(captureMethod)},
                {"client_secret", orNull(clientSecret)},
                {"confirmation_method", orNull(confirmationMethod)},
                {"created", orNull(created)},
                {"currency", orNull(currency)},
                {"customer", customer},
                {"description", description},
                {"invoice", invoice},
                {"last_payment_error", lastPaymentError},
                {"livemode", orNull(livemode)},
                {"next_action", nextAction},
                {"on_behalf_of", onBehalfOf},
                {"payment_method", orNull(paymentMethod)},
                {"payment_method_options", paymentMethodOptions.toJson()},
                {"payment_method_types", types},
                {"receipt_email", orNull(receiptEmail)},
                {"review", review},
                {"setup_future_usage", setupFutureUsage},
                {"shipping", shipping},
                {"source", source},
                {"statement_descriptor", statementDescriptor},
                {"statement_descriptor_suffix", statementDescriptorSuffix},
                {"status", orNull(status)},
                {"transfer_data", transferData},
                {"transfer_group", transferGroup}};
}

Decoded<StripeIntentResponse> StripeIntentResponse::fromJson(const Json &j, const json::Path &at)
{
    // The intent sits at the same place as the response, so the path is passed on without an added
    // key and an error can be returned as it is.
    Decoded<PaymentIntent> intent = PaymentIntent::fromJson(j, at);
    if (!intent)
        return intent.error();
    return StripeIntentResponse{std::move(intent).value()};
}

Json StripeIntentResponse::toJson() const
{
    return Json{{"paymentIntent", paymentIntent.toJson()}};
}

Decoded<StripeIntentResponse> stripeIntentResponseFromJson(const QByteArray &text)
{
    return json::decodeObjectText(text, &StripeIntentResponse::fromJson);
}

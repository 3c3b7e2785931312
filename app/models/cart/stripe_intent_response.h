/*
 * Data types for a decoded Stripe payment intent, nested as StripeIntentResponse, PaymentIntent,
 * PaymentMethodOptions and Card, each with its own conversion from and to JSON. Members of type
 * Json hold a value as sent and are null until set; the optional ones hold a value of a fixed type
 * or nothing.
 */
#pragma once

#include "core/json/json.h"
#include "core/json/reader.h"

#include <QString>
#include <QStringList>

#include <optional>

// A Stripe payment intent as the service answers it (the object itself, not wrapped).

struct Card {
    Json installments;
    Json network;
    std::optional<QString> requestThreeDSecure;

    static Decoded<Card> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

struct PaymentMethodOptions {
    Card card;

    static Decoded<PaymentMethodOptions> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

struct PaymentIntent {
    std::optional<QString> id;
    std::optional<QString> object;
    std::optional<qint64> amount;
    std::optional<qint64> amountCapturable;
    std::optional<qint64> amountReceived;
    Json application;
    Json applicationFeeAmount;
    Json canceledAt;
    Json cancellationReason;
    std::optional<QString> captureMethod;
    std::optional<QString> clientSecret;
    std::optional<QString> confirmationMethod;
    std::optional<qint64> created;
    std::optional<QString> currency;
    Json customer;
    Json description;
    Json invoice;
    Json lastPaymentError;
    std::optional<bool> livemode;
    Json nextAction;
    Json onBehalfOf;
    std::optional<QString> paymentMethod;
    // Not optional: decoding fails without it, and encoding writes it even for an intent built in
    // code.
    PaymentMethodOptions paymentMethodOptions;
    // Decoded only from an array of texts; an empty list is written as [], not null.
    QStringList paymentMethodTypes;
    std::optional<QString> receiptEmail;
    Json review;
    Json setupFutureUsage;
    Json shipping;
    Json source;
    Json statementDescriptor;
    Json statementDescriptorSuffix;
    std::optional<QString> status;
    Json transferData;
    Json transferGroup;

    static Decoded<PaymentIntent> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

struct StripeIntentResponse {
    // StripeIntentResponse::fromJson fills this by position in a braced list, so a member placed
    // before it would break that.
    PaymentIntent paymentIntent;

    // The whole map is the intent.
    static Decoded<StripeIntentResponse> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

Decoded<StripeIntentResponse> stripeIntentResponseFromJson(const QByteArray &text);

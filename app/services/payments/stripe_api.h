#pragma once

#include "core/http/result.h"
#include "core/json/json.h"

#include <QCoroTask>
#include <QString>

// Stripe's REST API: the card client's calls with the publishable key, and the intent creation
// with the secret key. Keys and the API address are settings; none is ever printed. Every call
// is Ok only for an answer Stripe accepted; otherwise Error with Stripe's own message when it
// gave one.
namespace stripe_api {

// The card as typed. It lives only in memory and is never printed.
struct CardDetails {
    QString number; // digits only
    int expMonth = 0;
    int expYear = 0; // four digits
    QString cvc;
    QString postalCode;

    bool validCvc() const;
    bool validDate() const;
    bool validNumber() const;
    void clear();
};

// Both keys and the API address are set.
bool configured();

// POST /v1/payment_methods (type card): the payment method object; its "id" starts with "pm_".
QCoro::Task<Result<Json>> createPaymentMethod(CardDetails card);
// POST /v1/payment_intents with the secret key; the answer's body, whatever its status, decoded
// as a payment intent: its client secret (an answer that is not an intent is an Error).
QCoro::Task<Result<QString>> postCreatePaymentIntent(qint64 amountMinor, QString email, QString paymentMethodId,
                                                     QString returnUrl);
// GET /v1/payment_intents/{id}?client_secret=...: the intent as a map.
QCoro::Task<Result<Json>> retrievePaymentIntent(QString clientSecret);
// POST /v1/payment_intents/{id}/confirm with the payment method and the return address.
QCoro::Task<Result<Json>> confirmPaymentIntent(QString clientSecret, QString paymentMethodId, QString returnUrl);

// "pi_123" of "pi_123_secret_abc".
QString intentIdOf(const QString &clientSecret);

} // namespace stripe_api

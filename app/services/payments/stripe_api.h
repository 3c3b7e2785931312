#pragma once

#include "core/http/http_reply.h"
#include "services/payments/payment_service.h"

#include <QCoroTask>
#include <QString>

// Stripe's REST API: the card client's calls with the publishable key, and the intent creation
// with the secret key. Keys and the API address are settings; none is ever printed.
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

// Every answer of Stripe's API: no answer or one that does not read is Failed; Stripe's error
// object is Declined for a card error and Failed otherwise, with Stripe's message. A payment
// method is Pending with its id. A payment intent: succeeded is Paid with the intent's id (and the
// client secret as handle); waiting for the student (3-D Secure, with its page) or for a
// confirmation is Pending with the client secret as handle; processing, or not yet given a card,
// is Pending without one; a card refused on an earlier attempt is Declined; canceled is Cancelled.
payments::Outcome outcomeOf(const HttpReply &reply);

// POST /v1/payment_methods (type card): Pending with the method's id ("pm_...").
QCoro::Task<payments::Outcome> createPaymentMethod(CardDetails card);
// POST /v1/payment_intents with the secret key, confirming at once: the created intent's outcome.
// An answer that is not a payment intent is Failed.
QCoro::Task<payments::Outcome> postCreatePaymentIntent(qint64 amountMinor, QString email, QString paymentMethodId,
                                                       QString returnUrl);
// GET /v1/payment_intents/{id}?client_secret=...: the intent's outcome.
QCoro::Task<payments::Outcome> retrievePaymentIntent(QString clientSecret);
// POST /v1/payment_intents/{id}/confirm with the payment method and the return address.
QCoro::Task<payments::Outcome> confirmPaymentIntent(QString clientSecret, QString paymentMethodId, QString returnUrl);

// "pi_123" of "pi_123_secret_abc".
QString intentIdOf(const QString &clientSecret);

} // namespace stripe_api

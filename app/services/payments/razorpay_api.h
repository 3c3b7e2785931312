#pragma once

#include "core/http/http_reply.h"
#include "core/json/json.h"
#include "services/payments/payment_service.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

// Razorpay's orders API with the key id and secret (settings, never printed), and the outcome of
// its checkout.
namespace razorpay_api {

bool configured();
QString keyId();
QString currency();
QUrl checkoutScript();

// Every answer of the orders API: no answer or one that does not read, or Razorpay's error object
// ({"error": {"code", "description"}}), is Failed with Razorpay's description; a created order is
// Pending with its id.
payments::Outcome outcomeOf(const HttpReply &reply);

// What the checkout delivered: its event ("payment.success", "payment.error",
// "payment.external_wallet") and the event's map. A success is Paid with the payment's id (its
// payment id, order id and signature are what the report carries); an error's message is Razorpay's answer as JSON text, whose
// error description is the reason: Declined for a refused payment, Cancelled when the student
// closed the checkout, Failed otherwise; an external wallet is Cancelled with the wallet's name
// ("null" when it has none).
payments::Outcome outcomeOfCheckout(const QString &event, const Json &data);

// POST /v1/orders {"amount", "currency", "receipt"} with Basic authentication.
QCoro::Task<payments::Outcome> createOrder(qint64 amountMinor, QString receipt);

// The checkout's error codes.
inline constexpr int NETWORK_ERROR = 0;
inline constexpr int INVALID_OPTIONS = 1;
inline constexpr int PAYMENT_CANCELLED = 2;

} // namespace razorpay_api

#pragma once

#include "core/json/json.h"
#include "services/payments/payment_service.h"

#include <QString>
#include <QUrl>

// Paystack's inline card checkout: its script (a setting) and the outcome of a charge.
namespace paystack_api {

QString publicKey();
// The inline checkout's script; empty when the setting is refused.
QUrl checkoutScript();
QString currency();

// What the checkout delivered: "charge" with Paystack's response (Paid with its reference, which may
// be empty, when its status is "success", Declined with Paystack's message otherwise), "closed" when the student
// closed it (Cancelled), anything else (the script could not load or start) Failed.
payments::Outcome outcomeOf(const QString &event, const Json &data);

} // namespace paystack_api

#pragma once

#include "services/payments/payment_service.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace sslcommerz_api {

// POST "/make-order-ssl" {"tracking_id": trackingId or null}: the SSLCommerz payment page's
// address, or "" when there is none (no stored token, a refused or broken answer).
QCoro::Task<QString> getSSLPaymentResponse(std::optional<QString> trackingId);

// The backend's addresses on which a payment page ends (settings; by default below the root).
QUrl successUrl();
QUrl failUrl();
QUrl cancelUrl();

// The gateway's outcome, read from the backend's result address it went to (the success address:
// Paid, without an id of its own; failed: Declined; cancel: Cancelled); nothing for any other
// address.
std::optional<payments::Outcome> outcomeOf(const QUrl &resultAddress);

} // namespace sslcommerz_api

#pragma once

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

// "success", "failed" or "cancel" for a navigation that reached one of them, else empty.
QString resultOf(const QUrl &url);

} // namespace sslcommerz_api

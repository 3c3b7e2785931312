#pragma once

#include "core/http/result.h"
#include "core/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

// Instamojo's REST API (v1.1) with the build's API key and auth token (settings, never printed).
namespace instamojo_api {

struct PaymentRequest {
    QString id;
    QString longUrl;
};

bool configured();
// The platform's address the payment form returns to.
QUrl returnAddress();

// POST /payment-requests/ for amount in the main unit (two decimals), one payment only. NoResult
// carries Instamojo's "message" when it refused.
QCoro::Task<Result<PaymentRequest>> createRequest(double amount, QString buyerName, QString email);
// GET /payments/{id}/: the whole answer. The id must be letters and digits only.
QCoro::Task<Result<Json>> paymentStatus(QString paymentId);

// A payment id as Instamojo writes them: letters and digits only.
bool isValidPaymentId(const QString &id);

// A payment's "payment_request" names requestId: the bare id, or the request's address (the form
// the API gives) whose last path segment is that id.
bool isOwnRequest(const QString &paymentRequest, const QString &requestId);

} // namespace instamojo_api

#pragma once

#include "core/http/http_reply.h"
#include "services/payments/money.h"
#include "services/payments/payment_service.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

// Instamojo's REST API (v1.1) with the build's API key and auth token (settings, never printed).
namespace instamojo_api {

bool configured();
// The platform's address the payment form returns to.
QUrl returnAddress();

// Every answer of Instamojo's API: no answer or one that does not read is Failed; "success" not
// true is Failed with Instamojo's "message" (a text, or the JSON text of its field errors). A
// payment request is Pending with its id and its form (the "longurl"); a payment is Paid with its
// id when credited (and, with requestId, when it belongs to that request: Declined otherwise),
// Declined when it failed, and Pending otherwise.
payments::Outcome outcomeOf(const HttpReply &reply, const QString &requestId = {});

// POST /payment-requests/ for amount (the main unit, two decimals), one payment only: Pending with
// the request's id and the embedded form's address ("?embed=form").
QCoro::Task<payments::Outcome> createRequest(payments::Money amount, QString buyerName, QString email);
// GET /payments/{id}/ for a payment of requestId; a payment id that is not Instamojo's form
// (letters and digits) is asked nothing and Failed.
QCoro::Task<payments::Outcome> paymentStatus(QString paymentId, QString requestId);

// A payment id as Instamojo writes them: letters and digits only.
bool isValidPaymentId(const QString &id);

// A payment's "payment_request" names requestId: the bare id, or the request's address (the form
// the API gives) whose last path segment is that id.
bool isOwnRequest(const QString &paymentRequest, const QString &requestId);

} // namespace instamojo_api

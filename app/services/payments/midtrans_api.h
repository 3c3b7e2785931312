#pragma once

#include "core/http/http_reply.h"
#include "core/json/json.h"
#include "services/payments/payment_service.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

// The platform's Midtrans token server (a setting). Plain http is refused unless the server is on
// the loopback: the buyer's details go to it.
namespace midtrans_api {

// The server's address, or an empty URL when it is unset or refused.
QUrl tokenServer();

// Every answer of the token server: no answer or one that does not read, a refusal, or "success"
// not true is Failed. A transaction's payment page ("redirect_url") is Pending with that page. A
// transaction's status: a capture or settlement is Paid (the whole answer is what the report
// carries) unless the fraud check denied or challenged it (Declined); pending is Pending; deny and
// failure are Declined; cancel and expire Cancelled.
payments::Outcome outcomeOf(const HttpReply &reply);

// POST /create_midtrans_trxToken with body: Pending with the payment page.
QCoro::Task<payments::Outcome> createTransaction(Json body);
// POST /check_midtrans_transaction?trxID=orderId: the transaction's outcome.
QCoro::Task<payments::Outcome> checkTransaction(QString orderId);

} // namespace midtrans_api

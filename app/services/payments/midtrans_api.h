#pragma once

#include "core/http/result.h"
#include "core/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

// The platform's Midtrans token server (a setting). Plain http is refused unless the server is on
// the loopback: the buyer's details go to it.
namespace midtrans_api {

// The server's address, or an empty URL when it is unset or refused.
QUrl tokenServer();

// POST /create_midtrans_trxToken with body: the payment page's "redirect_url".
QCoro::Task<Result<QString>> createTransaction(Json body);
// POST /check_midtrans_transaction?trxID=orderId: the whole answer.
QCoro::Task<Result<Json>> checkTransaction(QString orderId);

// A capture or settlement that the fraud check did not deny or challenge.
bool isPaid(const Json &answer);

} // namespace midtrans_api

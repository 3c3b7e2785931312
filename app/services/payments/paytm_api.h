#pragma once

#include "core/json/json.h"
#include "services/payments/payment_service.h"

#include <QString>
#include <QUrl>

// PayTM's JS checkout of the merchant (the merchant id and the gateway's host are settings) and the
// outcome of its transaction.
namespace paytm_api {

QString merchantId();
// The merchant's checkout script on the gateway; empty when the host setting is refused.
QUrl checkoutScript(const QString &merchantId);

// What the checkout delivered: "transaction" with PayTM's result map (Paid with its TXNID when
// STATUS is "TXN_SUCCESS", the map being what the report carries; Pending for "PENDING"; Declined
// with PayTM's RESPMSG otherwise), "closed" when the student closed it (Cancelled), anything else
// (the script could not load or start) Failed.
payments::Outcome outcomeOf(const QString &event, const Json &data);

} // namespace paytm_api

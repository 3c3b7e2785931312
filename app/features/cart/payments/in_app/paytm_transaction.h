#pragma once

#include "core/json/json.h"
#include "services/payments/payment_service.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

// The PayTM transaction on the desktop: PayTM's JS checkout for the merchant in a modal dialog.
// Its outcome comes back when the transaction ends (paytm_api reads it).
namespace paytm_transaction {

QCoro::Task<payments::Outcome> startTransaction(QString merchantId, QString orderId, QString amount,
                                                           QString txnToken, QString callbackUrl, bool isStaging,
                                                           bool restrictAppInvoke, bool assist);

QString startScript(const QString &orderId, const QString &amount, const QString &txnToken);

} // namespace paytm_transaction

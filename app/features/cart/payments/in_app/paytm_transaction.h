#pragma once

#include "core/http/result.h"
#include "core/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

// The PayTM transaction on the desktop: PayTM's JS checkout for the merchant in a modal dialog.
// Its result map (or nothing) comes back when the transaction ends; Error when it could not run.
namespace paytm_transaction {

QCoro::Task<Result<std::optional<Json>>> startTransaction(QString merchantId, QString orderId, QString amount,
                                                           QString txnToken, QString callbackUrl, bool isStaging,
                                                           bool restrictAppInvoke, bool assist);

// The merchant's checkout script on the PayTM host setting.
QUrl checkoutScript(const QString &merchantId);
QString startScript(const QString &orderId, const QString &amount, const QString &txnToken);

} // namespace paytm_transaction

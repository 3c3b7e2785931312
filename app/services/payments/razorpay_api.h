#pragma once

#include "core/http/result.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

// Razorpay's orders API with the key id and secret (settings, never printed).
namespace razorpay_api {

bool configured();
QString keyId();
QString currency();
QUrl checkoutScript();

// POST /v1/orders {"amount", "currency", "receipt"} with Basic authentication: the order's id.
QCoro::Task<Result<QString>> createOrder(qint64 amountMinor, QString receipt);

} // namespace razorpay_api

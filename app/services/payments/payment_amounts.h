#pragma once

#include "services/payments/payment_service.h"

#include <QString>

#include <optional>

// Money handed to the payment services.
namespace payment_amounts {

// An amount text such as "1500.0" read as a number; nothing when it is not one.
std::optional<double> parseAmount(const QString &text);

// Whole minor units, rounded rather than truncated: 19.99 gives 1999, 1500.75 gives 150075.
qint64 minorUnits(double amount);

// The amount with exactly two decimals ("1500.00"), for services that take the main unit.
QString twoDecimals(double amount);

} // namespace payment_amounts

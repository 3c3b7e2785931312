#pragma once

#include <QString>
#include <QUrl>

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

// True when url is target with the same scheme, host, port and path (an empty path counts as
// "/"); the query and fragment do not matter. Payment pages end on such return addresses.
bool isSameAddress(const QUrl &url, const QUrl &target);

/*
 * Reads an amount text and converts real amounts to cents or to a two-decimal text.
 */
#include "services/payments/payment_amounts.h"

#include <QtMath>

#include <cmath>

namespace payment_amounts {

std::optional<double> parseAmount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

qint64 minorUnits(double amount)
{
    return qRound64(amount * 100);
}

QString twoDecimals(double amount)
{
    // Rounding to cents first keeps both forms equal: 19.999 becomes 2000, then "20.00".
    return QString::number(double(minorUnits(amount)) / 100, 'f', 2);
}

} // namespace payment_amounts

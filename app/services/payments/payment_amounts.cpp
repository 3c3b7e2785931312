#include "services/payments/payment_amounts.h"

#include <QUrl>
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
    return QString::number(double(minorUnits(amount)) / 100, 'f', 2);
}

} // namespace payment_amounts

bool isSameAddress(const QUrl &url, const QUrl &target)
{
    const auto path = [](const QUrl &u) {
        const QString p = u.path(QUrl::FullyEncoded);
        return p.isEmpty() ? QStringLiteral("/") : p;
    };
    return url.isValid() && target.isValid() && url.scheme().compare(target.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(target.host(), Qt::CaseInsensitive) == 0 &&
           url.port(-1) == target.port(-1) && path(url) == path(target);
}

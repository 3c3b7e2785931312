/*
 * Turns amount texts and reals into whole cents and back into the texts that services and reports
 * need. Rounding happens once, in fromReal(), and both text forms start from the stored integer.
 */
#include "services/payments/money.h"

#include "core/json/json.h"
#include "core/json/reader.h"

#include <QtMath>

#include <cmath>
#include <limits>

namespace payments {

std::optional<Money> Money::parse(QStringView text)
{
    const std::optional<double> value = json::parseReal(text.trimmed());
    // Beyond this a real no longer holds every cent.
    constexpr double largest = double(std::numeric_limits<qint64>::max() / 1024) / 100;
    // Checked before fromReal(), so the rounding cannot overflow.
    if (!value || !std::isfinite(*value) || *value < 0 || *value > largest)
        return std::nullopt;
    return fromReal(*value);
}

Money Money::fromReal(double amount)
{
    // 19.99 * 100 is slightly below 1999 as a double; truncating would lose a cent.
    return Money(qRound64(amount * 100));
}

QString Money::twoDecimals() const
{
    const qint64 whole = m_minor / 100;
    const qint64 cents = std::abs(m_minor % 100);
    // Integer division drops the sign between -1 and 0: -5 gives whole 0 and cents 5, hence the
    // added "-" for "-0.05".
    return QStringLiteral("%1%2.%3")
        .arg(m_minor < 0 && whole == 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(cents, 2, 10, QLatin1Char('0'));
}

QString Money::realText() const
{
    return json::textOf(Json(double(m_minor) / 100));
}

} // namespace payments

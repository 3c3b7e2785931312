#include "core/i18n/custom_date.h"

#include <QLocale>

namespace {

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString CustomDate::durationToString(qint64 minutes) const
{
    return twoDigits(minutes / 60) + QLatin1Char(':') + twoDigits(minutes % 60);
}

QString CustomDate::formattedHourOnly(const std::optional<DateTime> &time) const
{
    if (!time)
        return {};
    // The Arabic 12-hour clock with the long day-period words and Western digits, built directly
    // so that the text does not depend on the locale data of the machine.
    const QTime t = time->time();
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const QString period = t.hour() < 12 ? QStringLiteral("صباحًا") : QStringLiteral("مساءً");
    return twoDigits(hour12) + QLatin1Char(':') + twoDigits(t.minute()) + QLatin1Char(' ') + period;
}

QString CustomDate::formattedDate(const DateTime &date) const
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(date.date(), QStringLiteral("MMM d, yyyy"));
}

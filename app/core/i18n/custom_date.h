#pragma once

#include "core/json/date_time.h"

#include <QString>
#include <optional>

// The date and time texts of the application. A value holds nothing.
class CustomDate {
public:
    // Hours and minutes, each at least two digits, joined by ":"; the hours are never wrapped
    // at 24 (1500 gives "25:00").
    QString durationToString(qint64 minutes) const;
    // "hh:mm" on the 12-hour clock with Western digits, a blank and the Arabic day-period word;
    // empty for no time.
    QString formattedHourOnly(const std::optional<DateTime> &time) const;
    // The English medium date, e.g. "Mar 7, 2024".
    QString formattedDate(const DateTime &date) const;
};

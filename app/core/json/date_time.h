#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// A point in time with microseconds that remembers whether it is a UTC time or a local one,
// as the backend's ISO-8601 texts need: a text with a zone is UTC, a text without one is local.
class DateTime {
public:
    // The epoch, in UTC.
    DateTime() = default;

    // "YYYY-MM-DD" (or an expanded "+YYYYYY" / "-YYYYYY" year, as written) optionally followed by 'T' or a blank and "HH:MM[:SS[.fraction]]" and a zone
    // ("Z", "+02:00", "+0200" or "+02"); an offset is folded into a UTC time. Digits of the fraction
    // beyond microseconds are dropped. Anything else, impossible dates included, gives nothing.
    // A local time skipped by daylight saving is read with the offset in force before the change.
    static std::optional<DateTime> parse(QStringView text);

    static DateTime fromMicrosecondsSinceEpoch(qint64 microseconds, bool utc = false);
    static DateTime fromMSecsSinceEpoch(qint64 milliseconds, bool utc = false);
    static DateTime fromSecsSinceEpoch(qint64 seconds, bool utc = false);
    static DateTime currentDateTime();

    qint64 microsecondsSinceEpoch() const { return m_us; }
    // Rounded down, also before the epoch.
    qint64 toMSecsSinceEpoch() const;
    bool isUtc() const { return m_utc; }

    DateTime toUtc() const { return fromMicrosecondsSinceEpoch(m_us, true); }
    DateTime toLocal() const { return fromMicrosecondsSinceEpoch(m_us, false); }
    DateTime addMSecs(qint64 milliseconds) const
    {
        return fromMicrosecondsSinceEpoch(m_us + milliseconds * 1000, m_utc);
    }
    DateTime addSecs(qint64 seconds) const { return addMSecs(seconds * 1000); }

    // Millisecond precision, in UTC or local time like this value.
    QDateTime toQDateTime() const;
    // The calendar date and time of day in this value's own zone.
    QDate date() const { return toQDateTime().date(); }
    QTime time() const { return toQDateTime().time(); }
    // Microseconds beyond the millisecond, 0 to 999.
    int microsecond() const;

    // YYYY-MM-DDTHH:MM:SS.mmm (years outside 0000-9999 as "+YYYYYY" or "-YYYYYY"), three more digits when the microseconds are not zero, 'Z' for UTC.
    QString toIso8601String() const;

    bool isBefore(const DateTime &other) const { return m_us < other.m_us; }
    bool isAfter(const DateTime &other) const { return m_us > other.m_us; }
    // Same instant and same kind, so a UTC time never equals the local time of that instant.
    friend bool operator==(const DateTime &, const DateTime &) = default;

private:
    qint64 m_us = 0;
    bool m_utc = true;
};

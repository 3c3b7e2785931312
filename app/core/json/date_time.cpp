/*
 * Reads and writes ISO-8601 texts around a single count of microseconds since the epoch plus a UTC
 * flag. Parsing walks the text once from left to right, checks the ranges, then turns the wall
 * clock into an instant using the written offset or the machine's time zone. Writing goes back
 * through QDateTime, which holds only milliseconds, so the remaining microseconds are split off
 * and appended separately.
 */
#include "core/json/date_time.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// C++ division truncates toward zero, which would round times before the epoch up. For -1 / 1000
// the quotient is 0 with remainder -1, and the differing signs make it -1.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A cursor over the text that reads fixed-width digit groups.
class Scanner {
public:
    explicit Scanner(QStringView text)
        : m_text(text)
    {}

    bool atEnd() const { return m_pos == m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    // Needs exactly count digits; at the end of the text peek() gives a null character, which
    // fails the test. On failure out is untouched but the cursor stays where it stopped, so
    // callers must give up rather than try another form.
    bool digits(int count, int &out)
    {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const QChar c = peek();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c.unicode() - u'0');
            ++m_pos;
        }
        out = value;
        return true;
    }
    // Reads one or more digits as a fraction of a second, kept to microseconds.
    bool fraction(int &micros)
    {
        int count = 0;
        micros = 0;
        while (!atEnd() && peek() >= u'0' && peek() <= u'9') {
            if (count < 6)
                micros = micros * 10 + (peek().unicode() - u'0');
            ++count;
            ++m_pos;
        }
        // Scales short fractions up: "5" becomes 500000 microseconds. Digits past the sixth were
        // consumed but not added, so "1234567" gives 123456.
        for (int i = count; i < 6; ++i)
            micros *= 10;
        return count > 0;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// Four digits within 0-9999, else a sign and six digits, the widths parse() expects: 45 gives
// "0045", 10000 gives "+010000".
QString paddedYear(int year)
{
    if (year >= 0 && year <= 9999)
        return QString::number(year).rightJustified(4, u'0');
    return (year < 0 ? u"-"_s : u"+"_s) + QString::number(qAbs(year)).rightJustified(6, u'0');
}

} // namespace

std::optional<DateTime> DateTime::parse(QStringView text)
{
    Scanner s(text);
    int year = 0, month = 0, day = 0;
    // The expanded form ("+010000", "-000001") is what toIso8601String writes outside 0000-9999:
    // an offset can carry 9999-12-31 over into year 10000.
    bool yearRead = false;
    if (s.peek() == u'+' || s.peek() == u'-') {
        const int sign = s.peek() == u'-' ? -1 : 1;
        s.take(s.peek());
        yearRead = s.digits(6, year);
        year *= sign;
    } else {
        yearRead = s.digits(4, year);
    }
    if (!yearRead || !s.take(u'-') || !s.digits(2, month) || !s.take(u'-') || !s.digits(2, day))
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, micros = 0;
    bool utc = false;
    qint64 offsetSeconds = 0;
    if (s.take(u'T') || s.take(u't') || s.take(u' ')) {
        if (!s.digits(2, hour) || !s.take(u':') || !s.digits(2, minute))
            return std::nullopt;
        if (s.take(u':')) {
            if (!s.digits(2, second))
                return std::nullopt;
            if ((s.take(u'.') || s.take(u',')) && !s.fraction(micros))
                return std::nullopt;
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
        if (s.take(u'Z') || s.take(u'z')) {
            utc = true;
        } else if (s.peek() == u'+' || s.peek() == u'-') {
            const int sign = s.peek() == u'-' ? -1 : 1;
            s.take(s.peek());
            int offsetHours = 0, offsetMinutes = 0;
            if (!s.digits(2, offsetHours))
                return std::nullopt;
            // The colon is optional and the minutes may be missing, but a colon with nothing after
            // it is refused.
            if (!s.atEnd()) {
                s.take(u':');
                if (!s.digits(2, offsetMinutes))
                    return std::nullopt;
            }
            if (offsetHours > 23 || offsetMinutes > 59)
                return std::nullopt;
            utc = true;
            offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        }
    }
    if (!s.atEnd())
        return std::nullopt;

    const QTime time(hour, minute, second, micros / 1000);
    // The wall clock is first read as if it were UTC. For 10:00+02:00 the 7200 seconds are then
    // taken off, giving 08:00 UTC.
    const qint64 wallAsUtc = QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
    qint64 ms = wallAsUtc - offsetSeconds * 1000;
    if (!utc) {
        const QDateTime local(date, time);
        if (local.isValid()) {
            ms = local.toMSecsSinceEpoch();
        } else {
            // A local time skipped by a daylight-saving change: read it with the offset in force
            // before the change, which moves it forward, rather than failing the whole record.
            const qint64 day = 24 * 3600 * 1000;
            // One day back lies before the change even though wallAsUtc is off by the zone's own
            // offset. With +01:00 before the change, a skipped 02:30 becomes 01:30 UTC, shown as
            // 03:30 at +02:00.
            ms = wallAsUtc - qint64(QDateTime::fromMSecsSinceEpoch(wallAsUtc - day).offsetFromUtc()) * 1000;
        }
    }
    // The milliseconds are already in ms through QTime, so only the rest is added: .123456 puts
    // 123 in ms and 456 here.
    return fromMicrosecondsSinceEpoch(ms * 1000 + micros % 1000, utc);
}

DateTime DateTime::fromMicrosecondsSinceEpoch(qint64 microseconds, bool utc)
{
    DateTime dt;
    dt.m_us = microseconds;
    dt.m_utc = utc;
    return dt;
}

DateTime DateTime::fromMSecsSinceEpoch(qint64 milliseconds, bool utc)
{
    return fromMicrosecondsSinceEpoch(milliseconds * 1000, utc);
}

DateTime DateTime::fromSecsSinceEpoch(qint64 seconds, bool utc)
{
    return fromMSecsSinceEpoch(seconds * 1000, utc);
}

DateTime DateTime::currentDateTime()
{
    return fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch());
}

qint64 DateTime::toMSecsSinceEpoch() const
{
    return floorDiv(m_us, 1000);
}

int DateTime::microsecond() const
{
    // Stays within 0 to 999 before the epoch too, because the milliseconds are rounded down: -1
    // gives -1 ms and 999.
    return int(m_us - toMSecsSinceEpoch() * 1000);
}

QDateTime DateTime::toQDateTime() const
{
    return m_utc ? QDateTime::fromMSecsSinceEpoch(toMSecsSinceEpoch(), QTimeZone::utc())
                 : QDateTime::fromMSecsSinceEpoch(toMSecsSinceEpoch());
}

QString DateTime::toIso8601String() const
{
    const QDateTime wall = toQDateTime();
    QString text = paddedYear(wall.date().year()) + wall.toString(u"-MM-dd'T'HH:mm:ss.zzz"_s);
    if (const int micros = microsecond(); micros != 0)
        text += QString::number(micros).rightJustified(3, u'0');
    // A local time gets no suffix, so parse() reads it as local again, by the zone of the machine
    // that reads it.
    if (m_utc)
        text += u'Z';
    return text;
}

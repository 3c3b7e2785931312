#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace payments {

// An amount to pay in whole minor units (cents), read once from the checkout's amount text and
// handed to every payment flow. Each form a service or report needs is made here, from the same
// value, so that no flow reads the text again.
class Money {
public:
    // The checkout's amount text ("1500.0", "19.99"), rounded to minor units: nothing when it is
    // not a number or is negative.
    static std::optional<Money> parse(QStringView text);
    // A real amount in the main unit (a cart price), rounded to minor units.
    static Money fromReal(double amount);
    static Money fromMinorUnits(qint64 minor) { return Money(minor); }

    // Whole minor units: 19.99 gives 1999 (rounded, never truncated), 1500.75 gives 150075.
    qint64 minorUnits() const { return m_minor; }
    // The main unit with exactly two decimals, "1500.00": the services that take the main unit.
    QString twoDecimals() const;
    // The shortest text of the real, with ".0" kept on a whole number, "1500.0" and "19.99": the
    // payment reports' "amount" and PayTM's amount, as the checkout wrote it.
    QString realText() const;

    bool operator==(const Money &) const = default;

private:
    explicit Money(qint64 minor)
        : m_minor(minor)
    {}
    qint64 m_minor = 0;
};

} // namespace payments

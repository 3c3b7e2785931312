#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

// The four standard notices. A value holds nothing; each call shows one notice for 3 seconds and
// returns at once. Titles are translated; the message is shown with only its first character
// upper-cased. An invalid QVariant stands for an absent value and reads "Null".
class CustomSnackBar {
public:
    static inline const QColor successColor = QColor::fromRgba(0xff4caf50);
    static inline const QColor errorColor = QColor::fromRgba(0xfff44336);
    static inline const QColor warningColor = QColor::fromRgba(0xfff89406);

    void snackBarSuccess(const QVariant &message) const;
    void snackBarError(const QVariant &message) const;
    void snackBarWarning(const QString &message) const;
    void snackBarSuccessBottom(const QString &message) const;

    // The message as shown: first character upper-cased, the rest lower-cased; empty or blank
    // messages unchanged.
    static QString noticeMessage(const QString &message);
    // The text form of a value passed to a notice (empty for an absent one).
    static QString textForm(const QVariant &value);
};

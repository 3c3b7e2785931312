#pragma once

#include "ui/kit/styled_label.h"

#include <QString>

class QWidget;

// The application's named text styles. Each builder returns a plain-text label styled one way
// (backend text is never read as markup); the label follows later theme switches.
class CustomText {
public:
    static StyledLabel *Texth1(const QString &text, QWidget *parent = nullptr);
    static StyledLabel *courseTitle(const QString &text, QWidget *parent = nullptr);
    static StyledLabel *courseTPublisher(const QString &text, QWidget *parent = nullptr);
    // A card's instructor line: courseTPublisher on one line, elided, so that a long name never
    // takes the height the card's picture needs.
    static StyledLabel *cardInstructor(const QString &text, QWidget *parent = nullptr);
    static StyledLabel *cartTotal(const QString &text, QWidget *parent = nullptr);
    static StyledLabel *courseStructure(const QString &text, QWidget *parent = nullptr);
    static StyledLabel *PopularPostTitle(const QString &text, QWidget *parent = nullptr);
    static StyledLabel *CatTitle(const QString &text, QWidget *parent = nullptr);
    static StyledLabel *CatSubTitle(const QString &text, QWidget *parent = nullptr);
    static StyledLabel *couponError(const QString &text, QWidget *parent = nullptr);
    static StyledLabel *couponTotal(const QString &text, QWidget *parent = nullptr);
    static StyledLabel *cartMoney(const QString &text, QWidget *parent = nullptr);
    static StyledLabel *cartTitle(const QString &text, QWidget *parent = nullptr);
    static StyledLabel *courseDescriptionTitle(const QString &text, QWidget *parent = nullptr);
    static StyledLabel *courseDescriptionPublisher(const QString &text, QWidget *parent = nullptr);

    // The translated "See All" and a right arrow in the primary colour, centred in a row.
    static QWidget *sellAllText(QWidget *parent = nullptr);

    // n div 60 and n mod 60, each padded to two digits, joined by ":"; the first part is never
    // reduced (3700 gives "61:40").
    static QString getTimeString(qint64 n);
};

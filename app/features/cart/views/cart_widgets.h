#pragma once

// Pieces the cart, checkout and payment screens share.

#include <QColor>
#include <QFrame>
#include <QPushButton>
#include <QString>

class QWidget;

namespace cart_widgets {

// The fixed currency sign after every amount.
inline const QString currencySign = QStringLiteral("دج");
inline const QColor deepPurple = QColor::fromRgba(0xff673ab7);

// "250.0 دج", the number first in either language.
QString money(const QString &amount);

// A deep purple button with a white icon glyph and a centred white bold label.
QPushButton *actionButton(QChar glyph, const QString &label, int cornerRadius, QWidget *parent = nullptr);
// Gives an action button a new glyph and label.
void setAction(QPushButton *button, QChar glyph, const QString &label);
// Fades widget in over 300 ms, the way the bottom bars change their button.
void fadeIn(QWidget *widget);

// A card in the theme's card colour with a soft shadow; follows theme switches.
QFrame *card(QWidget *parent = nullptr);

// The bar along the bottom of the cart and checkout: 70 high, rounded top corners, a soft shadow
// above it.
class BottomBar : public QWidget {
public:
    explicit BottomBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace cart_widgets

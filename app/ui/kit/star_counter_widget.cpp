/*
 * Draws the rating as font icons in equal square cells. starsFor turns the number into five
 * states, glyph and iconStyle turn each state into a character and a font style, and paintEvent
 * places them with the same cell size that sizeHint reports.
 */
#include "ui/kit/star_counter_widget.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr int starCount = 5;
constexpr int gapAfterStar = 2;

} // namespace

StarCounterWidget::StarCounterWidget(double rating, double size, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , rating(rating)
    , size(size)
    , color(color)
{
    setObjectName(QStringLiteral("starCounter"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QList<StarCounterWidget::Star> StarCounterWidget::starsFor(double rating)
{
    const double whole = std::trunc(rating);
    // Any fraction counts as a half: 3.1 and 3.5 both give three solid, one half and one outlined
    // star, while 4.0 gives four solid and one outlined. Above 5 all are solid.
    const bool fraction = rating != whole;
    QList<Star> stars;
    for (int i = 0; i < starCount; ++i) {
        if (i < whole)
            stars.append(Star::Solid);
        else if (i == whole && fraction)
            stars.append(Star::Half);
        else
            stars.append(Star::Outlined);
    }
    return stars;
}

QChar StarCounterWidget::glyph(Star star)
{
    // Solid and outlined stars share a code point; only the font style from iconStyle tells them
    // apart.
    return star == Star::Half ? QChar(0xf5c0) : QChar(0xf005);
}

app_fonts::IconStyle StarCounterWidget::iconStyle(Star star)
{
    return star == Star::Solid ? app_fonts::IconStyle::Solid : app_fonts::IconStyle::Regular;
}

QSize StarCounterWidget::sizeHint() const
{
    // A size of 13.2 gives cells of 14, so the row is 5 * (14 + 2) = 80 wide, the gap after the
    // last star included.
    const int side = qCeil(size);
    return QSize(starCount * (side + gapAfterStar), side);
}

void StarCounterWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color);
    const int side = qCeil(size);
    const QList<Star> stars = starsFor(rating);
    for (int i = 0; i < stars.size(); ++i) {
        // Positions count from the start of the row, so the row reads the other way when mirrored.
        const int x = i * (side + gapAfterStar);
        // In a mirrored row 80 px wide with cells of 14, the first star starts at 66.
        const QRect box(isRightToLeft() ? width() - x - side : x, 0, side, side);
        painter.setFont(app_fonts::iconFont(iconStyle(stars[i]), qMax(1, qRound(size))));
        painter.drawText(box, Qt::AlignCenter, QString(glyph(stars[i])));
    }
}

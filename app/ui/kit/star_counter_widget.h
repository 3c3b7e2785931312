#pragma once

#include "config/fonts.h"

#include <QColor>
#include <QList>
#include <QWidget>

// A row of five stars showing a rating from 0 to 5 in whole and half stars.
class StarCounterWidget : public QWidget {
    Q_OBJECT
public:
    enum class Star { Solid, Half, Outlined };

    StarCounterWidget(double rating, double size, const QColor &color, QWidget *parent = nullptr);

    const double rating;
    const double size;
    const QColor color;

    // The five stars from the left: solid below the whole part of the rating, a half star at it
    // when the rating has a fraction, outlined after.
    static QList<Star> starsFor(double rating);
    static QChar glyph(Star star);
    static app_fonts::IconStyle iconStyle(Star star);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

#pragma once

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QPointF>
#include <QWidget>

// Gives widget a soft shadow; the effect belongs to the widget and is returned for later changes.
inline QGraphicsDropShadowEffect *addShadow(QWidget *widget, qreal blurRadius, QPointF offset,
                                            const QColor &color)
{
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setBlurRadius(blurRadius);
    shadow->setOffset(offset);
    shadow->setColor(color);
    widget->setGraphicsEffect(shadow);
    return shadow;
}

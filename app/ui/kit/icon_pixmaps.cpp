/*
 * Draws single-colour icons onto transparent pixmaps sized for the screen's pixel density. Both
 * drawing paths start from blank(): glyphs are painted directly in their colour, while SVG assets
 * are rendered first and recoloured afterwards.
 */
#include "ui/kit/icon_pixmaps.h"

#include "ui/network_image.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace icon_pixmaps {

namespace {

QPixmap blank(const QSize &size)
{
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // At a ratio of 2 a 20 x 20 icon gets 40 x 40 pixels, while painters keep using 20 x 20
    // coordinates.
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap's content is undefined, and svg() relies on unpainted pixels having zero alpha.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap glyphPixmap(QChar codePoint, int pixelSize, const QColor &color, app_fonts::IconStyle style)
{
    QPixmap pixmap = blank(QSize(pixelSize, pixelSize));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(app_fonts::iconFont(style, pixelSize));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, QString(codePoint));
    return pixmap;
}

QIcon glyph(QChar codePoint, int pixelSize, const QColor &color, app_fonts::IconStyle style)
{
    return QIcon(glyphPixmap(codePoint, pixelSize, color, style));
}

QIcon svg(const QString &assetName, const QSize &size, const QColor &color)
{
    QPixmap pixmap = blank(size);
    QSvgRenderer renderer(assetPath(assetName));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // SourceIn scales the fill by the alpha already there, so soft edges survive and an asset that
    // fails to load leaves the icon fully transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), size), color);
    return QIcon(pixmap);
}

} // namespace icon_pixmaps

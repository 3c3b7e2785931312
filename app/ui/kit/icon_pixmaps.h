#pragma once

#include "config/fonts.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>

// Icons drawn in one colour: glyphs of the icon font and tinted SVG assets.
namespace icon_pixmaps {

QPixmap glyphPixmap(QChar codePoint, int pixelSize, const QColor &color,
                    app_fonts::IconStyle style = app_fonts::IconStyle::Solid);
QIcon glyph(QChar codePoint, int pixelSize, const QColor &color,
            app_fonts::IconStyle style = app_fonts::IconStyle::Solid);
// An SVG asset (path under the asset folder) drawn at size with every painted pixel in color.
QIcon svg(const QString &assetName, const QSize &size, const QColor &color);

} // namespace icon_pixmaps

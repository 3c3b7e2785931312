#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdlib>

namespace support {
// What the window shows where widget lies, and which of its pixels are ink: those that stand
// out from the background, taken to be the colour most of the picture has (a label's text, an
// icon's glyph).
struct Ink {
    QImage image;
    QRgb background = 0;

    explicit Ink(QWidget *widget)
        : image(widget->window()
                    ->grab(QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()))
                    .toImage()
                    .convertToFormat(QImage::Format_ARGB32))
    {
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                ++counts[line[x]];
        }
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                background = it.key();
            }
        }
    }

    bool at(int x, int y) const
    {
        const QRgb pixel = image.pixel(x, y);
        return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background)) +
                   std::abs(qBlue(pixel) - qBlue(background)) + std::abs(qAlpha(pixel) - qAlpha(background)) >
               96;
    }

    // The bounds of the ink in the widget's own coordinates; empty when it draws nothing.
    QRect bounds() const
    {
        const qreal ratio = image.devicePixelRatio();
        QRect found;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (at(x, y))
                    found |= QRect(int(x / ratio), int(y / ratio), 1, 1);
            }
        }
        return found;
    }

    // How many ink pixels lie in the left and in the right half.
    std::pair<int, int> halves() const
    {
        int left = 0;
        int right = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (at(x, y))
                    ++(x < image.width() / 2 ? left : right);
            }
        }
        return {left, right};
    }
};

inline QRect inkBounds(QWidget *widget)
{
    return Ink(widget).bounds();
}
} // namespace support

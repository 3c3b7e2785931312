#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QTextLayout>
#include <QRect>
#include <QtMath>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace support {
// What the window shows where widget lies, and which of its pixels are ink: those that stand
// out from the background, taken to be the colour most of the picture has (a label's text, an
// icon's glyph).
struct Ink {
    QImage image;
    QRgb background = 0;

    explicit Ink(QWidget *widget)
        : Ink(widget->window()->grab(QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size())).toImage())
    {
    }

    // A picture already taken (a part of a popup's window, which a widget's own grab misses).
    explicit Ink(const QImage &picture)
        : image(picture.convertToFormat(QImage::Format_ARGB32))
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

    // The contrast ratio (1 to 21, counted as the web's accessibility guidelines count it)
    // between the background and the ink that stands farthest from it, the core of a glyph's
    // strokes: text reads at 4.5 and above, large text and icons at 3. 1 when nothing is drawn.
    double contrast() const
    {
        const auto luminance = [](QRgb rgb) {
            const auto linear = [](int channel) {
                const double c = channel / 255.0;
                return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
        };
        const double back = luminance(background);
        double ratio = 1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!at(x, y))
                    continue;
                const double ink = luminance(image.pixel(x, y));
                ratio = std::max(ratio, (std::max(ink, back) + 0.05) / (std::min(ink, back) + 0.05));
            }
        }
        return ratio;
    }

    // The colour of each run of inked columns (a glyph, or a few touching ones): the pixel of the
    // run that stands farthest from the background, the core of a stroke. Text drawn in its pen
    // gives the pen's colour in every run; a glyph from a colour font keeps colours of its own.
    QList<QColor> runColours() const
    {
        QList<QColor> colours;
        std::optional<QRgb> farthest;
        int farthestDistance = -1;
        for (int x = 0; x <= image.width(); ++x) {
            bool inked = false;
            for (int y = 0; x < image.width() && y < image.height(); ++y) {
                if (!at(x, y))
                    continue;
                inked = true;
                const QRgb pixel = image.pixel(x, y);
                const int distance = std::abs(qRed(pixel) - qRed(background)) +
                                     std::abs(qGreen(pixel) - qGreen(background)) +
                                     std::abs(qBlue(pixel) - qBlue(background));
                if (distance > farthestDistance) {
                    farthestDistance = distance;
                    farthest = pixel;
                }
            }
            if (!inked && farthest) {
                colours << QColor(*farthest);
                farthest.reset();
                farthestDistance = -1;
            }
        }
        return colours;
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

// How tall label's text is when laid out at its width in its font, fallback fonts' ascent and
// descent included: a label shorter than this cuts the text at the top or the bottom.
inline int laidOutTextHeight(const QLabel *label)
{
    QString text = label->text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setWrapMode(label->wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        height += line.height();
    }
    layout.endLayout();
    return qCeil(height);
}

// How many pixel rows of its one line of text a label leaves out: the text drawn on its own,
// unclipped, in the label's font (fallback fonts included), against the ink the label shows. One
// row may differ where the two land on different fractions of a pixel.
inline int inkRowsCut(QLabel *label)
{
    QTextLayout layout(label->text(), label->font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const QRectF box = layout.boundingRect();
    QImage free(box.size().toSize() + QSize(8, 8), QImage::Format_ARGB32);
    free.fill(Qt::transparent);
    {
        QPainter painter(&free);
        painter.setPen(Qt::black);
        layout.draw(&painter, QPointF(4, 4));
    }
    int top = -1, bottom = -1;
    for (int y = 0; y < free.height(); ++y) {
        for (int x = 0; x < free.width(); ++x) {
            if (qAlpha(free.pixel(x, y)) > 96) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    const int drawn = top < 0 ? 0 : bottom - top + 1;
    return qMax(0, drawn - Ink(label).bounds().height());
}

inline QRect inkBounds(QWidget *widget)
{
    return Ink(widget).bounds();
}
} // namespace support

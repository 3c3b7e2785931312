/*
 * Builds labels for icon glyphs, themed text and empty sections; the first two give StyledLabel a
 * function that works out font and colour from whichever theme it is passed, while the last sets
 * its colour once.
 */
#include "ui/kit/themed_text.h"

#include <QLabel>

using namespace Qt::StringLiterals;

StyledLabel *iconLabel(QChar glyph, int pixelSize, std::function<QColor(const Theme &)> color,
                       app_fonts::IconStyle style, QWidget *parent)
{
    auto *label = new StyledLabel(
        QString(glyph),
        [pixelSize, color = std::move(color), style](const Theme &theme) {
            return TextStyle{app_fonts::iconFont(style, pixelSize), color(theme)};
        },
        parent);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

StyledLabel *themedText(const QString &text, StyledLabel::Resolver style, QWidget *parent)
{
    return new StyledLabel(text, std::move(style), parent);
}

TextStyle roleStyle(const Theme &theme, const TextRole &role, std::optional<QColor> color,
                    std::optional<int> pixelSize, std::optional<int> weight)
{
    // The overrides go into a copy, while the colour is looked up with the role as it was passed
    // in, so a changed size or weight cannot affect it.
    TextRole r = role;
    if (pixelSize)
        r.pixelSize = *pixelSize;
    if (weight)
        r.weight = *weight;
    return TextStyle{r.font(), color.value_or(theme.colorOf(role))};
}

QLabel *emptyText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(u"emptyText"_s);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // Changing one entry of a copy keeps the label's other palette colours.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

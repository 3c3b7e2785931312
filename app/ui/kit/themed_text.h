#pragma once

// Labels whose font and colour follow the running theme.

#include "config/fonts.h"
#include "config/themes.h"
#include "ui/kit/styled_label.h"

#include <QChar>
#include <QColor>

class QLabel;

#include <functional>
#include <optional>

// A glyph of the icon font that follows the theme's colours.
StyledLabel *iconLabel(QChar glyph, int pixelSize, std::function<QColor(const Theme &)> color,
                       app_fonts::IconStyle style = app_fonts::IconStyle::Solid, QWidget *parent = nullptr);
// A plain-text label in a style computed from the running theme.
StyledLabel *themedText(const QString &text, StyledLabel::Resolver style, QWidget *parent = nullptr);
// The theme's role with another size, weight or colour.
TextStyle roleStyle(const Theme &theme, const TextRole &role, std::optional<QColor> color = std::nullopt,
                    std::optional<int> pixelSize = std::nullopt, std::optional<int> weight = std::nullopt);

// A fixed text in black, centred: what a section shows when it has nothing.
QLabel *emptyText(const QString &text, QWidget *parent = nullptr);

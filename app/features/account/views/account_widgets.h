#pragma once

#include "config/themes.h"
#include "ui/kit/styled_label.h"

#include <QColor>
#include <QPushButton>
#include <QWidget>

// What the account and settings screens share.
namespace account_widgets {

// The grey-blue of secondary texts such as "Cancel".
inline const QColor greyBlue = QColor::fromRgba(0xff8e99b7);

// A label in one of the theme's text roles, following theme switches.
StyledLabel *roleLabel(const QString &text, TextRole Theme::*role, QWidget *parent = nullptr);

// A rounded box with a white label; background invalid: the theme's primary colour.
QPushButton *filledButton(const QString &text, const QString &objectName, const QColor &background,
                          int radius, QWidget *parent = nullptr);
// The flat grey-blue "Cancel" text.
QPushButton *cancelButton(const QString &text, QWidget *parent = nullptr);

// Closes page when it is the top of its stack; anything above it (a dialog) stays.
void closePage(QWidget *page);

} // namespace account_widgets

/*
 * Sets the theme's palette and style sheet application-wide, doing nothing while no application
 * object exists.
 */
#include "ui/theme_style.h"

#include "config/themes.h"

#include <QApplication>

namespace theme_style {

void applyToWidgets(const Theme &theme)
{
    if (!qApp)
        return;
    QApplication::setPalette(theme.palette());
    qApp->setStyleSheet(theme.styleSheet());
}

} // namespace theme_style

// The widgets' side of Themes::apply: the application's palette and style sheet. Installed when
// the UI library loads, so that every program with widgets restyles them and controllers stay
// free of widgets.

#include "config/themes.h"

#include <QApplication>

namespace {

const bool installed = [] {
    Themes::styleApplier() = [](const Theme &theme) {
        if (!qApp)
            return;
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet());
    };
    return true;
}();

} // namespace

#pragma once

// The application's two fixed themes. A Theme is plain data that widgets read when they paint
// or restyle; Themes::mode() is the running choice, observable so that open pages restyle in
// place when the user switches.

#include "core/rx.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <functional>
#include <optional>

enum class ThemeMode { Light, Dark };

// One text role of a theme. An empty family means the application's default font.
struct TextRole {
    int pixelSize = 14;
    int weight = 400;
    bool italic = false;
    std::optional<QColor> color; // none: the base theme's text colour
    QString family;

    QFont font() const;
    // The role's own colour, or the given theme's default text colour.
    QColor colorOr(const QColor &fallback) const { return color.value_or(fallback); }
};

struct Theme {
    ThemeMode mode = ThemeMode::Light;

    QColor primaryColor;
    // The page background as the theme defines it (may be translucent) and as it reads drawn
    // over the base canvas, for places that need an opaque colour.
    QColor scaffoldBackgroundColor;
    QColor pageBackground;
    QColor unselectedWidgetColor;
    QColor buttonColor;
    QColor buttonForegroundColor;
    QColor indicatorColor;
    QColor iconColor;
    QColor shadowColor;
    QColor appBarBackgroundColor;
    QColor cardColor;
    QColor canvasColor;
    QColor dividerColor;
    // Text colour of the base theme, for roles that set none.
    QColor textColor;
    QColor hintColor;

    TextRole displayLarge;
    TextRole titleLarge;
    TextRole titleMedium;
    TextRole titleSmall;
    TextRole bodyLarge;
    TextRole bodyMedium;
    TextRole labelLarge;

    bool isDark() const { return mode == ThemeMode::Dark; }
    // The role's colour, or the base text colour when the role sets none.
    QColor colorOf(const TextRole &role) const { return role.colorOr(textColor); }

    QPalette palette() const;
    // Rules that palettes cannot express (borderless input fields, button fill and foreground).
    QString styleSheet() const;
};

class Themes {
public:
    static const Theme &light();
    static const Theme &dark();

    // The running theme mode; changing it through apply() restyles the application.
    static Rx<ThemeMode> &mode();
    static const Theme &current() { return of(mode().value()); }
    static const Theme &of(ThemeMode mode) { return mode == ThemeMode::Dark ? dark() : light(); }

    // Makes mode the running theme: sets QApplication's palette and style sheet, then notifies
    // mode()'s observers (also when the mode is unchanged, so a first call always applies).
    static void apply(ThemeMode mode);
    // Puts a theme's palette and style sheet on the application's widgets. The UI library installs
    // it when it loads; without a UI (controller tests) apply() only changes the mode.
    static std::function<void(const Theme &)> &styleApplier();
};

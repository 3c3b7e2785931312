#pragma once

struct Theme;

// The widgets' side of Themes::apply: the application's palette and style sheet. The application
// installs it as Themes::styleApplier, so that controllers stay free of widgets.
namespace theme_style {

void applyToWidgets(const Theme &theme);

} // namespace theme_style

#include "services/theme_service.h"

void ThemeService::switchTheme()
{
    // The stored value alone decides the direction, so the running theme and the store agree
    // after a switch whatever the running theme was.
    Themes::apply(_loadThemeFromBox() ? ThemeMode::Light : ThemeMode::Dark);
    _saveThemeToBox(!_loadThemeFromBox());
}

bool ThemeService::_loadThemeFromBox() const
{
    return box->read(key).toBool();
}

void ThemeService::_saveThemeToBox(bool isDarkMode)
{
    box->write(key, isDarkMode);
}

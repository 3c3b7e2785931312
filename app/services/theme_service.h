#pragma once

#include "config/themes.h"
#include "core/storage/key_value_store.h"

#include <QString>

// Reads, switches and stores the light/dark choice. Not a controller: each user makes its own,
// and all of them share the stored value.
class ThemeService {
public:
    explicit ThemeService(KeyValueStore &box = KeyValueStore::defaultStore())
        : box(&box)
    {}

    KeyValueStore *box;
    const QString key = QStringLiteral("isDarkMode");

    // Dark when the stored value is true, light otherwise; never the system's mode.
    ThemeMode theme() const { return _loadThemeFromBox() ? ThemeMode::Dark : ThemeMode::Light; }

    // Flips the running theme and stores the new choice; the stored value decides the direction.
    void switchTheme();

    bool _loadThemeFromBox() const;
    void _saveThemeToBox(bool isDarkMode);
};

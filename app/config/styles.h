#pragma once

#include <QColor>

// The named colours that screens use directly, beside the theme.
class AppStyles {
public:
    static inline const QColor appThemeColor = QColor::fromRgba(0xff8555f9);
    // The toolkit's standard red and grey (their primary shades).
    static inline const QColor appThemeColorDark = QColor::fromRgba(0xfff44336);
    static inline const QColor bottomNavigationActiveColor = QColor::fromRgba(0xff6a779a);
    static inline const QColor bottomNavigationInActiveColor = QColor::fromRgba(0xff8e99b7);
    static inline const QColor unSelectedTabTextColor = QColor::fromRgba(0xff9e9e9e);
};

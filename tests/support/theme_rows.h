#pragma once

#include "config/themes.h"

#include <QTest>

namespace support {
// The rows of a test that runs once in each theme: a column "mode" of ThemeMode.
inline void lightAndDarkRows()
{
    QTest::addColumn<ThemeMode>("mode");
    QTest::newRow("light") << ThemeMode::Light;
    QTest::newRow("dark") << ThemeMode::Dark;
}
} // namespace support

#pragma once

#include <QTest>

namespace support {
// The rows of a test that runs once in English and once under Arabic: a column "arabic".
inline void englishAndArabicRows()
{
    QTest::addColumn<bool>("arabic");
    QTest::newRow("English") << false;
    QTest::newRow("Arabic") << true;
}
} // namespace support

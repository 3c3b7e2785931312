#pragma once

#include <QColor>
#include <QString>

#include <chrono>

// The notices the services and controllers show themselves, all at the bottom of the window with white
// text and corner radius 5.
namespace bottom_notice {

inline const QColor green = QColor::fromRgba(0xff4caf50);
inline const QColor red = QColor::fromRgba(0xfff44336);
inline const QColor redAccent = QColor::fromRgba(0xffff5252);

void show(const QString &title, const QString &message, const QColor &background,
          std::chrono::milliseconds duration = std::chrono::seconds(3));

} // namespace bottom_notice

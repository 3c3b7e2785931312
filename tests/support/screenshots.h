#pragma once

#include <QString>

class QWidget;

namespace support {
// Keeps a picture of widget as <name>.png in the folder that the environment variable
// folderVariable names, after settleMs for pictures and animations; nothing when it is unset.
void screenshot(QWidget &widget, const char *folderVariable, const QString &name, int settleMs = 300);
} // namespace support

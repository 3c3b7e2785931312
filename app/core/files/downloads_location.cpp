/*
 * Builds the folder's path under the application's data location and ensures it on each call;
 * mkpath also succeeds when it already exists.
 */
#include "core/files/downloads_location.h"

#include <QDir>
#include <QStandardPaths>

namespace downloads_location {

QString downloadsFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        return {};
    const QString folder = QDir(data).filePath(QStringLiteral("Downloads"));
    return QDir().mkpath(folder) ? folder : QString();
}

} // namespace downloads_location

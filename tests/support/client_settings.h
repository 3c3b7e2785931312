#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace support {
// Writes settings as the settings file in folder and names it in VELMORA_SETTINGS. The client
// reads its settings once: call this before anything reads them. False when the file cannot be
// written.
inline bool writeClientSettings(const QString &folder, const QJsonObject &settings)
{
    QFile file(folder + QStringLiteral("/settings.json"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(settings).toJson());
    file.close();
    qputenv("VELMORA_SETTINGS", file.fileName().toUtf8());
    return true;
}
} // namespace support

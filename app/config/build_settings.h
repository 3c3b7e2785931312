#pragma once

#include <QHash>
#include <QString>

// The settings of the build: data/settings.json beside the application code, written by CMake
// from its cache variables. The JSON file that VELMORA_SETTINGS names at run time overrides it
// key by key (tests and the demo point the client at a loopback backend that way).
// Values may be secrets: nothing here prints them.
class BuildSettings {
public:
    // Reads builtFile, then overrideFile when it is not empty. A file that cannot be read leaves
    // the values it would have given unset, with a warning naming the file.
    static BuildSettings load(const QString &builtFile, const QString &overrideFile);

    // Empty when the key is not set.
    QString value(QStringView key) const { return m_values.value(key.toString()); }

private:
    void merge(const QString &file);

    QHash<QString, QString> m_values;
};

// The settings of this process, read at first use.
const BuildSettings &buildSettings();

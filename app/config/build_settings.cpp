/*
 * Loads text settings from JSON files into one table: the first buildSettings() call picks the
 * files, load() merges them in order, and later calls return the same object.
 */
#include "config/build_settings.h"

#include "engine/app_api.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSettings, "velmora.settings", QtInfoMsg)

BuildSettings BuildSettings::load(const QString &builtFile, const QString &overrideFile)
{
    BuildSettings settings;
    // The order decides: inserting replaces an existing key, so the file merged last wins, and
    // keys it lacks keep the built value.
    settings.merge(builtFile);
    if (!overrideFile.isEmpty())
        settings.merge(overrideFile);
    return settings;
}

void BuildSettings::merge(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        qCWarning(lcSettings).noquote() << "cannot read settings file" << file;
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &parseError);
    // Malformed JSON gives a null document, so this one test catches parse errors as well as a
    // top-level array.
    if (!document.isObject()) {
        qCWarning(lcSettings).noquote()
            << "settings file" << file << "is not a JSON object:" << parseError.errorString();
        return;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A number or null in the override file therefore leaves the built value in place.
        if (it->isString())
            m_values.insert(it.key(), it->toString());
        else
            qCWarning(lcSettings).noquote()
                << "setting" << it.key() << "in" << file << "is not a text; ignored";
    }
}

const BuildSettings &buildSettings()
{
    static const BuildSettings settings = [] {
        // Without the engine (tests, tools) the data folder is the one beside the program.
        QString dataDirectory = engine::dataDirectory();
        // applicationDirPath() needs the application object, so without the engine the first call
        // must come after its construction.
        if (dataDirectory.isEmpty())
            dataDirectory = QCoreApplication::applicationDirPath() + "/data"_L1;
        return BuildSettings::load(dataDirectory + "/settings.json"_L1,
                                   qEnvironmentVariable("VELMORA_SETTINGS"));
    }();
    return settings;
}

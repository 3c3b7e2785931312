/*
 * Keeps string-keyed JSON values in memory and mirrors each store to a file of its own.
 * openStores() prepares the folder and opens the two shared stores; open() replaces the in-memory
 * object with the file's content, and read() then works on memory alone. write() and remove()
 * change memory first and then go through save(), which rewrites the complete file. A store needs
 * a path, from the constructor or open(), before a change can reach the disk.
 */
#include "core/key_value_store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtDebug>

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

KeyValueStore::KeyValueStore(QString filePath)
    : m_filePath(std::move(filePath))
{}

void KeyValueStore::openStores(const QString &folder)
{
    const QString dir =
        folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder;
    // mkpath() also succeeds when the folder already exists. On failure the stores are still
    // opened, so they can serve values from memory.
    if (!QDir().mkpath(dir))
        qWarning("Key-value stores: cannot create %s", qPrintable(dir));
    // The stores hold the sign-in state: nobody else on the machine may list or read them.
    QFile::setPermissions(dir, ownerOnly | QFileDevice::ExeOwner);
    defaultStore().open(QDir(dir).filePath(QStringLiteral("default_store.json")));
    preferences().open(QDir(dir).filePath(QStringLiteral("preferences.json")));
}

KeyValueStore &KeyValueStore::defaultStore()
{
    static KeyValueStore store;
    return store;
}

KeyValueStore &KeyValueStore::preferences()
{
    static KeyValueStore store;
    return store;
}

bool KeyValueStore::open(const QString &filePath)
{
    m_filePath = filePath;
    // Cleared before any step can fail, so values of a previously opened file never show up under
    // the new path.
    m_values = {};
    QFile file(filePath);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Key-value store %s: cannot read it: %s", qPrintable(filePath),
                 qPrintable(file.errorString()));
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A top-level array such as [1,2] parses without error and is turned away by isObject(); a
    // zero-byte file already counts as a parse error.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning("Key-value store %s: not a JSON object, starting empty", qPrintable(filePath));
        return false;
    }
    m_values = document.object();
    return true;
}

QVariant KeyValueStore::read(const QString &key) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? QVariant() : it->toVariant();
}

bool KeyValueStore::write(const QString &key, const QVariant &value)
{
    m_values.insert(key, QJsonValue::fromVariant(value));
    return save();
}

bool KeyValueStore::remove(const QString &key)
{
    // Nothing changes for an absent key, so the file is not rewritten and the call counts as a
    // success.
    if (!m_values.contains(key))
        return true;
    m_values.remove(key);
    return save();
}

bool KeyValueStore::save()
{
    if (m_filePath.isEmpty()) {
        qWarning("Key-value store: written before it was opened");
        return false;
    }
    // A crash mid-write leaves the previous file in place, never a half-written one.
    QSaveFile file(m_filePath);
    // Access is narrowed before any value is written, and only commit() puts the new file in place
    // of the old one. The first failing step ends the chain, and the uncommitted data is discarded
    // with file.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly) ||
        file.write(QJsonDocument(m_values).toJson(QJsonDocument::Compact)) < 0 || !file.commit()) {
        qWarning("Key-value store %s: cannot save it: %s", qPrintable(m_filePath),
                 qPrintable(file.errorString()));
        return false;
    }
    return true;
}

#pragma once

// The application's two local key-value stores: the default store and the preferences store.
// Both are opened and loaded before the UI starts and are read from memory afterwards; every
// write saves the whole store to its JSON file at once, atomically, readable by the user only.
// Values are JSON-compatible: text, bool, numbers and null. Values are never logged.

#include <QJsonObject>
#include <QString>
#include <QVariant>

class KeyValueStore {
public:
    explicit KeyValueStore(QString filePath = {});
    KeyValueStore(const KeyValueStore &) = delete;
    KeyValueStore &operator=(const KeyValueStore &) = delete;

    // Opens both application stores in folder (the application's data folder when empty),
    // creating the folder readable by the user only, and loads their content.
    static void openStores(const QString &folder = {});
    static KeyValueStore &defaultStore();
    static KeyValueStore &preferences();

    // Points the store at filePath and loads it. A missing file is an empty store; a file that
    // cannot be read or is not a JSON object leaves the store empty and gives false.
    bool open(const QString &filePath);
    QString filePath() const { return m_filePath; }

    bool contains(const QString &key) const { return m_values.contains(key); }
    // The stored value, or an invalid QVariant for a key the store lacks.
    QVariant read(const QString &key) const;
    // Each gives false when the file could not be saved; memory holds the change regardless.
    bool write(const QString &key, const QVariant &value);
    bool remove(const QString &key);

private:
    bool save();

    QString m_filePath;
    QJsonObject m_values;
};

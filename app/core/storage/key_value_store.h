#pragma once

// The application's two local key-value stores: the default store and the preferences store.
// Both are opened and loaded before the UI starts and are read from memory afterwards; every
// write saves the whole store to its JSON file at once, atomically, readable by the user only.
// Values are JSON-compatible: text, bool, numbers and null. Values are never logged.
//
// Secret keys (the sign-in token) never reach the JSON file: their texts are kept through the
// secure-storage plug-in service under "<scope>/<key>" and read into memory when the store is
// loaded, so that read() stays synchronous. Without that service they live in memory only.

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class KeyValueStore {
public:
    explicit KeyValueStore(QString filePath = {});
    KeyValueStore(const KeyValueStore &) = delete;
    KeyValueStore &operator=(const KeyValueStore &) = delete;

    // Opens both application stores in folder (the application's data folder when empty),
    // creating the folder readable by the user only, and loads their content, the secret
    // sign-in token of each included: it returns once the secure storage has answered.
    static void openStores(const QString &folder = {});
    static KeyValueStore &defaultStore();
    // The keys openStores() keeps through the secure storage in both stores; their owners add
    // them (the session token adds its own).
    static QStringList &secretKeys();
    static KeyValueStore &preferences();

    // Points the store at filePath and loads it. A missing file is an empty store; a file that
    // cannot be read or is not a JSON object leaves the store empty and gives false.
    bool open(const QString &filePath);
    QString filePath() const { return m_filePath; }

    bool contains(const QString &key) const { return m_values.contains(key); }
    // Every key that holds a value, the secret ones included.
    QStringList keys() const;
    // The stored value, or an invalid QVariant for a key the store lacks.
    QVariant read(const QString &key) const;
    // The stored value as text, or nothing for a key the store lacks.
    std::optional<QString> readText(const QString &key) const;
    // Each gives false when the file could not be saved; memory holds the change regardless.
    bool write(const QString &key, const QVariant &value);
    bool remove(const QString &key);

    // Makes keys secret, kept through the secure storage under "<scope>/<key>". Call it before
    // loadSecrets(); values already in memory under these keys are dropped.
    void keepInSecureStorage(const QString &scope, const QStringList &keys);
    // Reads the secret keys into memory; done runs once every one has answered (at once when
    // there is nothing to read). Secrets written or removed meanwhile keep their new state.
    void loadSecrets(std::function<void()> done);

private:
    bool save();
    bool isSecret(const QString &key) const { return m_secretKeys.contains(key); }
    QString secureName(const QString &key) const { return m_secureScope + u'/' + key; }

    QString m_filePath;
    QJsonObject m_values;

    QString m_secureScope;
    QSet<QString> m_secretKeys;
    QHash<QString, QString> m_secrets;
    // Secrets changed since the current load started: a late read must not undo the change.
    QSet<QString> m_changedSecrets;
    // Lets a secure-storage answer find out that this store is gone or was loaded again.
    std::shared_ptr<int> m_loadGeneration = std::make_shared<int>(0);
};

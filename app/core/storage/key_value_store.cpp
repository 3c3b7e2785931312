/*
 * Keeps string-keyed values in memory in two groups: ordinary ones are saved to a JSON file, while
 * keys named as secrets go to the secure storage service. openStores() sets the order: open()
 * loads the file, keepInSecureStorage() names the secrets and drops their plain copies,
 * loadSecrets() requests the stored values, and an event loop waits for the answers. secretKeys()
 * must be filled before that, because each store takes its own copy of the list. Afterwards
 * read(), write() and remove() choose the group for each key through isSecret().
 */
#include "core/storage/key_value_store.h"

#include "engine/service.h"
#include "engine/services/secure_storage.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtDebug>

#include <chrono>
#include <utility>

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A credential store that does not answer (a locked keyring nobody unlocks) must not keep the
// application from starting: it then starts signed out.
constexpr std::chrono::seconds secretsWait{30};

std::shared_ptr<engine::SecureStorage> secureStorage()
{
    return engine::service<engine::SecureStorage>();
}

void warnWithoutSecureStorage()
{
    static bool warned = false;
    // exchange() sets the flag and returns its old value, so only the first call logs, whichever
    // store it comes from.
    if (!std::exchange(warned, true))
        qWarning("Key-value stores: no secure storage service, secrets are kept for this run only");
}

} // namespace

KeyValueStore::KeyValueStore(QString filePath)
    : m_filePath(std::move(filePath))
{}

QStringList &KeyValueStore::secretKeys()
{
    // Returned by reference so that callers can fill it; additions made after openStores() do not
    // reach the stores.
    static QStringList keys;
    return keys;
}

void KeyValueStore::openStores(const QString &folder)
{
    const QString dir =
        folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder;
    if (!QDir().mkpath(dir))
        qWarning("Key-value stores: cannot create %s", qPrintable(dir));
    // The stores hold the sign-in state: nobody else on the machine may list or read them.
    QFile::setPermissions(dir, ownerOnly | QFileDevice::ExeOwner);
    defaultStore().open(QDir(dir).filePath(QStringLiteral("default_store.json")));
    preferences().open(QDir(dir).filePath(QStringLiteral("preferences.json")));

    const QStringList &secretKeys = KeyValueStore::secretKeys();
    defaultStore().keepInSecureStorage(QStringLiteral("default_store"), secretKeys);
    preferences().keepInSecureStorage(QStringLiteral("preferences"), secretKeys);

    // The stores must be complete before the UI starts, so the answers are awaited here.
    QEventLoop loop;
    // One count for each store, held on the heap because a late answer can outlive this function.
    auto pending = std::make_shared<int>(2);
    // The answers may come after the wait has given up and the loop is gone.
    const auto oneLoaded = [pending, waiting = QPointer<QEventLoop>(&loop)] {
        // The count goes from 2 to 1 to 0, so only the second store to finish ends the wait.
        if (--*pending == 0 && waiting)
            waiting->quit();
    };
    defaultStore().loadSecrets(oneLoaded);
    preferences().loadSecrets(oneLoaded);
    // Both stores may finish during the calls above, for example when there is no storage service.
    // A quit() before exec() has no effect, so entering the loop then would last until the timer
    // fires.
    if (*pending > 0) {
        // The loop is also the timer's context, so the callback is dropped when the answers come
        // first and the loop is destroyed.
        QTimer::singleShot(secretsWait, &loop, [&loop] {
            qWarning("Key-value stores: the secure storage did not answer, starting without its secrets");
            loop.quit();
        });
        // Other pending events are handled during this wait too, so their handlers can run before
        // the secrets are loaded.
        loop.exec();
    }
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
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning("Key-value store %s: not a JSON object, starting empty", qPrintable(filePath));
        return false;
    }
    m_values = document.object();
    // Matters when a store is opened again with its secret keys already set. On the first pass
    // through openStores() the set is still empty and keepInSecureStorage() drops the plain copies
    // instead.
    for (const QString &key : std::as_const(m_secretKeys))
        m_values.remove(key);
    return true;
}

QVariant KeyValueStore::read(const QString &key) const
{
    // Answered from memory alone: until loadSecrets() has its answer, a secret that exists in the
    // secure storage reads as absent.
    if (isSecret(key)) {
        const auto secret = m_secrets.constFind(key);
        return secret == m_secrets.cend() ? QVariant() : QVariant(*secret);
    }
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? QVariant() : it->toVariant();
}

QStringList KeyValueStore::keys() const
{
    // Ordinary keys come first, followed by the secrets that currently have a value in memory.
    return m_values.keys() + m_secrets.keys();
}

std::optional<QString> KeyValueStore::readText(const QString &key) const
{
    const QVariant value = read(key);
    // A stored JSON null is still a valid QVariant, so it gives an empty text and not nullopt.
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

bool KeyValueStore::write(const QString &key, const QVariant &value)
{
    if (isSecret(key)) {
        // Secrets are held as text, so the number 5 reads back as "5".
        const QString text = value.toString();
        m_secrets.insert(key, text);
        // Marks the key so that an older value still on its way from loadSecrets() does not
        // overwrite this one.
        m_changedSecrets.insert(key);
        if (const auto storage = secureStorage()) {
            // The callback captures the key and not the store, so it may run after the store is
            // gone.
            storage->write(secureName(key), text, [key](bool ok, const QString &error) {
                if (!ok)
                    qWarning("Key-value store: cannot keep %s in the secure storage: %s", qPrintable(key),
                             qPrintable(error));
            });
        } else {
            warnWithoutSecureStorage();
        }
        // Tells only that memory holds the value; the secure storage reports later, and a failure
        // there is just logged.
        return true;
    }
    m_values.insert(key, QJsonValue::fromVariant(value));
    return save();
}

bool KeyValueStore::remove(const QString &key)
{
    if (isSecret(key)) {
        m_secrets.remove(key);
        // Marked on removal as well, or a load still under way would bring the value back.
        m_changedSecrets.insert(key);
        // Removed from the secure storage even when memory had nothing: a copy may be left there.
        if (const auto storage = secureStorage()) {
            storage->remove(secureName(key), [key](bool ok, const QString &error) {
                if (!ok)
                    qWarning("Key-value store: cannot remove %s from the secure storage: %s", qPrintable(key),
                             qPrintable(error));
            });
        }
        return true;
    }
    if (!m_values.contains(key))
        return true;
    m_values.remove(key);
    return save();
}

void KeyValueStore::keepInSecureStorage(const QString &scope, const QStringList &keys)
{
    m_secureScope = scope;
    // As a set, a key listed twice counts once, which keeps the number of reads in loadSecrets()
    // equal to its pending count.
    m_secretKeys = QSet<QString>(keys.cbegin(), keys.cend());
    // Secrets loaded earlier are forgotten here, so loadSecrets() has to follow before they can be
    // read again.
    m_secrets.clear();
    m_changedSecrets.clear();
    // A plain copy read from the file is not used: secrets come from the secure storage alone.
    for (const QString &key : keys)
        m_values.remove(key);
}

void KeyValueStore::loadSecrets(std::function<void()> done)
{
    m_secrets.clear();
    m_changedSecrets.clear();
    // Callbacks hold this token weakly, so replacing it makes those of an earlier load expire. If
    // that load was unfinished, its done is never called.
    m_loadGeneration = std::make_shared<int>(0);
    const auto storage = secureStorage();
    if (!storage || m_secretKeys.isEmpty()) {
        if (!m_secretKeys.isEmpty())
            warnWithoutSecureStorage();
        // Called before loadSecrets() returns, so a caller must be ready for done at that point.
        done();
        return;
    }

    // Set to the full number before the first read(), since an answer may come at once. Counting
    // up inside the loop could reach zero after the first key and call done too early.
    auto pending = std::make_shared<qsizetype>(m_secretKeys.size());
    auto finished = std::make_shared<std::function<void()>>(std::move(done));
    const std::weak_ptr<int> generation = m_loadGeneration;
    for (const QString &key : std::as_const(m_secretKeys)) {
        storage->read(secureName(key), [this, generation, key, pending,
                                        finished](std::optional<QString> value, const QString &error) {
            // The store was destroyed or loaded again: this answer belongs to nobody.
            if (generation.expired())
                return;
            // A failed read or an absent value leaves the secret unset but still lowers the count
            // below, so one bad key cannot hold back done.
            if (!error.isEmpty())
                qWarning("Key-value store: cannot read %s from the secure storage: %s", qPrintable(key),
                         qPrintable(error));
            else if (value && !m_changedSecrets.contains(key))
                m_secrets.insert(key, *value);
            // With three keys the count runs 3, 2, 1, 0, and the last answer calls done whatever
            // order they arrive in.
            if (--*pending == 0 && *finished)
                (*finished)();
        });
    }
}

bool KeyValueStore::save()
{
    if (m_filePath.isEmpty()) {
        qWarning("Key-value store: written before it was opened");
        return false;
    }
    // A crash mid-write leaves the previous file in place, never a half-written one.
    QSaveFile file(m_filePath);
    // Only m_values is written, so values held in m_secrets stay out of the file. Permissions are
    // narrowed before the data goes in, and commit() comes last because it replaces the previous
    // file; a failure before it leaves that file untouched.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly) ||
        file.write(QJsonDocument(m_values).toJson(QJsonDocument::Compact)) < 0 || !file.commit()) {
        qWarning("Key-value store %s: cannot save it: %s", qPrintable(m_filePath),
                 qPrintable(file.errorString()));
        return false;
    }
    return true;
}

/*
 * Keeps secrets in the desktop's credential store, or in a private JSON file when no store
 * answers. The first operation picks the backend; each one then runs as a keychain job or directly
 * on the file. A job that finds no store moves the whole object to the file for the rest of its
 * life and repeats its own work there. Reads and removals also look in the file after the store,
 * since an earlier run may have left entries in it.
 */
#include "plugins/registration.h"

#include "engine/services/secure_storage.h"
#include "support/deferred.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdio>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

using engine::SecureStorage;

const QString keychainService = QStringLiteral("velmora");

// Secret Service and KWallet are reached over the session bus; without one no credential store
// can answer, and asking would only wait for time-outs.
bool sessionBusReachable()
{
    // Looks only for signs of a bus and connects to nothing, so a store may still fail to answer;
    // runInStore() deals with that.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

// A refusal such as AccessDenied is not in this list: it goes to the caller as an error, and the
// secret is not moved to the file.
bool storeUnavailable(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError;
}

// Where no credential store answers: a JSON object of keys and values in a folder that only the
// user may enter, in a file that only the user may read.
class FallbackFile {
public:
    static QString folder()
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath(QStringLiteral("secure_storage"));
    }
    static QString path() { return QDir(folder()).filePath(QStringLiteral("secrets.json")); }

    // A missing file is an empty store, not an error. On failure values is left as it was and
    // error says why.
    static bool load(QJsonObject &values, QString &error)
    {
        QFile file(path());
        if (!file.exists()) {
            values = {};
            return true;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read the secure storage file: ") + file.errorString();
            return false;
        }
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        // Broken or empty content parses to a null document and ends here too, as does valid JSON
        // whose top level is an array.
        if (!document.isObject()) {
            error = QStringLiteral("the secure storage file is damaged");
            return false;
        }
        values = document.object();
        return true;
    }

    static bool save(const QJsonObject &values, QString &error)
    {
        const QString dir = folder();
        // The folder is closed to others before a file is created in it, and again at each save,
        // even if it existed already.
        if (!QDir().mkpath(dir) ||
            !QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            error = QStringLiteral("cannot prepare the secure storage folder");
            return false;
        }
        QSaveFile file(path());
        // QSaveFile takes over the permissions of a file it replaces; set them before any byte lands.
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
            error = QStringLiteral("cannot write the secure storage file: ") + file.errorString();
            return false;
        }
        // The result needs no check here: QSaveFile remembers a failed write and commit() then
        // fails.
        file.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
        // The new content replaces the old file only here, so a save that fails earlier leaves the
        // previous secrets whole.
        if (!file.commit()) {
            error = QStringLiteral("cannot write the secure storage file: ") + file.errorString();
            return false;
        }
        return true;
    }
};

// Must be owned by a shared_ptr: otherwise weak_from_this() is empty and the answers of store jobs
// are dropped.
class KeychainStorage final : public SecureStorage, public std::enable_shared_from_this<KeychainStorage> {
public:
    void read(const QString &key, ReadCallback done) override
    {
        // The bare this is valid when a job ends, because runInStore() holds a shared_ptr to the
        // object while it calls this function.
        auto inFile = [this, key, done] { readFile(key, done); };
        if (usesFile())
            return inFile();
        auto *job = new QKeychain::ReadPasswordJob(keychainService);
        job->setKey(key);
        runInStore(job, inFile, [job, inFile, done] {
            if (job->error() == QKeychain::EntryNotFound)
                inFile(); // a copy kept during a run without a store
            else if (done && job->error() == QKeychain::NoError)
                done(job->textData(), {});
            else if (done)
                done(std::nullopt, job->errorString());
        });
    }

    void write(const QString &key, const QString &value, DoneCallback done) override
    {
        auto inFile = [this, key, value, done] { writeFile(key, value, done); };
        if (usesFile())
            return inFile();
        auto *job = new QKeychain::WritePasswordJob(keychainService);
        job->setKey(key);
        job->setTextData(value);
        runInStore(job, inFile, [this, job, key, done] {
            // done receives the result of the clean-up in the file, which also succeeds when the
            // file has no such key.
            if (job->error() == QKeychain::NoError)
                removeFromFile(key, done); // no stale copy outside the store
            else if (done)
                done(false, job->errorString());
        });
    }

    void remove(const QString &key, DoneCallback done) override
    {
        auto inFile = [this, key, done] { removeFromFile(key, done); };
        if (usesFile())
            return inFile();
        auto *job = new QKeychain::DeletePasswordJob(keychainService);
        job->setKey(key);
        runInStore(job, inFile, [job, inFile, done] {
            // An entry missing from the store is no failure. The file is cleared as well, or a
            // later read() would find the old copy there.
            if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
                inFile();
            else if (done)
                done(false, job->errorString());
        });
    }

private:
    // Moves from Undecided to Keychain or File, and from Keychain to File, but never back.
    enum class Backend { Undecided, Keychain, File };

    // Runs job in the credential store. When no store answers, the operation and every later one
    // go to the file instead.
    void runInStore(QKeychain::Job *job, std::function<void()> inFile, std::function<void()> answered)
    {
        // Captures a weak pointer, so a running job does not keep the storage alive. If the
        // storage is gone when the job ends, the callback is not called.
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [self = weak_from_this(), job, inFile, answered] {
                             const auto me = self.lock();
                             if (!me)
                                 return;
                             if (storeUnavailable(job->error())) {
                                 // The switch comes before the retry, so operations started from
                                 // now on skip the store. Other jobs already under way may arrive
                                 // here as well.
                                 me->switchToFile(job->errorString());
                                 inFile();
                             } else {
                                 answered();
                             }
                         });
        job->start();
    }

    bool usesFile()
    {
        if (m_backend == Backend::Undecided) {
            if (sessionBusReachable())
                m_backend = Backend::Keychain;
            else
                switchToFile(QStringLiteral("no session bus"));
        }
        return m_backend == Backend::File;
    }

    void switchToFile(const QString &reason)
    {
        // Several jobs can fail one after another; the notice is printed for the first alone.
        if (m_backend == Backend::File)
            return;
        m_backend = Backend::File;
        std::fprintf(stderr,
                     "Secure storage: no credential store answers (%s); keeping secrets in a file "
                     "only this user can read\n",
                     qPrintable(reason));
    }

    void readFile(const QString &key, ReadCallback done) const
    {
        QJsonObject values;
        QString error;
        // A file that cannot be read gives no value and an error, an unknown key no value and an
        // empty error, so callers can tell them apart.
        if (!FallbackFile::load(values, error)) {
            plugins::answerLater(std::move(done), std::optional<QString>(), error);
            return;
        }
        const QJsonValue value = values.value(key);
        plugins::answerLater(std::move(done),
                             value.isString() ? std::optional(value.toString()) : std::nullopt, QString());
    }

    void writeFile(const QString &key, const QString &value, DoneCallback done) const
    {
        // A damaged file must not lock the user out for good: what cannot be read is replaced.
        QJsonObject values;
        QString error;
        if (!FallbackFile::load(values, error))
            values = {};
        values.insert(key, value);
        // Drops the message of a failed load, so that a successful save does not report it.
        error.clear();
        const bool ok = FallbackFile::save(values, error);
        plugins::answerLater(std::move(done), ok, error);
    }

    // Removing a key that is not there succeeds without touching the disk. Unlike writeFile(), a
    // damaged file is reported and left in place.
    void removeFromFile(const QString &key, DoneCallback done) const
    {
        QJsonObject values;
        QString error;
        bool ok = FallbackFile::load(values, error);
        if (ok && values.contains(key)) {
            values.remove(key);
            // With the last key gone the file itself is deleted instead of being saved as an empty
            // object.
            ok = values.isEmpty() ? QFile::remove(FallbackFile::path()) : FallbackFile::save(values, error);
            // The static QFile::remove() gives no reason, so a message is supplied here; one from
            // save() is kept.
            if (!ok && error.isEmpty())
                error = QStringLiteral("cannot remove the secure storage file");
        }
        plugins::answerLater(std::move(done), ok, error);
    }

    Backend m_backend = Backend::Undecided;
};

} // namespace

void SecureStoragePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    if (registrar)
        registrar->publish(std::make_shared<KeychainStorage>());
}

/*
 * Exercises KeyValueStore on real files in temporary folders: round trips, file permissions,
 * damaged content, a token kept in a secure storage, and a process killed while saving. The
 * executable is its own crash victim: main() looks at an environment variable first, then either
 * rewrites a store endlessly or runs the tests. Tests that use the static default and preferences
 * stores call openStores() on a fresh folder before touching them, and call it again to imitate a
 * restart. The secure storage is a fake, published to a process-wide registry for one test and
 * removed when that test ends.
 */
#include "core/storage/key_value_store.h"

#include "engine/service.h"
#include "engine/services/secure_storage.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Child mode of this program: rewrites a store as fast as it can until it is killed, so that the
// parent can kill it in the middle of a save.
constexpr auto crashChildVariable = "KEY_VALUE_STORE_CRASH_CHILD";

// Ties the size of the blob to its record number, so a record mixing two saves gives itself away:
// n = 1234 must come with exactly 100234 characters.
int blobLength(int n)
{
    return 100000 + n % 1000;
}

// Runs before any QCoreApplication exists. Counting starts at 1, which leaves 0 free to mean "no
// record" when the parent reads the file back.
[[noreturn]] void rewriteForever(const QString &path)
{
    KeyValueStore store;
    store.open(path);
    for (int n = 1;; ++n) {
        store.write(u"record"_s, QVariantMap{{u"n"_s, n}, {u"blob"_s, QString(blobLength(n), u'x')}});
    }
}

// Answers a little later on the event loop, as a credential store does.
class FakeSecureStorage final : public engine::SecureStorage {
public:
    std::map<QString, QString> values;

    void read(const QString &key, ReadCallback done) override
    {
        // Looked up at call time and captured by copy, so a write or remove during the 20 ms wait
        // does not change the answer. The callback only runs if an event loop turns.
        const auto it = values.find(key);
        const std::optional<QString> value = it == values.end() ? std::nullopt : std::optional(it->second);
        QTimer::singleShot(20, [done, value] { done(value, {}); });
    }
    void write(const QString &key, const QString &value, DoneCallback done) override
    {
        // The map changes at once and only the callback is deferred, so a test can inspect values
        // straight after a store's write. The callback may be empty.
        values[key] = value;
        if (done)
            QTimer::singleShot(0, [done] { done(true, {}); });
    }
    void remove(const QString &key, DoneCallback done) override
    {
        // Removing a key that is not there reports success as well.
        values.erase(key);
        if (done)
            QTimer::singleShot(0, [done] { done(true, {}); });
    }
};

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestKeyValueStore : public QObject {
    Q_OBJECT
private slots:
    void storesRoundTripAndStayPrivate()
    {
        QTemporaryDir temp;
        const QString folder = temp.filePath(u"data"_s);
        KeyValueStore::openStores(folder);
        QVERIFY(KeyValueStore::defaultStore().write(u"name"_s, u"abc123"_s));
        QVERIFY(KeyValueStore::defaultStore().write(u"isDarkMode"_s, true));
        QVERIFY(KeyValueStore::preferences().write(u"name"_s, u"abc123"_s));
        QVERIFY(KeyValueStore::defaultStore().write(u"count"_s, 3));
        QVERIFY(KeyValueStore::defaultStore().remove(u"count"_s));

        // A second object on the same path sees only what reached the disk, not what the default
        // store holds in memory.
        KeyValueStore reopened;
        QVERIFY(reopened.open(KeyValueStore::defaultStore().filePath()));
        QCOMPARE(reopened.read(u"name"_s), QVariant(u"abc123"_s));
        // Checked apart from the value, because QVariant comparison converts between numeric types
        // and would accept a stored 1 as true.
        QCOMPARE(reopened.read(u"isDarkMode"_s).typeId(), QMetaType::Bool);
        QCOMPARE(reopened.read(u"isDarkMode"_s), QVariant(true));
        QVERIFY(!reopened.contains(u"count"_s));
        QVERIFY(!reopened.read(u"missing"_s).isValid());
        QVERIFY(KeyValueStore::preferences().filePath() != reopened.filePath());

        // permissions() also reports the current user's rights through the User flags. With those
        // masked out the rest must equal the owner flags exactly, so one group or other bit fails
        // the test.
        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        QCOMPARE(QFile::permissions(reopened.filePath()) & ~(QFile::ReadUser | QFile::WriteUser), ownerOnly);
        QCOMPARE(QFile::permissions(KeyValueStore::preferences().filePath()) &
                     ~(QFile::ReadUser | QFile::WriteUser),
                 ownerOnly);
        QCOMPARE(QFile::permissions(folder) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 ownerOnly | QFile::ExeOwner);
    }

    void openingWhatIsOnDisk_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QVariant>("token");
        QTest::newRow("object") << R"({"token":"t0k"})"_ba << true << QVariant(u"t0k"_s);
        QTest::newRow("torn file") << "{\"token\":\"t0"_ba << false << QVariant();
        QTest::newRow("not an object") << R"(["token"])"_ba << false << QVariant();
        // Zero bytes are not valid JSON, so opening fails, whereas a file that does not exist
        // opens as an empty store (see the end of the test).
        QTest::newRow("empty file") << ""_ba << false << QVariant();
    }

    void openingWhatIsOnDisk()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir temp;
        const QString path = temp.filePath(u"store.json"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        // A failed open still leaves the store bound to its path: reads give nothing, yet the
        // write below succeeds. A store never opened refuses writes.
        KeyValueStore store;
        QTEST(store.open(path), "opened");
        QTEST(store.read(u"token"_s), "token");
        // Whatever was there, the next write leaves a sound file.
        QVERIFY(store.write(u"isDarkMode"_s, false));
        KeyValueStore reopened;
        QVERIFY(reopened.open(path));
        QCOMPARE(reopened.read(u"isDarkMode"_s), QVariant(false));

        KeyValueStore missing;
        QVERIFY(missing.open(temp.filePath(u"none.json"_s)));
        QVERIFY(!missing.contains(u"token"_s));
    }

    void theTokenLivesInTheSecureStorage()
    {
        auto storage = std::make_shared<FakeSecureStorage>();
        // Each key carries the name of its store, which keeps the two tokens apart.
        storage->values = {{u"default_store/token"_s, u"kept-default"_s},
                           {u"preferences/token"_s, u"kept-prefs"_s}};
        engine::ServiceRegistry::instance().publish(engine::SecureStorage::identifier, storage);
        // Runs on an early return from a failed check too; otherwise the next test would find a
        // secure storage it must do without.
        const auto unpublish = qScopeGuard(
            [] { engine::ServiceRegistry::instance().remove(engine::SecureStorage::identifier); });

        QTemporaryDir temp;
        const QString folder = temp.filePath(u"data"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString defaultFile = QDir(folder).filePath(u"default_store.json"_s);
        QFile stale(defaultFile);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // The plain token differs from the one in the secure storage, so the first read shows
        // which of them wins.
        stale.write(R"({"token":"plain-copy","isDarkMode":true})");
        stale.close();

        // Read into memory before openStores returns: later reads need no waiting.
        KeyValueStore::openStores(folder);
        KeyValueStore &box = KeyValueStore::defaultStore();
        QCOMPARE(box.read(u"token"_s), QVariant(u"kept-default"_s));
        QCOMPARE(KeyValueStore::preferences().readText(u"token"_s), std::optional(u"kept-prefs"_s));
        QCOMPARE(box.read(u"isDarkMode"_s), QVariant(true));

        QVERIFY(box.write(u"token"_s, u"fresh-token"_s));
        QVERIFY(box.write(u"isDarkMode"_s, false));
        QCOMPARE(storage->values[u"default_store/token"_s], u"fresh-token"_s);
        QCOMPARE(box.readText(u"token"_s), std::optional(u"fresh-token"_s));
        // Neither the new token nor the old plain copy is on disk.
        QVERIFY(!fileContent(defaultFile).contains("token"));

        // The file no longer holds a token, so this value can only come back from the secure
        // storage.
        KeyValueStore::openStores(folder);
        QCOMPARE(box.readText(u"token"_s), std::optional(u"fresh-token"_s));

        QVERIFY(box.remove(u"token"_s));
        QVERIFY(KeyValueStore::preferences().remove(u"token"_s));
        QVERIFY(!box.contains(u"token"_s));
        QVERIFY(storage->values.empty());
        KeyValueStore::openStores(folder);
        QVERIFY(!box.read(u"token"_s).isValid());
        QVERIFY(!KeyValueStore::preferences().contains(u"token"_s));
    }

    // The token write succeeds but lasts only until the stores are opened again, while the other
    // key goes to the file and survives.
    void withoutSecureStorageTheTokenStaysInMemory()
    {
        QTemporaryDir temp;
        const QString folder = temp.filePath(u"data"_s);
        KeyValueStore::openStores(folder);
        KeyValueStore &box = KeyValueStore::defaultStore();
        QVERIFY(box.write(u"token"_s, u"memory-only"_s));
        QVERIFY(box.write(u"isDarkMode"_s, true));
        QCOMPARE(box.readText(u"token"_s), std::optional(u"memory-only"_s));
        QVERIFY(!fileContent(box.filePath()).contains("memory-only"));

        KeyValueStore::openStores(folder);
        QVERIFY(!box.contains(u"token"_s));
        QCOMPARE(box.read(u"isDarkMode"_s), QVariant(true));
    }

    void aWriteBeforeOpeningFails()
    {
        KeyValueStore store;
        QVERIFY(!store.write(u"token"_s, u"t"_s));
    }

    void aCrashDuringASaveLeavesTheLastCompleteFile()
    {
        QTemporaryDir temp;
        const QString path = temp.filePath(u"store.json"_s);
        for (int round = 0; round < 5; ++round) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(crashChildVariable), path);
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            QTRY_VERIFY(QFile::exists(path));
            // The kill comes after 20, 37, 54, 71 and 88 ms, to hit different points of a save.
            // The rounds share one file, so from the second round on the wait above ends at once.
            QTest::qWait(20 + round * 17);
            child.kill();
            // The child must be gone before the file is opened, or it could still be replacing it.
            QVERIFY(child.waitForFinished());

            KeyValueStore store;
            QVERIFY2(store.open(path), "the store file was torn");
            const QVariantMap record = store.read(u"record"_s).toMap();
            // toInt() turns a missing record into 0, which the child never writes.
            QVERIFY(record.value(u"n"_s).toInt() > 0);
            QCOMPARE(record.value(u"blob"_s).toString().size(), blobLength(record.value(u"n"_s).toInt()));
        }
    }
};

int main(int argc, char **argv)
{
    // Comes before the application object and never returns in the child, so a child cannot run
    // the tests and start children of its own.
    if (qEnvironmentVariableIsSet(crashChildVariable))
        rewriteForever(qEnvironmentVariable(crashChildVariable));
    QCoreApplication app(argc, argv);
    TestKeyValueStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_key_value_store.moc"

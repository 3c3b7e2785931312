#include "core/key_value_store.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Child mode of this program: rewrites a store as fast as it can until it is killed, so that the
// parent can kill it in the middle of a save.
constexpr auto crashChildVariable = "KEY_VALUE_STORE_CRASH_CHILD";

int blobLength(int n)
{
    return 100000 + n % 1000;
}

[[noreturn]] void rewriteForever(const QString &path)
{
    KeyValueStore store;
    store.open(path);
    for (int n = 1;; ++n) {
        store.write(u"record"_s, QVariantMap{{u"n"_s, n}, {u"blob"_s, QString(blobLength(n), u'x')}});
    }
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
        QVERIFY(KeyValueStore::defaultStore().write(u"token"_s, u"abc123"_s));
        QVERIFY(KeyValueStore::defaultStore().write(u"isDarkMode"_s, true));
        QVERIFY(KeyValueStore::preferences().write(u"token"_s, u"abc123"_s));
        QVERIFY(KeyValueStore::defaultStore().write(u"count"_s, 3));
        QVERIFY(KeyValueStore::defaultStore().remove(u"count"_s));

        KeyValueStore reopened;
        QVERIFY(reopened.open(KeyValueStore::defaultStore().filePath()));
        QCOMPARE(reopened.read(u"token"_s), QVariant(u"abc123"_s));
        QCOMPARE(reopened.read(u"isDarkMode"_s).typeId(), QMetaType::Bool);
        QCOMPARE(reopened.read(u"isDarkMode"_s), QVariant(true));
        QVERIFY(!reopened.contains(u"count"_s));
        QVERIFY(!reopened.read(u"missing"_s).isValid());
        QVERIFY(KeyValueStore::preferences().filePath() != reopened.filePath());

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
            QTest::qWait(20 + round * 17);
            child.kill();
            QVERIFY(child.waitForFinished());

            KeyValueStore store;
            QVERIFY2(store.open(path), "the store file was torn");
            const QVariantMap record = store.read(u"record"_s).toMap();
            QVERIFY(record.value(u"n"_s).toInt() > 0);
            QCOMPARE(record.value(u"blob"_s).toString().size(), blobLength(record.value(u"n"_s).toInt()));
        }
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(crashChildVariable))
        rewriteForever(qEnvironmentVariable(crashChildVariable));
    QCoreApplication app(argc, argv);
    TestKeyValueStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_key_value_store.moc"

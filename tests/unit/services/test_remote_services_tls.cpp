#include "config/app_config.h"
#include "core/http/http_client.h"
#include "services/remote_services.h"
#include "support/await_task.h"

#include <fake_backend.h>

#include <QFile>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

fake::FakeBackend::Config httpsConfig()
{
    fake::FakeBackend::Config config;
    config.tlsCertificate = fake::testServerCertificatePath();
    config.tlsKey = fake::testServerKeyPath();
    return config;
}

} // namespace

// The backend over HTTPS: its certificate is checked, and a test CA is trusted only when added.
class TestRemoteServicesTls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void verifiesTheServerCertificate();

private:
    QTemporaryDir m_dir;
    fake::FakeBackend m_fake{httpsConfig()};
};

void TestRemoteServicesTls::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString root = m_fake.start();
    QVERIFY2(root.startsWith(u"https://"), qPrintable(m_fake.lastError()));
    const QString settings = m_dir.filePath(u"settings.json"_s);
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        Json{{"root_url", root.toStdString()}, {"api_key", m_fake.apiKey().toStdString()}}.dump().c_str());
    file.close();
    qputenv("VELMORA_SETTINGS", settings.toUtf8());
}

void TestRemoteServicesTls::verifiesTheServerCertificate()
{
    const auto courses = [] { return awaitTask(RemoteServices::fetchallCourse()); };

    const Result<QList<Course>> untrusted = courses();
    QVERIFY(untrusted.isError());
    QVERIFY(m_fake.requests().isEmpty());

    const QList<QSslCertificate> ca = QSslCertificate::fromPath(fake::testCaCertificatePath());
    QCOMPARE(ca.size(), 1);
    http().addCaCertificates(ca);
    const Result<QList<Course>> trusted = courses();
    QVERIFY2(trusted.isOk(), qPrintable(trusted.message()));
    QVERIFY(!trusted->isEmpty());
}

QTEST_MAIN(TestRemoteServicesTls)
#include "test_remote_services_tls.moc"

/*
 * Asks for the course list twice over HTTPS from the same backend: first while the client doesn't
 * know the test CA, when the call has to fail, then with the CA added, when it has to bring
 * courses. The client's settings are written once the backend has started, because the root
 * address comes from start().
 */
#include "config/app_config.h"
#include "core/http/http_client.h"
#include "services/remote_services.h"
#include "support/await_task.h"
#include "support/client_settings.h"

#include <fake_backend.h>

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
    QVERIFY(support::writeClientSettings(
        m_dir.path(), {{u"root_url"_s, root}, {u"api_key"_s, QString::fromLatin1(m_fake.apiKey())}}));
}

void TestRemoteServicesTls::verifiesTheServerCertificate()
{
    const auto courses = [] { return awaitTask(RemoteServices::fetchallCourse()); };

    const Result<QList<Course>> untrusted = courses();
    QVERIFY(untrusted.isError());
    // An error alone could also come from a bad answer. The empty record shows that the connection
    // was refused before a request went out.
    QVERIFY(m_fake.requests().isEmpty());

    const QList<QSslCertificate> ca = QSslCertificate::fromPath(fake::testCaCertificatePath());
    // fromPath() gives an empty list when it reads nothing, so this check tells a missing CA file
    // from a failed handshake.
    QCOMPARE(ca.size(), 1);
    http().addCaCertificates(ca);
    const Result<QList<Course>> trusted = courses();
    QVERIFY2(trusted.isOk(), qPrintable(trusted.message()));
    QVERIFY(!trusted->isEmpty());
}

QTEST_MAIN(TestRemoteServicesTls)
#include "test_remote_services_tls.moc"

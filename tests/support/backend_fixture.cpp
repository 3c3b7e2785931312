/*
 * Runs the client's real HTTP code against a fake backend in the same process and lets tests
 * inspect what was sent. start() writes the settings and opens the stores before it makes the
 * notice recorder; reset() and release() then separate one test from the next. Both wait for the
 * client to go idle before they clear the Locator, which holds the controllers. The query methods
 * at the end read the backend's request log, which startControllers() empties once the first loads
 * are done.
 */
#include "support/backend_fixture.h"

#include "support/client_settings.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"
#include "core/locator.h"
#include "core/storage/key_value_store.h"
#include "core/storage/session_token.h"
#include "session/account_controller.h"
#include "session/cart_controller.h"
#include "session/dashboard_controller.h"
#include "session/site_controller.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <algorithm>

BackendFixture::BackendFixture() = default;
BackendFixture::~BackendFixture() = default;

void BackendFixture::start(const QJsonObject &extraSettings)
{
    // A failed check returns from start() alone and the caller runs on. The recorder is made last,
    // so m_notices is then still null, which reset() allows for.
    QVERIFY(m_dir.isValid());
    const QString root = m_backend.start();
    QVERIFY2(!root.isEmpty(), qPrintable(m_backend.lastError()));
    QJsonObject values = m_backend.clientSettings();
    values.insert(QStringLiteral("zoom_host"), root);
    values.insert(QStringLiteral("jitsi_server"), root + QStringLiteral("/jitsi"));
    for (auto it = extraSettings.begin(); it != extraSettings.end(); ++it)
        values.insert(it.key(), it.value());
    QVERIFY(support::writeClientSettings(m_dir.path(), values));
    KeyValueStore::openStores(m_dir.filePath(QStringLiteral("stores")));
    m_notices = std::make_unique<RecordingNoticeSink>();
}

void BackendFixture::reset()
{
    // Comes first, so that a late answer meets neither the reseeded backend nor a removed token.
    release();
    m_backend.reset();
    SessionToken::remove();
    if (m_notices) {
        m_notices->close();
        m_notices->clear();
    }
}

void BackendFixture::release()
{
    // Answers still under way arrive while their controllers exist. If the wait times out, the
    // failed check leaves only settle(), and the controllers are cleared all the same.
    settle();
    Locator::instance().clear();
}

void BackendFixture::recordNoticesFor(NoticeSink *next)
{
    // Assignment alone would construct the new sink before destroying the old one; this ends the
    // old one first. Its recorded notices go with it, and so does any reference taken from
    // recordedNotices().
    m_notices.reset();
    m_notices = std::make_unique<RecordingNoticeSink>(next);
}

void BackendFixture::bindControllers()
{
    Locator &locator = Locator::instance();
    locator.lazyPut<DashboardController>([] { return std::make_unique<DashboardController>(); });
    locator.lazyPut<CartController>([] { return std::make_unique<CartController>(); });
    locator.lazyPut<AccountController>([] { return std::make_unique<AccountController>(); });
}

DashboardController *BackendFixture::startControllers()
{
    bindControllers();
    // The Locator keeps ownership: the returned pointer is good until release() or reset().
    auto *dashboard = Locator::instance().find<DashboardController>();
    app_config::stctrl();
    settle();
    // Cleared only after the wait, so that requests of the first loads don't turn up in a test's
    // counts.
    m_backend.clearRequests();
    return dashboard;
}

void BackendFixture::settle()
{
    QVERIFY2(waitIdle(), "requests of the client did not end");
}

QString BackendFixture::issueToken(const QString &email, const QString &password)
{
    Json body = Json::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    // Turns a nested event loop until the reply is there, so the caller can stay an ordinary
    // function.
    const HttpReply reply = QCoro::waitFor(
        http().post(QUrl(app_config::baseUrl() + QStringLiteral("/login")), app_config::header(), body));
    const Result<Json> answer = reply.json();
    if (!answer)
        return {};
    // An answer that gets this far must carry data.access_token as a string.
    return QString::fromStdString((*answer)["data"]["access_token"].get<std::string>());
}

QString BackendFixture::issueStudentToken(const char *email, const char *password)
{
    return issueToken(QString::fromUtf8(email), QString::fromUtf8(password));
}

void BackendFixture::storeStudentToken(const char *email, const char *password)
{
    const QString token = issueStudentToken(email, password);
    // A refused sign-in fails the test here, before an empty token could reach the stores.
    QVERIFY(!token.isEmpty());
    SessionToken::write(token);
}

QStringList BackendFixture::requestedPaths() const
{
    QStringList paths;
    for (const fake::RecordedRequest &request : m_backend.requests())
        paths << request.path;
    return paths;
}

QList<fake::RecordedRequest> BackendFixture::requestsTo(const QString &path) const
{
    QList<fake::RecordedRequest> matching;
    for (const fake::RecordedRequest &request : m_backend.requests()) {
        if (request.path == path)
            matching << request;
    }
    return matching;
}

int BackendFixture::requestCount(const QString &path) const
{
    // Repeats count: the paths /a, /b, /a give 2 for /a. The match is on the whole path.
    return int(requestedPaths().count(path));
}

std::optional<fake::RecordedRequest> BackendFixture::lastRequestTo(const QString &path) const
{
    // Held in a local so that both iterators below belong to the same list.
    const QList<fake::RecordedRequest> requests = m_backend.requests();
    for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
        if (it->path == path)
            return *it;
    }
    return std::nullopt;
}

QByteArray BackendFixture::lastJsonBodyTo(const QString &path) const
{
    const std::optional<fake::RecordedRequest> request = lastRequestTo(path);
    // No request is treated like an empty body, so the caller gets an empty array both then and
    // when the body is not JSON.
    const Decoded<Json> body = json::parse(request ? request->body : QByteArray());
    // Writing the parsed value out again drops the sender's spacing: { "a": 1 } becomes {"a":1}.
    return body ? QByteArray::fromStdString(body->dump()) : QByteArray();
}

QStringList BackendFixture::fieldsOf(const QString &path) const
{
    const std::optional<fake::RecordedRequest> request = lastRequestTo(path);
    return request ? formFieldsOf(*request) : QStringList();
}

QStringList formFieldsOf(const fake::RecordedRequest &request)
{
    QStringList out;
    for (const fake::FormField &field : request.fields)
        out << field.name + u'=' + QString::fromUtf8(field.value);
    return out;
}

bool waitIdle()
{
    const auto idle = [] {
        const auto replies = http().manager().findChildren<QNetworkReply *>();
        // The counter alone is not enough: replies started directly on the manager are found as
        // its children. Finished ones may linger there until deleted, hence the isRunning() test.
        return http().requestsInFlight() == 0 &&
               std::none_of(replies.cbegin(), replies.cend(), [](QNetworkReply *r) { return r->isRunning(); });
    };
    // One limit for all rounds: if the first wait takes 4 s, the next has 6 s left.
    const QDeadlineTimer deadline(10000);
    // Idle across a turn of the event loop: a posted event or a zero-delay timer may send the next
    // request.
    do {
        if (!QTest::qWaitFor(idle, int(deadline.remainingTime())))
            return false;
        QCoreApplication::processEvents();
    } while (!idle());
    return true;
}

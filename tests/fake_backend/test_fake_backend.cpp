// Checks the fake backend itself with a plain HTTP client, so that tests built on it can trust it.
#include "fake_backend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
using fake::RouteOverride;

Q_DECLARE_METATYPE(fake::RouteOverride)

class TestFakeBackend : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void signInOpensTheStudentsRoutes();
    void studentRoutesRefuse_data();
    void studentRoutesRefuse();
    void overrides_data();
    void overrides();
    void logKeepsHeadersQueryAndMultipartOrder();
    void answersExpandRootAndRelativeTimes();
    void seededFilesParse();

private:
    httplib::Client client() const { return httplib::Client(backend.rootUrl().toStdString()); }
    httplib::Headers studentHeaders(const std::string &token) const
    {
        return {{"Authorization", "Bearer " + token}, {"ApiKey", backend.apiKey().toStdString()}};
    }
    std::string signIn();

    fake::FakeBackend backend;
};

void TestFakeBackend::initTestCase()
{
    QVERIFY2(!backend.start().isEmpty(), qPrintable(backend.lastError()));
    QVERIFY(backend.rootUrl().startsWith(QLatin1String("http://127.0.0.1:")));
    QCOMPARE(backend.apiUrl(), backend.rootUrl() + QLatin1String("/api"));
}

void TestFakeBackend::init()
{
    backend.reset();
}

std::string TestFakeBackend::signIn()
{
    const Json credentials{{"email", fake::studentEmail}, {"password", fake::studentPassword}};
    const auto answer = client().Post("/api/login", credentials.dump(), "application/json");
    if (!answer || answer->status != 200)
        return {};
    return Json::parse(answer->body)["data"].value("access_token", std::string());
}

void TestFakeBackend::signInOpensTheStudentsRoutes()
{
    const std::string token = signIn();
    QVERIFY2(token.size() > 6, "the client keeps only tokens longer than five characters");
    QVERIFY(token.find(fake::studentPassword) == std::string::npos);

    auto cli = client();
    const auto mine = cli.Get("/api/my-courses", studentHeaders(token));
    QVERIFY(mine);
    QCOMPARE(mine->status, 200);
    const Json courses = Json::parse(mine->body)["data"];
    QCOMPARE(courses.size(), size_t(2));
    for (const Json &course : courses)
        QVERIFY(course["totalCompletePercentage"].is_number_integer());

    // Free enrolment is stateful: the course then belongs to the student.
    const auto bought = cli.Post("/api/buy-now", studentHeaders(token), R"({"id": 5})", "application/json");
    QCOMPARE(bought->status, 200);
    QCOMPARE(Json::parse(cli.Get("/api/my-courses", studentHeaders(token))->body)["data"].size(), size_t(3));
    QCOMPARE(cli.Post("/api/buy-now", studentHeaders(token), R"({"id": 3})", "application/json")->status,
             400);

    QCOMPARE(cli.Get("/api/logout", studentHeaders(token))->status, 200);
    QCOMPARE(cli.Get("/api/my-courses", studentHeaders(token))->status, 401);
}

void TestFakeBackend::studentRoutesRefuse_data()
{
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<QByteArray>("apiKey");
    QTest::addColumn<int>("status");

    QTest::newRow("valid token and key") << QByteArray("Bearer {token}") << QByteArray("{key}") << 200;
    QTest::newRow("guest header Bearer null") << QByteArray("Bearer null") << QByteArray("{key}") << 401;
    QTest::newRow("unknown token") << QByteArray("Bearer abcdefghij") << QByteArray("{key}") << 401;
    QTest::newRow("token without Bearer") << QByteArray("{token}") << QByteArray("{key}") << 401;
    QTest::newRow("wrong ApiKey") << QByteArray("Bearer {token}") << QByteArray("other-key") << 401;
    QTest::newRow("no ApiKey") << QByteArray("Bearer {token}") << QByteArray() << 401;
}

void TestFakeBackend::studentRoutesRefuse()
{
    QFETCH(QByteArray, authorization);
    QFETCH(QByteArray, apiKey);
    QFETCH(int, status);

    const QByteArray token = QByteArray::fromStdString(signIn());
    httplib::Headers headers{{"Authorization", authorization.replace("{token}", token).toStdString()}};
    if (!apiKey.isEmpty())
        headers.emplace("ApiKey", apiKey.replace("{key}", backend.apiKey()).toStdString());
    const auto answer = client().Get("/api/cart-list", headers);
    QVERIFY(answer);
    QCOMPARE(answer->status, status);
    QCOMPARE(Json::parse(answer->body)["success"].get<bool>(), status == 200);
}

void TestFakeBackend::overrides_data()
{
    QTest::addColumn<RouteOverride>("route");
    QTest::addColumn<bool>("answered"); // headers arrived
    QTest::addColumn<bool>("complete"); // the whole body arrived
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("minimumMs");

    const RouteOverride status{.method = "GET", .path = "/api/get-lang", .status = 500};
    const RouteOverride body{.path = "/api/get-", .prefix = true, .body = R"({"success":true,"data":[]})"};
    const RouteOverride delay{
        .method = "GET", .path = "/api/get-lang", .delay = std::chrono::milliseconds(400)};
    const RouteOverride drop{.path = "/api/get-lang", .failure = RouteOverride::Failure::DroppedConnection};
    const RouteOverride truncate{.path = "/api/get-lang", .failure = RouteOverride::Failure::TruncatedBody};
    const RouteOverride otherMethod{.method = "POST", .path = "/api/get-lang", .status = 500};

    QTest::newRow("status") << status << true << true << 500 << 0;
    QTest::newRow("body on a prefix") << body << true << true << 200 << 0;
    QTest::newRow("delay") << delay << true << true << 200 << 400;
    QTest::newRow("dropped connection") << drop << false << false << 0 << 0;
    QTest::newRow("truncated body") << truncate << true << false << 200 << 0;
    QTest::newRow("another method is untouched") << otherMethod << true << true << 200 << 0;
}

void TestFakeBackend::overrides()
{
    QFETCH(RouteOverride, route);
    QFETCH(bool, answered);
    QFETCH(bool, complete);
    QFETCH(int, status);
    QFETCH(int, minimumMs);

    backend.overrideRoute(route);
    int receivedStatus = 0;
    std::string received;
    QElapsedTimer timer;
    timer.start();
    const auto result = client().Get(
        "/api/get-lang", httplib::Headers{},
        [&](const httplib::Response &r) {
            receivedStatus = r.status;
            return true;
        },
        [&](const char *data, size_t size) {
            received.append(data, size);
            return true;
        });
    QVERIFY(timer.elapsed() >= minimumMs);
    QCOMPARE(receivedStatus != 0, answered);
    QCOMPARE(bool(result), complete);
    if (answered)
        QCOMPARE(receivedStatus, status);
    if (answered && !complete)
        QVERIFY(!received.empty());
    if (complete && status == 200)
        QVERIFY(Json::parse(received, nullptr, false).is_object());

    // Without the override the route answers normally again.
    backend.clearOverrides();
    QCOMPARE(client().Get("/api/get-lang")->status, 200);
}

void TestFakeBackend::logKeepsHeadersQueryAndMultipartOrder()
{
    const std::string token = signIn();
    backend.clearRequests();

    auto cli = client();
    cli.Get("/api/filter-course?category=3&level=0&language=0&price=free");
    const httplib::MultipartFormDataItems form{{"course_id", "2", "", ""},
                                               {"review", "Very clear", "", ""},
                                               {"rating", "4.0", "", ""},
                                               {"image", "PNGDATA", "me.png", "image/png"}};
    QCOMPARE(cli.Post("/api/submit-review", studentHeaders(token), form)->status, 200);

    const QList<fake::RecordedRequest> log = backend.requests();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0].method, QByteArray("GET"));
    QCOMPARE(log[0].path, QStringLiteral("/api/filter-course"));
    QCOMPARE(log[0].query, QStringLiteral("category=3&level=0&language=0&price=free"));

    const fake::RecordedRequest &review = log[1];
    QCOMPARE(review.header("authorization"), "Bearer " + QByteArray::fromStdString(token));
    QCOMPARE(review.header("ApiKey"), backend.apiKey());
    QVERIFY(review.header("Content-Type").startsWith("multipart/form-data; boundary="));
    QStringList names;
    for (const fake::FormField &f : review.fields)
        names << f.name;
    QCOMPARE(names, QStringList({"course_id", "review", "rating", "image"}));
    QCOMPARE(review.fields[2].value, QByteArray("4.0"));
    QCOMPARE(review.fields[3].fileName, QStringLiteral("me.png"));
    QCOMPARE(review.fields[3].value, QByteArray("PNGDATA"));

    // The review was kept and shows in the details.
    const Json details = Json::parse(cli.Get("/api/get-course-details/2")->body)["data"];
    QCOMPARE(details["reviews"].back()["comment"], "Very clear");
}

void TestFakeBackend::answersExpandRootAndRelativeTimes()
{
    auto cli = client();
    const Json course = Json::parse(cli.Get("/api/get-all-courses")->body)["data"][0];
    const QString image = QString::fromStdString(course["image"].get<std::string>());
    QVERIFY2(image.startsWith(backend.rootUrl() + "/uploads/"), qPrintable(image));
    const auto picture = cli.Get(image.mid(backend.rootUrl().size()).toStdString());
    QCOMPARE(picture->status, 200);
    QVERIFY(!QImage::fromData(QByteArray::fromStdString(picture->body)).isNull());
    QCOMPARE(cli.Get("/uploads/courses/999.png")->status, 404);

    // The seeded Zoom class has one meeting over, one running and one to come.
    const Json meetings =
        Json::parse(cli.Get("/api/get-class-details/11")->body)["data"]["class"]["zoom_meetings"];
    const QDateTime now = QDateTime::currentDateTime();
    QList<int> states; // -1 over, 0 running, 1 to come
    for (const Json &m : meetings) {
        const auto start =
            QDateTime::fromString(QString::fromStdString(m["start_time"]), "yyyy-MM-dd HH:mm:ss");
        const auto end = QDateTime::fromString(QString::fromStdString(m["end_time"]), "yyyy-MM-dd HH:mm:ss");
        QVERIFY(start.isValid() && end.isValid());
        states << (end < now ? -1 : start > now ? 1 : 0);
    }
    QCOMPARE(states, QList<int>({-1, 0, 1}));
    const Json jitsi =
        Json::parse(cli.Get("/api/get-class-details/12")->body)["data"]["class"]["jitsi_meetings"];
    QVERIFY(QRegularExpression("^\\d+$").match(QString::fromStdString(jitsi[0]["datetime"])).hasMatch());
}

void TestFakeBackend::seededFilesParse()
{
    const QDir data(QStringLiteral(FAKE_BACKEND_DATA_DIR));
    const QStringList files = data.entryList({"*.json"}, QDir::Files);
    QVERIFY(files.size() >= 12);
    for (const QString &name : files) {
        QFile file(data.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!Json::parse(file.readAll().toStdString(), nullptr, false).is_discarded(), qPrintable(name));
    }
}

QTEST_MAIN(TestFakeBackend)
#include "test_fake_backend.moc"

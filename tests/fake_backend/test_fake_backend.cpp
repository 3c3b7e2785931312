// Checks the fake backend itself with a plain HTTP client, so that tests built on it can trust it.
#include "fake_backend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
using fake::RouteOverride;

// Lets QtTest carry a RouteOverride in a QVariant, which addColumn and QFETCH need in the
// overrides test.
Q_DECLARE_METATYPE(fake::RouteOverride)

class TestFakeBackend : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once, and init before each test function and each of its data
    // rows. One server therefore serves the whole run, with its data put back in between.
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
    void catalogueIsVaried();
    void unfriendlyProfileOutgrowsEveryWindow();
    void tlsNeedsTheTestCa();
    void logFileHasOneJsonLinePerRequest();
    void paidOrderEnrolsOnPayment();
    void freeOrderWithNewAddressEnrolsAtOnce();
    void refusals_data();
    void refusals();
    void commentsAndLiveClassJoin();

private:
    // Each call makes a new client, so no connection is shared between helpers; a test that sends
    // several requests keeps one in a local variable.
    httplib::Client client() const { return httplib::Client(backend.rootUrl().toStdString()); }
    // The student's routes want both headers, as studentRoutesRefuse shows by spoiling one at a
    // time.
    httplib::Headers studentHeaders(const std::string &token) const
    {
        return {{"Authorization", "Bearer " + token}, {"ApiKey", backend.apiKey().toStdString()}};
    }
    std::string signIn(const char *email = fake::studentEmail, const char *password = fake::studentPassword);
    // GET, or a multipart POST of "name=value" fields, as the student; the answer's JSON.
    Json get(const std::string &path, const std::string &token, int *status = nullptr);
    Json post(const std::string &path, const std::string &token, const QStringList &fields,
              int *status = nullptr);

    fake::FakeBackend backend;
};

// start() returns an empty address when it fails, so the message shows lastError() as the reason.
// If this fails, QtTest runs none of the tests.
void TestFakeBackend::initTestCase()
{
    QVERIFY2(!backend.start().isEmpty(), qPrintable(backend.lastError()));
    QVERIFY(backend.rootUrl().startsWith(QLatin1String("http://127.0.0.1:")));
    QCOMPARE(backend.apiUrl(), backend.rootUrl() + QLatin1String("/api"));
}

// Tests change the store by enrolling, ordering and commenting, while their expected counts are
// those of the seeded data; without the reset, results would depend on the order of the tests.
void TestFakeBackend::init()
{
    backend.reset();
}

// Returns an empty string when sign-in fails instead of failing the test here, so the caller's
// first check on a student's route reports it.
std::string TestFakeBackend::signIn(const char *email, const char *password)
{
    const Json credentials{{"email", email}, {"password", password}};
    const auto answer = client().Post("/api/login", credentials.dump(), "application/json");
    if (!answer || answer->status != 200)
        return {};
    return Json::parse(answer->body)["data"].value("access_token", std::string());
}

// A status of 0 means that no answer came at all. Parsing does not throw, so an answer that is not
// JSON comes back as a discarded value and the caller's own checks fail on it.
Json TestFakeBackend::get(const std::string &path, const std::string &token, int *status)
{
    const auto answer = client().Get(path, studentHeaders(token));
    if (status)
        *status = answer ? answer->status : 0;
    return answer ? Json::parse(answer->body, nullptr, false) : Json();
}

// Each field is cut at its first equals sign, so "comment=a=b" sends the name comment and the
// value "a=b". The empty file name sends it as a plain field, not an upload.
Json TestFakeBackend::post(const std::string &path, const std::string &token, const QStringList &fields,
                           int *status)
{
    httplib::MultipartFormDataItems form;
    for (const QString &field : fields)
        form.push_back(
            {field.section(u'=', 0, 0).toStdString(), field.section(u'=', 1).toStdString(), "", ""});
    const auto answer = client().Post(path, studentHeaders(token), form);
    if (status)
        *status = answer ? answer->status : 0;
    return answer ? Json::parse(answer->body, nullptr, false) : Json();
}

// Follows a session from sign-in to sign-out: the token opens the course list, enrolment changes
// that list, and after the logout the same token is refused.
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
    // The seeded student starts with three courses; the count of four further down builds on this.
    QCOMPARE(courses.size(), size_t(3));
    for (const Json &course : courses)
        QVERIFY(course["totalCompletePercentage"].is_number_integer());

    // Free enrolment is stateful: the course then belongs to the student.
    const auto bought = cli.Post("/api/buy-now", studentHeaders(token), R"({"id": 5})", "application/json");
    QCOMPARE(bought->status, 200);
    QCOMPARE(Json::parse(cli.Get("/api/my-courses", studentHeaders(token))->body)["data"].size(), size_t(4));
    // Course 3 costs 79 in the seeded data, so the free route must not hand it out.
    QCOMPARE(cli.Post("/api/buy-now", studentHeaders(token), R"({"id": 3})", "application/json")->status,
             400);

    QCOMPARE(cli.Get("/api/logout", studentHeaders(token))->status, 200);
    QCOMPARE(cli.Get("/api/my-courses", studentHeaders(token))->status, 401);
}

// "{token}" and "{key}" are filled in by the test, because the token exists only after a sign-in.
// The first row is valid and each of the others spoils one header, so a 401 can be traced to that
// header.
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
    // An empty key means that the header is left out altogether, which is a different case from a
    // wrong key.
    if (!apiKey.isEmpty())
        headers.emplace("ApiKey", apiKey.replace("{key}", backend.apiKey()).toStdString());
    const auto answer = client().Get("/api/cart-list", headers);
    QVERIFY(answer);
    QCOMPARE(answer->status, status);
    // The envelope has to agree with the status: "success" is true for 200 and false for each
    // refusal.
    QCOMPARE(Json::parse(answer->body)["success"].get<bool>(), status == 200);
}

// Each row gives one override and what a client should notice of it. Headers and body are judged
// separately, because a connection can break before the headers or in the middle of the body.
void TestFakeBackend::overrides_data()
{
    QTest::addColumn<RouteOverride>("route");
    QTest::addColumn<bool>("answered"); // headers arrived
    QTest::addColumn<bool>("complete"); // the whole body arrived
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("minimumMs");

    const RouteOverride status{.method = "GET", .path = "/api/get-lang", .status = 500};
    // With prefix set, the path matches as a beginning, so "/api/get-" also covers the
    // /api/get-lang that the test requests.
    const RouteOverride body{.path = "/api/get-", .prefix = true, .body = R"({"success":true,"data":[]})"};
    const RouteOverride delay{
        .method = "GET", .path = "/api/get-lang", .delay = std::chrono::milliseconds(400)};
    const RouteOverride drop{.path = "/api/get-lang", .failure = RouteOverride::Failure::DroppedConnection};
    const RouteOverride truncate{.path = "/api/get-lang", .failure = RouteOverride::Failure::TruncatedBody};
    // Set for POST while the test sends a GET, so the route must still answer 200.
    const RouteOverride otherMethod{.method = "POST", .path = "/api/get-lang", .status = 500};

    QTest::newRow("status") << status << true << true << 500 << 0;
    QTest::newRow("body on a prefix") << body << true << true << 200 << 0;
    QTest::newRow("delay") << delay << true << true << 200 << 400;
    // The status of 0 is not compared in this row, because no headers arrive.
    QTest::newRow("dropped connection") << drop << false << false << 0 << 0;
    // The headers promise a normal 200, so the break shows only in the missing rest of the body.
    QTest::newRow("truncated body") << truncate << true << false << 200 << 0;
    QTest::newRow("another method is untouched") << otherMethod << true << true << 200 << 0;
}

// Installs the row's override, sends one GET and compares what arrived. The request is read
// through callbacks because the client's result holds no response after a broken transfer, while
// the callbacks have already kept the status and the bytes received.
void TestFakeBackend::overrides()
{
    QFETCH(RouteOverride, route);
    QFETCH(bool, answered);
    QFETCH(bool, complete);
    QFETCH(int, status);
    QFETCH(int, minimumMs);

    backend.overrideRoute(route);
    // Stays 0 unless the header callback runs, which is how the test tells whether an answer
    // began.
    int receivedStatus = 0;
    std::string received;
    QElapsedTimer timer;
    timer.start();
    const auto result = client().Get(
        "/api/get-lang", httplib::Headers{},
        [&](const httplib::Response &r) {
            receivedStatus = r.status;
            // Returning false from either callback would cancel the transfer and look like a
            // dropped connection.
            return true;
        },
        [&](const char *data, size_t size) {
            received.append(data, size);
            return true;
        });
    // Only a lower bound is checked, so a slow machine cannot make the delay row fail.
    QVERIFY(timer.elapsed() >= minimumMs);
    QCOMPARE(receivedStatus != 0, answered);
    QCOMPARE(bool(result), complete);
    if (answered)
        QCOMPARE(receivedStatus, status);
    // A truncated answer must have delivered part of its body; otherwise it would be no different
    // from one that ends after the headers.
    if (answered && !complete)
        QVERIFY(!received.empty());
    if (complete && status == 200)
        QVERIFY(Json::parse(received, nullptr, false).is_object());

    // Without the override the route answers normally again.
    backend.clearOverrides();
    QCOMPARE(client().Get("/api/get-lang")->status, 200);
}

// Sends one GET with a query and one multipart POST, then checks that the log holds both as they
// were sent, and that the POST also took effect in the store.
void TestFakeBackend::logKeepsHeadersQueryAndMultipartOrder()
{
    const std::string token = signIn();
    // Removes the sign-in request from the log, so that exactly the two requests below remain.
    backend.clearRequests();

    auto cli = client();
    cli.Get("/api/filter-course?category=3&level=0&language=0&price=free");
    // Each entry is name, content, file name and content type. Only the last has a file name and
    // so counts as an upload.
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
    // The name is written in lower case on purpose: header lookup must not depend on case.
    QCOMPARE(review.header("authorization"), "Bearer " + QByteArray::fromStdString(token));
    QCOMPARE(review.header("ApiKey"), backend.apiKey());
    QVERIFY(review.header("Content-Type").startsWith("multipart/form-data; boundary="));
    QStringList names;
    for (const fake::FormField &f : review.fields)
        names << f.name;
    // Compared as a list, so the order of the fields matters as well as their names.
    QCOMPARE(names, QStringList({"course_id", "review", "rating", "image"}));
    // The value must stay the text that was sent; "4.0" turned into a number and back could become
    // "4".
    QCOMPARE(review.fields[2].value, QByteArray("4.0"));
    QCOMPARE(review.fields[3].fileName, QStringLiteral("me.png"));
    QCOMPARE(review.fields[3].value, QByteArray("PNGDATA"));

    // The review was kept and shows in the details.
    const Json details = Json::parse(cli.Get("/api/get-course-details/2")->body)["data"];
    QCOMPARE(details["reviews"].back()["comment"], "Very clear");
}

// Checks that seeded placeholders reach the client as real values: picture addresses that can be
// fetched from this server, and meeting times that lie around the present.
void TestFakeBackend::answersExpandRootAndRelativeTimes()
{
    auto cli = client();
    const Json course = Json::parse(cli.Get("/api/get-all-courses")->body)["data"][0];
    const QString image = QString::fromStdString(course["image"].get<std::string>());
    QVERIFY2(image.startsWith(backend.rootUrl() + "/uploads/"), qPrintable(image));
    // The client already knows the host, so the root is cut off and only the path is requested.
    const auto picture = cli.Get(image.mid(backend.rootUrl().size()).toStdString());
    QCOMPARE(picture->status, 200);
    QVERIFY(!QImage::fromData(QByteArray::fromStdString(picture->body)).isNull());
    QCOMPARE(cli.Get("/uploads/courses/999.png")->status, 404);

    // The seeded Zoom class has one meeting over, one running and one to come.
    const Json meetings =
        Json::parse(cli.Get("/api/get-class-details/11")->body)["data"]["class"]["zoom_meetings"];
    // Taken once, so that all the meetings are judged against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    QList<int> states; // -1 over, 0 running, 1 to come
    for (const Json &m : meetings) {
        const auto start =
            QDateTime::fromString(QString::fromStdString(m["start_time"]), "yyyy-MM-dd HH:mm:ss");
        const auto end = QDateTime::fromString(QString::fromStdString(m["end_time"]), "yyyy-MM-dd HH:mm:ss");
        // An unreadable time must stop the test here, because comparing an invalid date below
        // would still yield some state.
        QVERIFY(start.isValid() && end.isValid());
        // A meeting that ended gives -1, one that has not begun gives 1, and anything between,
        // both ends included, gives 0.
        states << (end < now ? -1 : start > now ? 1 : 0);
    }
    QCOMPARE(states, QList<int>({-1, 0, 1}));
    const Json jitsi =
        Json::parse(cli.Get("/api/get-class-details/12")->body)["data"]["class"]["jitsi_meetings"];
    // This kind of meeting carries its time as a string of digits only, not as the date text used
    // above.
    QVERIFY(QRegularExpression("^\\d+$").match(QString::fromStdString(jitsi[0]["datetime"])).hasMatch());
}

// Reads the seeded files directly from disk, so a syntax error is reported with the name of its
// file.
void TestFakeBackend::seededFilesParse()
{
    const QDir data(QStringLiteral(FAKE_BACKEND_DATA_DIR));
    const QStringList files = data.entryList({"*.json"}, QDir::Files);
    // Guards against a wrong directory: with no files, the loop would check nothing and the test
    // would pass.
    QVERIFY(files.size() >= 12);
    for (const QString &name : files) {
        QFile file(data.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!Json::parse(file.readAll().toStdString(), nullptr, false).is_discarded(), qPrintable(name));
    }
}

// Keeps the seeded catalogue rich enough for tests that filter, sort or page it, and checks that
// the numbers it shows agree with its listings.
void TestFakeBackend::catalogueIsVaried()
{
    auto cli = client();
    const Json courses = Json::parse(cli.Get("/api/get-all-courses")->body)["data"];
    QVERIFY(courses.size() >= 30);
    QSet<std::string> instructors;
    int free = 0, discounted = 0;
    for (const Json &course : courses) {
        instructors.insert(course["assigned_instructor"].get<std::string>());
        // A true comparison adds 1, so this counts the courses whose price is 0.
        free += course["price"] == 0;
        discounted += course["discount_price"] != 0;
        // Every picture that the data names is served.
        const std::string image = course["image"];
        const auto picture = cli.Get(image.substr(backend.rootUrl().size()));
        QVERIFY2(picture && picture->status == 200, image.c_str());
    }
    QVERIFY(instructors.size() >= 4);
    QVERIFY(free >= 3 && discounted >= 3);
    int filledCategories = 0;
    const Json categories = Json::parse(cli.Get("/api/categories")->body)["data"];
    const Json topCategories = Json::parse(cli.Get("/api/top-categories")->body)["data"];
    // The loop below uses one index for both lists, so they must have the same length and the same
    // order.
    QCOMPARE(topCategories.size(), categories.size());
    for (size_t at = 0; at < categories.size(); ++at) {
        const Json &category = categories[at];
        filledCategories += category["courseCount"].get<int>() > 0;
        // The counts are the category's own listing, in both lists.
        const std::string id = category["id"].dump();
        const Json listed = Json::parse(cli.Get("/api/get-all-courses?category=" + id)->body)["data"];
        QCOMPARE(category["courseCount"].get<size_t>(), listed.size());
        QCOMPARE(topCategories[at]["course_count"].get<size_t>(), listed.size());
    }
    QVERIFY(filledCategories >= 5);
}

// Starts a second backend on other data and checks that its lists are long enough to overflow a
// screen, that its language setting reaches guests, and that it names pictures which cannot be
// shown. The shared backend is not touched.
void TestFakeBackend::unfriendlyProfileOutgrowsEveryWindow()
{
    fake::FakeBackend::Config config;
    config.dataDir = QStringLiteral(FAKE_BACKEND_UNFRIENDLY_DIR);
    config.language = QStringLiteral("ar");
    fake::FakeBackend unfriendly(config);
    QVERIFY2(!unfriendly.start().isEmpty(), qPrintable(unfriendly.lastError()));
    httplib::Client cli(unfriendly.rootUrl().toStdString());
    // Any failure gives a null Json whose size is 0, so the size checks below fail with the
    // route's name instead of crashing.
    const auto data = [&](const std::string &path, const httplib::Headers &headers = {}) {
        const auto answer = cli.Get(path, headers);
        return answer && answer->status == 200 ? Json::parse(answer->body)["data"] : Json();
    };
    for (const char *list : {"/api/top-categories", "/api/get-popular-courses", "/api/get-popular-classes"})
        QVERIFY2(data(list).size() >= 14, list);
    // The language asked for is the guest's and every student's.
    QCOMPARE(data("/api/get-lang")["code"], "ar");

    const Json credentials{{"email", fake::studentEmail}, {"password", fake::studentPassword}};
    const std::string token = Json::parse(cli.Post("/api/login", credentials.dump(), "application/json")->body)["data"]
                                  .value("access_token", std::string());
    const httplib::Headers student{{"Authorization", "Bearer " + token}, {"ApiKey", unfriendly.apiKey().toStdString()}};
    for (const char *list : {"/api/my-courses", "/api/my-classes", "/api/my-quizzes"})
        QVERIFY2(data(list, student).size() >= 60, list);
    const Json course = data("/api/get-course-details/1");
    QCOMPARE(course["chapters"].size(), 60u);
    QCOMPARE(course["files"].size(), 40u);

    // Pictures the data names but nobody can show.
    int missing = 0, broken = 0;
    for (const Json &card : data("/api/get-all-courses")) {
        // The image may be something other than text here; such a card becomes an empty string and
        // falls through both branches.
        const std::string image = card["image"].is_string() ? card["image"].get<std::string>() : std::string();
        // The two kinds fail at different points: a "-missing." picture is a 404, while a
        // "-broken." one arrives with 200 but cannot be decoded.
        if (image.find("-missing.") != std::string::npos) {
            ++missing;
            QCOMPARE(cli.Get(image.substr(unfriendly.rootUrl().size()))->status, 404);
        } else if (image.find("-broken.") != std::string::npos) {
            ++broken;
            const auto answer = cli.Get(image.substr(unfriendly.rootUrl().size()));
            QCOMPARE(answer->status, 200);
            QVERIFY(QImage::fromData(QByteArray::fromStdString(answer->body)).isNull());
        }
    }
    // Without this, data that had lost such pictures would pass, because the loop would have
    // checked nothing.
    QVERIFY(missing > 0 && broken > 0);
}

// The same server is reached by a client that knows the test CA and by one that does not; only the
// first may get an answer. The last part checks that a bad key is reported at start.
void TestFakeBackend::tlsNeedsTheTestCa()
{
    fake::FakeBackend::Config config;
    config.tlsCertificate = fake::testServerCertificatePath();
    config.tlsKey = fake::testServerKeyPath();
    fake::FakeBackend secure(config);
    const QString root = secure.start();
    QVERIFY2(root.startsWith(u"https://127.0.0.1:"), qPrintable(secure.lastError()));
    const int port = root.section(u':', -1).toInt();

    httplib::SSLClient trusting("127.0.0.1", port);
    trusting.set_ca_cert_path(QFile::encodeName(fake::testCaCertificatePath()).constData());
    const auto answer = trusting.Get("/api/levels");
    QVERIFY(answer);
    QCOMPARE(answer->status, 200);
    QVERIFY(Json::parse(answer->body)["data"][0]["title"] == "Beginner");

    httplib::SSLClient untrusting("127.0.0.1", port);
    untrusting.enable_server_certificate_verification(true);
    // A failed handshake gives an empty result, which converts to false; there is no HTTP status
    // to compare.
    QVERIFY(!untrusting.Get("/api/levels"));

    config.tlsKey = fake::testCaCertificatePath(); // not a key
    fake::FakeBackend broken(config);
    // start() has to report the bad key through its empty address and lastError(), not by running
    // a server that no client can use.
    QVERIFY(broken.start().isEmpty());
    QVERIFY(!broken.lastError().isEmpty());
}

// Sends a GET, a JSON POST and a multipart POST to a backend with a log file, then reads the file
// back. The answers are ignored: a request is logged whether or not it was accepted.
void TestFakeBackend::logFileHasOneJsonLinePerRequest()
{
    QTemporaryDir dir;
    fake::FakeBackend::Config config;
    config.logFile = dir.filePath("requests.jsonl");
    fake::FakeBackend logged(config);
    QVERIFY(!logged.start().isEmpty());

    httplib::Client cli(logged.rootUrl().toStdString());
    cli.Get("/api/filter-course?price=free&category=3",
            {{"Authorization", "Bearer abc.def"}, {"ApiKey", "test-api-key"}});
    cli.Post("/api/login", R"({"email":"a@b.c","password":"pw"})", "application/json");
    cli.Post("/api/update-profile", httplib::MultipartFormDataItems{{"name", "Sara", "", ""},
                                                                    {"image", "PNG", "me.png", "image/png"}});

    // Read while the server runs: every line is flushed as it is written.
    QFile file(config.logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Each of the three lines ends in a newline, so splitting gives three records and an empty
    // fourth piece.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.last().isEmpty());
    const Json search = Json::parse(lines[0].toStdString());
    QCOMPARE(search["method"], "GET");
    QCOMPARE(search["path"], "/api/filter-course");
    QCOMPARE(search["query"], "price=free&category=3");
    QVERIFY(search["body"].is_null());
    bool tokenAsSent = false;
    // Headers are logged as [name, value] pairs. The client adds some of its own, so the pair is
    // searched for rather than expected at a fixed place.
    for (const Json &header : search["headers"])
        tokenAsSent |= header == Json::array({"Authorization", "Bearer abc.def"});
    QVERIFY(tokenAsSent);
    // A JSON body is logged as JSON, not as a quoted string, so it can be compared as an object.
    QCOMPARE(Json::parse(lines[1].toStdString())["body"], Json({{"email", "a@b.c"}, {"password", "pw"}}));
    const Json fields = Json::parse(lines[2].toStdString())["fields"];
    QCOMPARE(fields[0]["value"], "Sara");
    QCOMPARE(fields[1]["filename"], "me.png");
    // An upload is logged by its file name only; its content is left out.
    QVERIFY(!fields[1].contains("value"));
}

// Takes the seeded cart through order, payment page and wallet payment, checking that the student
// gets nothing before paying. A second order then costs more than the wallet holds and must leave
// the cart as it was.
void TestFakeBackend::paidOrderEnrolsOnPayment()
{
    const std::string token = signIn();
    const Json address = get("/api/my-billing-address", token)["data"][0];
    QCOMPARE(address.size(), size_t(15));
    QCOMPARE(address["country"]["iso2"], "DZ");
    // The order and its payments are tied together by this tracking id, so the same one is used
    // throughout.
    const QString tracking = QString::fromStdString(address["tracking_id"]);

    // The seeded cart: course 3 at 79 and class 13 at its discount price of 10.
    int status = 0;
    Json answer = post("/api/make-order", token,
                       {"tracking_id=" + tracking, "billing_address=previous", "old_billing=1"}, &status);
    QCOMPARE(status, 200);
    QCOMPARE(answer["type"], "Paid");
    // Still the three seeded courses: making a paid order does not enrol yet.
    QCOMPARE(get("/api/my-courses", token)["data"].size(), size_t(3));

    auto cli = client();
    const Json payment =
        Json::parse(cli.Post("/api/make-order-ssl", studentHeaders(token),
                             Json{{"tracking_id", tracking.toStdString()}}.dump(), "application/json")
                        ->body);
    const std::string page = payment["data"].get<std::string>().substr(backend.rootUrl().size());
    QVERIFY(page.starts_with("/sslcommerz/pay/"));
    const auto paymentPage = cli.Get(page);
    QCOMPARE(paymentPage->status, 200);
    QVERIFY(paymentPage->body.find(fake::sslSuccessPath) != std::string::npos);
    // 79 + 10 = 89, written with two decimals.
    QVERIFY(paymentPage->body.find("89.00") != std::string::npos);

    answer = post("/api/make-payment/Wallet", token, {"response={amount: 89.0, tracking: " + tracking + "}"},
                  &status);
    QCOMPARE(status, 200);
    QCOMPARE(answer["success"], true);
    // Course 3 brings the courses from three to four, and class 13 joins the classes.
    QCOMPARE(get("/api/my-courses", token)["data"].size(), size_t(4));
    QCOMPARE(get("/api/my-classes", token)["data"].size(), size_t(2));
    QVERIFY(get("/api/cart-list", token)["data"].empty());
    // The wallet pays the whole 89, so it held 250 before.
    QCOMPARE(get("/api/user", token)["data"]["balance"], 161.0);
    QCOMPARE(cli.Get(page)->status, 404); // nothing left to pay

    // 99.50 + 29 + 35 is more than the 161 left in the wallet.
    for (const char *id : {"4", "9", "6"})
        get(std::string("/api/add-to-cart/") + id, token);
    post("/api/make-order", token, {"tracking_id=" + tracking, "billing_address=previous", "old_billing=1"});
    // The three items come to 163.50, which is 2.50 too much.
    answer = post("/api/make-payment/Wallet", token, {"response={}"}, &status);
    QCOMPARE(status, 400);
    QCOMPARE(answer["success"], false);
    // A refused payment must not empty the cart, so the student can still pay another way.
    QCOMPARE(get("/api/cart-list", token)["data"].size(), size_t(3));
}

// Empties the cart, adds a free course and orders it with an address typed in by hand. No payment
// call follows, so the enrolment must come from the order itself.
void TestFakeBackend::freeOrderWithNewAddressEnrolsAtOnce()
{
    const std::string token = signIn();
    // This is a copy of the answer, so removing items on the server does not disturb the loop over
    // it.
    const Json cart = get("/api/cart-list", token)["data"];
    for (const Json &item : cart)
        get("/api/remove-to-cart/" + std::to_string(item["id"].get<int>()), token);
    QCOMPARE(get("/api/add-to-cart/10", token)["success"], true);

    int status = 0;
    // Country, state and city are sent as ids; the checks below expect the saved address to show
    // their names.
    const Json answer = post("/api/make-order", token,
                             {"tracking_id=TRKNEW1", "billing_address=new", "old_billing=0",
                              "first_name=Sara", "last_name=Haddad", "country=2", "city=7", "state=4",
                              "address1=1 Rue de Rivoli", "phone=0102030405", "email=sara@example.test"},
                             &status);
    QCOMPARE(status, 200);
    QCOMPARE(answer["type"], "Free");
    const Json mine = get("/api/my-courses", token)["data"];
    QVERIFY(std::any_of(mine.begin(), mine.end(), [](const Json &c) { return c["id"] == 10; }));
    QVERIFY(get("/api/cart-list", token)["data"].empty());
    const Json addresses = get("/api/my-billing-address", token)["data"];
    // The new address is added after the seeded one, which is why it is read at index 1.
    QCOMPARE(addresses.size(), size_t(2));
    QCOMPARE(addresses[1]["city"], "Paris");
    QCOMPARE(addresses[1]["country"]["name"], "France");
    QCOMPARE(addresses[1]["tracking_id"], "TRKNEW1");
}

// Each row is a request that a signed-in student may send but that the handler must turn down.
// Malformed or unknown input expects 422, a missing order 400, and something not bought 403.
void TestFakeBackend::refusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("json"); // empty: a multipart POST of the fields
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("status");

    QTest::newRow("payment without an order")
        << "/api/make-payment/Wallet" << QByteArray() << QStringList{"response={}"} << 400;
    QTest::newRow("unknown payment method")
        << "/api/make-payment/Cash" << QByteArray() << QStringList{"response={}"} << 422;
    // The tracking id is well formed here but nothing was ordered, hence 400; the next row has no
    // id at all, hence 422.
    QTest::newRow("payment page without an order")
        << "/api/make-order-ssl" << QByteArray(R"({"tracking_id":"T1"})") << QStringList() << 400;
    QTest::newRow("payment page without tracking")
        << "/api/make-order-ssl" << QByteArray(R"({"tracking_id":null})") << QStringList() << 422;
    QTest::newRow("unknown saved address")
        << "/api/make-order" << QByteArray()
        << QStringList{"tracking_id=T", "billing_address=previous", "old_billing=99"} << 422;
    QTest::newRow("new address without phone")
        << "/api/make-order" << QByteArray()
        << QStringList{"tracking_id=T", "billing_address=new", "first_name=A", "last_name=B",
                       "country=1",     "address1=C",          "email=d@e.f"}
        << 422;
    QTest::newRow("comment on a course not bought")
        << "/api/comment" << QByteArray() << QStringList{"course_id=6", "comment=Hello"} << 403;
    // The comment is a single space, so checking only for an empty string would let it through.
    QTest::newRow("blank comment") << "/api/comment" << QByteArray()
                                   << QStringList{"course_id=1", "comment= "} << 422;
    QTest::newRow("live class not bought")
        << "/api/get-bbb-start-url/marvessa-bbb-3/Sara" << QByteArray() << QStringList() << 403;
}

// Signs in properly first, so that the refusal comes from the handler and not from the token
// check.
void TestFakeBackend::refusals()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, json);
    QFETCH(QStringList, fields);
    QFETCH(int, status);

    const std::string token = signIn();
    int received = 0;
    Json answer;
    // The row decides how it is sent: a "bbb" path is a GET, a row with JSON is a JSON POST, and
    // the rest are multipart POSTs.
    if (path.contains(u"bbb")) {
        answer = get(path.toStdString(), token, &received);
    } else if (!json.isEmpty()) {
        const auto reply =
            client().Post(path.toStdString(), studentHeaders(token), json.toStdString(), "application/json");
        received = reply ? reply->status : 0;
        answer = reply ? Json::parse(reply->body) : Json();
    } else {
        answer = post(path.toStdString(), token, fields, &received);
    }
    QCOMPARE(received, status);
    QCOMPARE(answer["success"], false);
    // A refusal must carry a message as text, so that a client has something to show.
    QVERIFY(answer["message"].is_string());
}

// Posts a comment and finds it in the public details, then asks for the seeded class's meetings in
// their different states and opens the meeting pages.
void TestFakeBackend::commentsAndLiveClassJoin()
{
    const std::string token = signIn();
    int status = 0;
    post("/api/comment", token, {"course_id=1", "comment=When is the next chapter?"}, &status);
    QCOMPARE(status, 200);
    // Read without a token, which shows that the comment is visible to guests too; back() expects
    // it at the end of the list.
    const Json comment =
        Json::parse(client().Get("/api/get-course-details/1")->body)["data"]["comments"].back();
    QCOMPARE(comment["comment"], "When is the next chapter?");
    QCOMPARE(comment["user"]["name"], "Sara Haddad");
    QVERIFY(comment["commentDate"].is_string());

    // The seeded class 13 has a meeting over, one running and one to come; Yacine is enrolled.
    const std::string yacine = signIn("yacine@marvessa.test", "student123");
    // The name is percent-encoded and decodes to "Yacine & co/2". The encoded slash must stay part
    // of the name instead of splitting the path.
    const Json running = get("/api/get-bbb-start-url/marvessa-bbb-3/Yacine%20%26%20co%2F2", yacine, &status);
    QCOMPARE(status, 200);
    QCOMPARE(running["status"], "running");
    const std::string url = running["url"];
    const auto page = client().Get(url.substr(backend.rootUrl().size()));
    QCOMPARE(page->status, 200);
    // The page has to escape the name for HTML, so its "&" appears as "&amp;".
    QVERIFY(page->body.find("Joined as Yacine &amp; co/2") != std::string::npos);
    const Json later = get("/api/get-bbb-start-url/marvessa-bbb-2/Yacine", yacine);
    QCOMPARE(later["status"], "not_started");
    // A meeting that has not begun still answers, but gives no address to join.
    QVERIFY(later["url"].is_null());
    const Json broken = get("/api/get-bbb-start-url/marvessa-bbb-4/Yacine", yacine, &status);
    QCOMPARE(status, 500);
    QCOMPARE(broken["success"], false);

    // The meeting pages of the Zoom web client and the Jitsi server stand-ins ask for the camera.
    for (const char *path : {"/wc/85011110002/join?pwd=mv0002", "/jitsi/marvessa-class-2-1"}) {
        const auto meeting = client().Get(path);
        QCOMPARE(meeting->status, 200);
        QVERIFY(meeting->body.find("getUserMedia") != std::string::npos);
    }
    QVERIFY(page->body.find("getUserMedia") != std::string::npos);
    // The meeting number alone is not a page; the "/join" part is required.
    QCOMPARE(client().Get("/wc/85011110002")->status, 404);
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output is included after it;
// without that the slots would have no meta-object code to link.
QTEST_MAIN(TestFakeBackend)
#include "test_fake_backend.moc"

/*
 * Runs the HTTP client over real connections against local test servers and checks both ends: the
 * result the client hands back and the request the server recorded. initTestCase() registers the
 * routes, starts the servers and writes the settings file, from which app_config then takes the
 * address and key used by the tests. QCoro::waitFor() turns the event loop until a request is
 * done, so the tests read as plain sequences. Most of them share m_server and the client http(),
 * so a test that expects m_server to have received nothing must call clear() first. Tests that
 * close a client or give it a certificate authority make their own.
 */
#include "test_server.h"

#include "config/app_config.h"
#include "config/build_settings.h"
#include "core/http/http_client.h"
#include "support/client_settings.h"

#include <QCoroTask>
#include <QFile>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>

using namespace Qt::StringLiterals;

// Lets QTest hold an Outcome in a table column. It specialises a Qt template, so it has to stand
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(Outcome)

namespace {

// A record as the models decode them.
struct Item {
    int id = 0;

    // The path at says where the record sits in the answer, so that an error names the place: a
    // wrong type of id under data is reported as "data.id: ".
    static Decoded<Item> fromJson(const Json &j, const json::Path &at)
    {
        Item item;
        json::Reader rd(j, at);
        rd.integer("id", item.id, json::Required);
        return rd.finish(std::move(item));
    }
};

// Keeps the order of the list, so that comparing the ids also checks that decoding does not
// reorder it.
QList<int> idsOf(const QList<Item> &items)
{
    QList<int> ids;
    for (const Item &item : items)
        ids.append(item.id);
    return ids;
}

// The file is closed, and its content written out, when the function returns; callers can load it
// right away.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The path must begin with "/", because the base URL ends in "/api" without one.
QString api(QStringView path)
{
    return app_config::baseUrl() + path.toString();
}

} // namespace

class TestHttpClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void settingsOverride();
    void header_data();
    void header();
    void lineBreakInAHeaderIsNotSent();
    void outcomes_data();
    void outcomes();
    void lists();
    void connectionRefused();
    void postJsonBody();
    void multipart();
    void redirectsStayOnTheOrigin();
    void percentEncodedSegments();
    void consoleLineHidesData_data();
    void consoleLineHidesData();
    void eventLoopRunsDuringARequest();
    void closingEndsWhatRunsAndRefusesWhatComes();
    void certificatesAreVerified();
    void cleanupTestCase();

private:
    QTemporaryDir m_dir;
    TestServer m_server;
    // A second server on another port, and so another origin. No request may ever reach it:
    // redirectsStayOnTheOrigin() checks that its list is empty.
    TestServer m_otherOrigin;
};

void TestHttpClient::initTestCase()
{
    QVERIFY(m_dir.isValid());
    using httplib::Request, httplib::Response;
    auto &routes = m_server.routes();
    // Makes a handler that answers with a fixed body. Only the pointer is captured, so the text
    // has to outlive the server, as string literals do.
    const auto json = [](const char *body) {
        return [body](const Request &, Response &res) { res.set_content(body, "application/json"); };
    };
    routes.Get("/api/ok", json(R"({"success":true,"data":{"id":7},"message":"Fine"})"));
    // Cut off in the middle of the list, to give status 200 with a body that does not parse.
    routes.Get("/api/malformed", json(R"({"success":true,"data":[1, 2)"));
    routes.Get("/api/wrong-type", json(R"({"success":true,"data":{"id":"x"}})"));
    routes.Get("/api/no-data", json(R"({"success":true})"));
    routes.Get("/api/list", json(R"({"data":[{"id":3},{"id":1},{"id":2}]})"));
    routes.Get("/api/list-bad-element", json(R"({"data":[{"id":1},5]})"));
    routes.Get("/api/whole", json(R"({"id":9})"));
    // Answers with the status named in the path and repeats it in the message: /api/status/404
    // gives 404 and "Status 404".
    routes.Get(R"(/api/status/(\d+))", [](const Request &req, Response &res) {
        res.status = std::stoi(req.matches[1]);
        res.set_content(R"({"success":false,"message":"Status )" + req.matches[1].str() + "\"}",
                        "application/json");
    });
    routes.Get("/api/plain-500", [](const Request &, Response &res) {
        res.status = 500;
        res.set_content("<html>Server Error</html>", "text/html");
    });
    routes.Get("/api/same-origin-redirect",
               [](const Request &, Response &res) { res.set_redirect("/api/ok"); });
    // The target is worked out when the request comes in, not here, since m_otherOrigin is started
    // further down.
    routes.Get("/api/other-origin-redirect", [this](const Request &, Response &res) {
        res.set_redirect(m_otherOrigin.origin().toStdString() + "/api/ok");
    });
    // Sleeps on a thread of the server, so any stall seen on the client's side is the client's
    // own.
    routes.Get("/api/slow", [](const Request &, Response &res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        res.set_content(R"({"success":true})", "application/json");
    });
    routes.Get(R"(/api/segment/.*)", json("{}"));
    // Sends back the bytes it received, which lets a test read from the reply what the client put
    // on the wire.
    routes.Post("/api/echo",
                [](const Request &req, Response &res) { res.set_content(req.body, "application/json"); });
    routes.Post("/api/form", json(R"({"success":true})"));
    m_server.start();
    m_otherOrigin.routes().Get("/api/ok", json("{}"));
    m_otherOrigin.start();

    // From here on app_config points at m_server. The "/" at the end of root_url is deliberate:
    // settingsOverride() checks that it is dropped.
    QVERIFY(support::writeClientSettings(
        m_dir.path(), {{u"root_url"_s, m_server.origin() + u"/"_s}, {u"api_key"_s, u"QWERTYUIOP"_s}}));
}

void TestHttpClient::settingsOverride()
{
    // The file that VELMORA_SETTINGS names wins; the trailing "/" of the root is dropped.
    QCOMPARE(app_config::rootUrl(), m_server.origin());
    QCOMPARE(app_config::baseUrl(), m_server.origin() + u"/api"_s);
    QCOMPARE(app_config::apiKey(), u"QWERTYUIOP"_s);

    // Key by key: what the override leaves out, or gives as something other than a text, keeps
    // the built value.
    const QString built = m_dir.filePath(u"built.json"_s);
    const QString override = m_dir.filePath(u"override.json"_s);
    writeFile(
        built,
        R"({"root_url": "https://backend.example", "zoom_host": "zoom.example", "api_key": "ABCDEFGHIJ"})");
    // Of the three built keys only root_url changes: zoom_host is left out here, and the 5 for
    // api_key is a number, not a text.
    writeFile(override, R"({"root_url": "http://127.0.0.1:1", "api_key": 5})");
    const BuildSettings merged = BuildSettings::load(built, override);
    QCOMPARE(merged.value(u"root_url"), u"http://127.0.0.1:1"_s);
    QCOMPARE(merged.value(u"zoom_host"), u"zoom.example"_s);
    QCOMPARE(merged.value(u"api_key"), u"ABCDEFGHIJ"_s);
    // A key that neither file has reads as an empty text.
    QCOMPARE(merged.value(u"currency_text"), QString());

    // An unreadable or broken override leaves the built values.
    writeFile(override, "{ not json");
    QCOMPARE(BuildSettings::load(built, override).value(u"root_url"), u"https://backend.example"_s);
    QCOMPARE(BuildSettings::load(built, m_dir.filePath(u"missing.json"_s)).value(u"root_url"),
             u"https://backend.example"_s);
}

// No token and an empty token are different cases: the first sends the word null after Bearer, the
// second sends nothing after it. An optional is needed to tell them apart.
void TestHttpClient::header_data()
{
    QTest::addColumn<std::optional<QString>>("token");
    QTest::addColumn<QString>("authorization");
    QTest::newRow("no token") << std::optional<QString>() << u"Bearer null"_s;
    QTest::newRow("empty token") << std::optional<QString>(u""_s) << u"Bearer "_s;
    QTest::newRow("token") << std::optional<QString>(u"abc.DEF-123"_s) << u"Bearer abc.DEF-123"_s;
}

void TestHttpClient::header()
{
    QFETCH(std::optional<QString>, token);
    QFETCH(QString, authorization);

    const HttpHeaders headers = token ? app_config::header(*token) : app_config::header();
    const HttpHeaders expected{{"Content-Type", "application/json"},
                               {"Accept", "application/json"},
                               {"Authorization", authorization.toUtf8()},
                               {"ApiKey", "QWERTYUIOP"}};
    QCOMPARE(headers, expected);

    // The list is right; now the request shows whether the client passes it on unchanged.
    const HttpReply reply = QCoro::waitFor(http().get(api(u"/ok"), headers));
    QCOMPARE(reply.status, 200);
    const TestServer::Request sent = m_server.lastRequest();
    QCOMPARE(sent.header("Content-Type"), u"application/json"_s);
    QCOMPARE(sent.header("Accept"), u"application/json"_s);
    // HTTP drops the blank at the end of a header value.
    QCOMPARE(sent.header("Authorization"), authorization.trimmed());
    QCOMPARE(sent.header("ApiKey"), u"QWERTYUIOP"_s);
}

// The line break in the token would end the Authorization header and begin another one,
// X-Injected. Such a request must fail before anything is sent, which is why the server's list is
// emptied first and checked afterwards.
void TestHttpClient::lineBreakInAHeaderIsNotSent()
{
    m_server.clear();
    const HttpReply reply =
        QCoro::waitFor(http().get(api(u"/ok"), app_config::header(u"abc\r\nX-Injected: 1"_s)));
    QVERIFY(!reply.answered());
    QVERIFY(m_server.requests().empty());
}

// Only status 200 leads to decoding. Any other status in the table is NoResult, 201 included,
// whether or not its body is JSON. With 200, a body that cannot be decoded is an Error whose
// message starts with the place of the trouble.
void TestHttpClient::outcomes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("status");
    // The beginning of the expected message; an empty one means that there must be no message. Not
    // looked at in the Ok row.
    QTest::addColumn<QString>("message");
    QTest::newRow("200") << u"/ok"_s << Outcome::Ok << 200 << QString();
    QTest::newRow("404 with a message") << u"/status/404"_s << Outcome::NoResult << 404 << u"Status 404"_s;
    QTest::newRow("500 with a message") << u"/status/500"_s << Outcome::NoResult << 500 << u"Status 500"_s;
    QTest::newRow("401 is no different") << u"/status/401"_s << Outcome::NoResult << 401 << u"Status 401"_s;
    QTest::newRow("201 is not 200") << u"/status/201"_s << Outcome::NoResult << 201 << u"Status 201"_s;
    QTest::newRow("500 that is not JSON") << u"/plain-500"_s << Outcome::NoResult << 500 << QString();
    QTest::newRow("malformed JSON") << u"/malformed"_s << Outcome::Error << 200
                                    << u"the answer is not JSON: "_s;
    QTest::newRow("data of the wrong type") << u"/wrong-type"_s << Outcome::Error << 200 << u"data.id: "_s;
    QTest::newRow("no data") << u"/no-data"_s << Outcome::Error << 200 << u"data: "_s;
}

void TestHttpClient::outcomes()
{
    QFETCH(QString, path);
    QFETCH(Outcome, outcome);
    QFETCH(int, status);
    QFETCH(QString, message);

    const HttpReply reply = QCoro::waitFor(http().get(api(path), app_config::header()));
    const Result<Item> result = reply.decodeData(&Item::fromJson);
    QCOMPARE(result.outcome(), outcome);
    QCOMPARE(result.status(), status);
    // An empty expectation is compared exactly, since startsWith() with an empty text would accept
    // any message. The others are compared by their beginning, so the detail after the place may
    // be worded freely.
    if (result)
        QCOMPARE(result->id, 7);
    else if (message.isEmpty())
        QCOMPARE(result.message(), message);
    else
        QVERIFY2(result.message().startsWith(message), qPrintable(result.message()));
}

void TestHttpClient::lists()
{
    const auto get = [](QStringView path) {
        return QCoro::waitFor(http().get(api(path), app_config::header()));
    };

    const Result<QList<Item>> list = get(u"/list").decodeDataList(&Item::fromJson);
    QVERIFY(list.isOk());
    // The order of the answer is kept, not sorted by id.
    QCOMPARE(idsOf(*list), QList<int>({3, 1, 2}));

    // In this answer data is a single object, which is not taken as a list of one.
    const Result<QList<Item>> notAList = get(u"/ok").decodeDataList(&Item::fromJson);
    QVERIFY(notAList.isError());
    QVERIFY2(notAList.message().startsWith(u"data: expected a list"), qPrintable(notAList.message()));

    // One bad element fails the whole list instead of being skipped. Counting starts at 0, so the
    // 5 after the first record is data[1].
    const Result<QList<Item>> badElement = get(u"/list-bad-element").decodeDataList(&Item::fromJson);
    QVERIFY(badElement.isError());
    QVERIFY2(badElement.message().startsWith(u"data[1]: "), qPrintable(badElement.message()));

    // decode() reads the record from the top of the body, where decodeData() and decodeDataList()
    // look under "data".
    const Result<Item> whole = get(u"/whole").decode(&Item::fromJson);
    QVERIFY(whole.isOk());
    QCOMPARE(whole->id, 9);
}

// Listening for a moment gets a port number from the system, and closing makes it refuse
// connections.
void TestHttpClient::connectionRefused()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    // Has to be read before close(), as a server that is not listening reports port 0.
    const quint16 port = closed.serverPort();
    closed.close();

    const HttpReply reply = QCoro::waitFor(
        http().get(QStringLiteral("http://127.0.0.1:%1/api/ok").arg(port), app_config::header()));
    // Status 0 marks a request without an answer. json() then gives an Error that carries a text,
    // not a NoResult, because the backend said nothing.
    QCOMPARE(reply.status, 0);
    QVERIFY(!reply.answered());
    const Result<Json> result = reply.json();
    QVERIFY(result.isError());
    QVERIFY(!result.message().isEmpty());
}

void TestHttpClient::postJsonBody()
{
    const Json body = Json::parse(R"({"code":"SAVE10","total":"150.0","n":45.0})");
    const HttpReply reply = QCoro::waitFor(http().post(api(u"/echo"), app_config::header(u"t"_s), body));
    QCOMPARE(reply.status, 200);
    // The body goes out as compact JSON with its keys in the given order. The total stays a text
    // and 45.0 keeps its decimal point; sent as 45 it would fail here.
    QCOMPARE(reply.body, QByteArray(R"({"code":"SAVE10","total":"150.0","n":45.0})"));
    QCOMPARE(m_server.lastRequest().header("Content-Type"), u"application/json"_s);

    // POST without a body.
    const HttpReply empty = QCoro::waitFor(http().post(api(u"/echo"), app_config::header(u"t"_s)));
    QCOMPARE(empty.status, 200);
    QCOMPARE(QString::fromStdString(m_server.lastRequest().body), QString());
    // An empty POST still states its length, so the server knows that no body follows.
    QCOMPARE(m_server.lastRequest().header("Content-Length"), u"0"_s);
}

void TestHttpClient::multipart()
{
    // Arabic letters, a blank and quotes: the name has to survive being written into a part's
    // header.
    const QString photo = m_dir.filePath(u"صورة \"1\".png"_s);
    // The length is given because the bytes contain a zero; without it the array would end there,
    // after 8 of the 11 bytes.
    const QByteArray photoBytes("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
    writeFile(photo, photoBytes);

    MultipartForm form;
    form.fields = {{u"name"_s, u"سارة"_s}, {u"phone"_s, u"0550 11 22 33"_s}};
    form.files = {{u"image"_s, photo}};
    // The headers as multipart callers build them by hand, Content-Type included.
    const HttpReply reply =
        QCoro::waitFor(http().postMultipart(api(u"/form"), app_config::header(u"tok"_s), form));
    QCOMPARE(reply.status, 200);

    const TestServer::Request sent = m_server.lastRequest();
    QVERIFY2(sent.header("Content-Type").startsWith(u"multipart/form-data; boundary="),
             qPrintable(sent.header("Content-Type")));
    // app_config::header() brings application/json along. The multipart type with its boundary
    // must replace it, not join it, or the server could not split the parts.
    QCOMPARE(sent.headers.count("Content-Type"), 1u);
    QCOMPARE(sent.header("Authorization"), u"Bearer tok"_s);
    QCOMPARE(sent.header("ApiKey"), u"QWERTYUIOP"_s);
    // Two fields and one file.
    QCOMPARE(sent.files.size(), 3u);
    QCOMPARE(QString::fromStdString(sent.files.find("name")->second.content), u"سارة"_s);
    QCOMPARE(QString::fromStdString(sent.files.find("phone")->second.content), u"0550 11 22 33"_s);
    const httplib::MultipartFormData &image = sent.files.find("image")->second;
    QCOMPARE(QByteArray::fromStdString(image.content), photoBytes);
    QCOMPARE(QString::fromStdString(image.content_type), u"image/png"_s);
    // A quote in the file name must not end the header early.
    QCOMPARE(QString::fromStdString(image.filename), u"صورة %221%22.png"_s);

    // A file that cannot be read sends nothing.
    m_server.clear();
    // The unreadable file has to be noticed before the request starts; otherwise the fields would
    // arrive without the picture.
    form.files = {{u"image"_s, m_dir.filePath(u"missing.png"_s)}};
    const HttpReply failed =
        QCoro::waitFor(http().postMultipart(api(u"/form"), app_config::header(u"tok"_s), form));
    QVERIFY(!failed.answered());
    QVERIFY(m_server.requests().empty());
}

void TestHttpClient::redirectsStayOnTheOrigin()
{
    m_server.clear();
    const HttpReply followed =
        QCoro::waitFor(http().get(api(u"/same-origin-redirect"), app_config::header(u"tok"_s)));
    QCOMPARE(followed.status, 200);
    QVERIFY(followed.json().isOk());
    const auto requests = m_server.requests();
    // One request for the redirect and one for its target. The second still carries the token, as
    // it stays on the same origin.
    QCOMPARE(requests.size(), 2u);
    QCOMPARE(requests[1].target, std::string("/api/ok"));
    QCOMPARE(requests[1].header("Authorization"), u"Bearer tok"_s);

    // The client gives up at the redirect, and the caller sees a lost answer, which json() turns
    // into an Error, rather than a reply with a redirect status.
    const HttpReply refused =
        QCoro::waitFor(http().get(api(u"/other-origin-redirect"), app_config::header(u"tok"_s)));
    QVERIFY(!refused.answered());
    QVERIFY(refused.json().isError());
    // Nothing, and so neither Authorization nor ApiKey, reached the other port.
    QVERIFY(m_otherOrigin.requests().empty());
}

// Text placed in a path must stay one segment: "/" becomes %2F, "?" becomes %3F and "%" itself
// %25, while other letters are encoded byte by byte in UTF-8. The request then shows that the URL
// was neither decoded nor encoded a second time on its way.
void TestHttpClient::percentEncodedSegments()
{
    const QString segment = u"a/b?c d#e%سلام"_s;
    const QString encoded = percentEncodedSegment(segment);
    QCOMPARE(encoded, u"a%2Fb%3Fc%20d%23e%25%D8%B3%D9%84%D8%A7%D9%85"_s);

    const HttpReply reply =
        QCoro::waitFor(http().get(api(u"/segment/") + encoded + u"?x=1"_s, app_config::header()));
    QCOMPARE(reply.status, 200);
    // One segment on the wire that decodes back to the text.
    const QString target = QString::fromStdString(m_server.lastRequest().target);
    QCOMPARE(target, u"/api/segment/"_s + encoded + u"?x=1"_s);
    // Split at "/", the target has an empty part, api and segment before the text, so the text is
    // part 3; the second cut removes "?x=1".
    QCOMPARE(QUrl::fromPercentEncoding(target.section(u'/', 3).section(u'?', 0, 0).toLatin1()), segment);
}

// The console line keeps the route word after /api/ and shows each later segment as "*", so the
// number of segments stays visible but not what they hold.
void TestHttpClient::consoleLineHidesData_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("logged");
    QTest::newRow("route") << u"/api/get-all-courses"_s << u"/api/get-all-courses"_s;
    QTest::newRow("id") << u"/api/get-course-details/17"_s << u"/api/get-course-details/*"_s;
    QTest::newRow("meeting and student name")
        << u"/api/get-bbb-start-url/"_s + percentEncodedSegment(u"Maths 3B") + u'/' + percentEncodedSegment(u"Sara Haddad")
        << u"/api/get-bbb-start-url/*/*"_s;
    // Lower-case data after the route word is hidden all the same.
    QTest::newRow("lower-case name") << u"/api/get-bbb-start-url/room7/sara"_s << u"/api/get-bbb-start-url/*/*"_s;
    // The fixed word courses is hidden as well: what follows the route word is not sorted into
    // data and plain words.
    QTest::newRow("e-mail") << u"/api/users/sara@marvessa.test/courses"_s << u"/api/users/*/*"_s;
    // The first place is no free pass: a segment that does not look like a route word is hidden
    // there too.
    QTest::newRow("e-mail in the route's place") << u"/api/sara.haddad@marvessa.test"_s << u"/api/*"_s;
    // The query is dropped as a whole, names included, without a mark in its place.
    QTest::newRow("query") << u"/api/get-all-courses?email=sara@marvessa.test&token=abc"_s
                           << u"/api/get-all-courses"_s;
}

namespace {
// Outside the class because Qt takes the message handler as a plain function, which cannot carry a
// pointer to the test.
QStringList capturedHttpLines;
// Keeps the lines of the HTTP category and swallows all others while it is installed. The category
// may be null, so that is checked before it is compared.
void captureHttpLines(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArrayView(context.category) == "velmora.http")
        capturedHttpLines << message;
}
} // namespace

void TestHttpClient::consoleLineHidesData()
{
    QFETCH(QString, path);
    QFETCH(QString, logged);

    capturedHttpLines.clear();
    // Installed just around the request and put back before the checks, since a failing QCOMPARE
    // leaves the function at once and the handler would stay in place.
    const QtMessageHandler previous = qInstallMessageHandler(captureHttpLines);
    const HttpReply reply = QCoro::waitFor(http().get(m_server.origin() + path));
    qInstallMessageHandler(previous);

    // None of the paths in the table has a route on m_server, so each logged line ends in 404.
    QCOMPARE(reply.status, 404);
    // Comparing the whole list also makes sure that a request writes exactly one line.
    QCOMPARE(capturedHttpLines, QStringList{u"GET "_s + logged + u" 404"_s});
}

void TestHttpClient::eventLoopRunsDuringARequest()
{
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    // At one tick every 10 ms the 400 ms leave room for about 40. Asking for 10 allows for a busy
    // machine, while a blocked loop would yield hardly any, as a QTimer does not make up for
    // missed ticks.
    ticker.start(10);
    const HttpReply reply = QCoro::waitFor(http().get(api(u"/slow"), app_config::header()));
    QCOMPARE(reply.status, 200);
    // The server holds the answer for 400 ms; the loop kept turning meanwhile.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
}

// The application's quit: what waits on a running request resumes at once, and nothing more is sent.
void TestHttpClient::closingEndsWhatRunsAndRefusesWhatComes()
{
    // A client of its own, because closeAll() is final: the shared one would refuse the requests
    // of the tests that follow.
    HttpClient client;
    QCoro::Task<HttpReply> running = client.get(api(u"/slow"), app_config::header());
    // The request counts as running as soon as get() returns, before the event loop has turned.
    QCOMPARE(client.requestsInFlight(), 1);
    client.closeAll();
    // Checked without turning the event loop, so closeAll() itself has to finish the waiting task.
    QVERIFY(running.isReady());
    QCOMPARE(client.requestsInFlight(), 0);
    QVERIFY(!QCoro::waitFor(std::move(running)).answered());

    m_server.clear();
    // After closeAll() a new request ends without an answer as well, and the cleared list shows
    // that it never left.
    const HttpReply refused = QCoro::waitFor(client.get(api(u"/ok"), app_config::header()));
    QVERIFY(!refused.answered());
    QVERIFY(m_server.requests().empty());
}

// The same client asks the same address twice, and the added authority is the only difference
// between the two. The refusal has to come first, since the certificates stay with the client once
// added.
void TestHttpClient::certificatesAreVerified()
{
    // The folder comes from the build as a string literal; it holds the server's certificate and
    // key and the authority's certificate.
    const QString tls = QStringLiteral(VELMORA_TEST_TLS_DIR);
    TestServer server(
        std::make_unique<httplib::SSLServer>((tls + u"/server.pem"_s).toLocal8Bit().constData(),
                                             (tls + u"/server.key"_s).toLocal8Bit().constData()));
    server.routes().Get("/api/ok", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"({"success":true})", "application/json");
    });
    server.start();
    const QString url = server.origin("https") + u"/api/ok"_s;

    // A client of its own, so that the CA stays out of the shared one.
    HttpClient client;
    const HttpReply untrusted = QCoro::waitFor(client.get(url, app_config::header()));
    QVERIFY(!untrusted.answered());
    // The connection fails during the TLS handshake, before any HTTP is sent, so neither the token
    // nor the key has gone out.
    QVERIFY(server.requests().empty());

    client.addCaCertificates(QSslCertificate::fromPath(tls + u"/ca.pem"_s));
    const HttpReply trusted = QCoro::waitFor(client.get(url, app_config::header()));
    QVERIFY2(trusted.answered(), qPrintable(trusted.error));
    QCOMPARE(trusted.status, 200);
}

void TestHttpClient::cleanupTestCase()
{
    // Idle keep-alive connections would hold the servers' threads until they time out.
    http().manager().clearConnectionCache();
    m_server.stop();
    m_otherOrigin.stop();
}

// A core application without a GUI is enough: it provides the event loop that the requests and
// timers need, and no display.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"

/*
 * Drives the RemoteServices calls against a fake backend that the test object starts itself, and
 * checks both the HTTP requests sent and the results handed back. endpoints() is the central
 * table: a row says what a call must send, how to run it and what it should come to, and several
 * tests build their data rows from it or look rows up by name. Qt Test runs init() before each
 * data row, which resets the fake, signs the student in and stores the token, so a row can rely on
 * the seeded data. Route overrides placed after that make single routes fail or answer oddly.
 * Decoded values are reduced to short digest strings, so that calls with different result types
 * fit one table.
 */
#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/storage/key_value_store.h"
#include "services/remote_services.h"
#include "support/await_task.h"
#include "support/client_settings.h"
#include "support/recording_notice_sink.h"

#include <fake_backend.h>

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Lets the type be used as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Outcome)

namespace {

// What one call came to: its outcome and a short description of the decoded value (of the
// failure's message otherwise).
struct Call {
    // Starts as Error, so a Call that nobody filled in cannot pass for a success.
    Outcome outcome = Outcome::Error;
    QString digest;
};
using Run = std::function<Call()>;

// Runs the task to its end and flattens its Result<T> into a Call, which hides T from the table.
// The digest function is called only for an Ok result, so it may dereference the value without a
// check of its own.
template <class T, class D> Call call(QCoro::Task<Result<T>> &&task, D digest)
{
    const Result<T> result = awaitTask(std::move(task));
    return {result.outcome(), result.isOk() ? digest(*result) : result.message()};
}

// A JSON string comes back bare, without its quotes; anything else comes back as its JSON text, so
// 5 gives "5" and null gives "null".
QString text(const Json &value)
{
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

// A missing "message" falls back to a JSON null and so reads "null", not an empty string. The
// answer must be a JSON object, since value() throws on other types.
QString messageOf(const Json &answer)
{
    return text(answer.value("message", Json()));
}

// These overloads let firstAndCount() take the id of a model whether it is an int, raw JSON or
// optional JSON. A model with another id type needs its own overload here.
QString idText(int id)
{
    return QString::number(id);
}
QString idText(const Json &id)
{
    return text(id);
}
QString idText(const std::optional<Json> &id)
{
    return id ? text(*id) : u"none"_s;
}

// Sums up a list as its size and the id of its first item: 36 courses starting with id 1 give "36
// from 1". This catches a wrong length or a wrong first item, but not a change further down the
// list. An empty list gives "none", as there is no first item to read.
template <class T> QString firstAndCount(const QList<T> &items)
{
    if (items.isEmpty())
        return u"none"_s;
    return u"%1 from %2"_s.arg(items.size()).arg(idText(items.first().id));
}

// A course without a title shows as "?", which keeps it apart from the "-" that courseTitles()
// uses for a cart item without any details.
QString titleOf(const CourseMain &details)
{
    return details.title.value_or(u"?"_s);
}

// The titles of the items' courses; "-" for an item without details.
QStringList courseTitles(const QList<CartList> &items)
{
    QStringList titles;
    // Adds one entry per item even when details are missing, so positions in the result match
    // positions in the cart.
    for (const CartList &item : items)
        titles.append(item.course ? titleOf(*item.course) : u"-"_s);
    return titles;
}

// How a request identifies itself, as requests() checks it. Token sends the stored token, Guest
// sends the literal text "Bearer null", and both carry the ApiKey header and a JSON content type.
// HandBuilt sends the token without an ApiKey, with a multipart form as its body.
enum class Auth { Token, Guest, HandBuilt };

// One backend function as the table drives it.
struct Endpoint {
    // Also names the data row, and is the key that endpoint() searches for, so it has to be unique
    // in the table.
    QString name;
    QByteArray method;
    QString path; // as the server sees it
    // Compared as encoded text, so the order of the parameters and their percent-encoding both
    // count.
    QString query;
    Auth auth;
    QByteArray body; // the JSON body, or the form fields as one JSON object; empty when none
    // Makes the call anew each time it is invoked. It is copied into data rows and run later, so
    // it must not refer to locals of the function that built it.
    Run run;
    QString digest;            // on the seeded data
    // Differs between calls: most rows expect Error, fetchAllQuizzes gives NoResult, and the two
    // quiz submits stay Ok because they do not read the body.
    Outcome nonJsonAnswer;     // a 200 whose body is no JSON
    Outcome droppedConnection; // no answer at all
};

// Compact JSON text, so that two bodies compare whatever their spacing.
QString jsonOf(const QByteArray &text)
{
    // Empty text is handled first because Json::parse throws on it. A request without a body
    // therefore compares equal to a table row without one.
    return text.isEmpty() ? QString() : QString::fromStdString(Json::parse(text.toStdString()).dump());
}

} // namespace

// These types are columns in the data functions below, just as Outcome is.
Q_DECLARE_METATYPE(Run)
Q_DECLARE_METATYPE(Endpoint)
Q_DECLARE_METATYPE(fake::RouteOverride)

class TestRemoteServices : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before all tests, and init() before each test function or data row.
    // A slot ending in _data fills the rows for the slot of the same name without the ending.
    void initTestCase();
    void init();
    void requests_data();
    void requests();
    void failures_data();
    void failures();
    void unusualAnswers_data();
    void unusualAnswers();
    void notices_data();
    void notices();
    void payTmNeedsAStoredToken();
    void cartList_data();
    void cartList();
    void remoteCartRemoveQuotesTheMessage_data();
    void remoteCartRemoveQuotesTheMessage();
    void zoomLinks_data();
    void zoomLinks();
    void seededDataDecodes();

private:
    // Builds the whole table anew on each call; the rows hold no state between tests.
    QList<Endpoint> endpoints();
    Endpoint endpoint(const QString &name);

    // Holds the client settings and the stores, and is deleted together with the test object. As
    // the first member it is destroyed last, after the fake and the notice sink.
    QTemporaryDir m_dir;
    fake::FakeBackend m_fake;
    // Created in initTestCase() rather than with the object, and emptied before each row.
    std::unique_ptr<RecordingNoticeSink> m_notices;
    // The token of the latest sign-in, set by init(). requests() compares it with the
    // Authorization header.
    QString m_token;
};

// The last two values of a row are the outcomes for a 200 that is no JSON and for a dropped
// connection. A row's path and body must agree with the arguments in its lambda, because
// requests() compares them with what the fake received. The lambdas capture by value since they
// run after this function has returned.
QList<Endpoint> TestRemoteServices::endpoints()
{
    // Wraps the function template in an object, because the bare template name could not be passed
    // to call() without spelling out the item type.
    const auto list = [](const auto &items) { return firstAndCount(items); };
    const auto message = [](const Json &answer) { return messageOf(answer); };
    const auto yes = [](bool value) { return value ? u"true"_s : u"false"_s; };
    const auto titles = [](const QList<CartList> &items) { return courseTitles(items).join(u" | "); };
    const auto methods = [](const QList<PaymentListModel> &found) {
        QStringList names;
        for (const PaymentListModel &method : found)
            names.append(method.method.value_or(u"?"_s));
        return names.join(u',');
    };
    // Stands for a call that must send no body at all.
    const QByteArray none;
    // One-letter names keep a row's two failure outcomes short enough to sit at its end.
    const Outcome E = Outcome::Error;
    const Outcome N = Outcome::NoResult;
    const Outcome Ok = Outcome::Ok;

    // clang-format off
    return {
        {u"login"_s, "POST", u"/api/login"_s, {}, Auth::Guest,
         R"({"email":"student@marvessa.test","password":"student123"})",
         [=, this] { return call(RemoteServices::login(fake::studentEmail, fake::studentPassword), message); },
         u"Successfully logged in"_s, E, E},
        {u"register"_s, "POST", u"/api/signup"_s, {}, Auth::Guest,
         R"({"name":"Nour","email":"nour@marvessa.test","phone":"0550","password":"secret123",)"
         R"("password_confirmation":"secret123"})",
         [=, this] { return call(RemoteServices::register_(u"Nour"_s, u"nour@marvessa.test"_s, u"0550"_s,
                                                     u"secret123"_s, u"secret123"_s), message); },
         u"Successfully registered"_s, E, E},
        {u"getProfile"_s, "GET", u"/api/user"_s, {}, Auth::Token, none,
         [=, this] { return call(RemoteServices::getProfile(), [](const User &u) { return *u.email; }); },
         QString::fromLatin1(fake::studentEmail), E, E},
        {u"fetchallCourse"_s, "GET", u"/api/get-all-courses"_s, {}, Auth::Guest, none,
         [=, this] { return call(RemoteServices::fetchallCourse(), list); }, u"36 from 1"_s, E, E},
        {u"fetchPopularClasses"_s, "GET", u"/api/get-popular-classes"_s, {}, Auth::Guest, none,
         [=, this] { return call(RemoteServices::fetchPopularClasses(), list); }, u"4 from 11"_s, E, E},
        {u"fetchpopularCat"_s, "GET", u"/api/get-popular-courses"_s, {}, Auth::Guest, none,
         [=, this] { return call(RemoteServices::fetchpopularCat(), list); }, u"6 from 35"_s, E, E},
        {u"fetchAllClass"_s, "GET", u"/api/get-all-classes"_s, {}, Auth::Guest, none,
         [=, this] { return call(RemoteServices::fetchAllClass(), list); }, u"4 from 11"_s, E, E},
        // Its failures are caught: never an Error.
        {u"fetchAllQuizzes"_s, "GET", u"/api/get-all-quizzes"_s, {}, Auth::Guest, none,
         [=, this] { return call(RemoteServices::fetchAllQuizzes(), list); }, u"3 from 21"_s, N, N},
        {u"fetchTopCat"_s, "GET", u"/api/top-categories"_s, {}, Auth::Guest, none,
         [=, this] { return call(RemoteServices::fetchTopCat(), list); }, u"7 from 1"_s, E, E},
        {u"filterCourse"_s, "GET", u"/api/filter-course"_s, u"category=3&level=0&language=0&price=free"_s,
         Auth::Guest, none,
         [=, this] { return call(RemoteServices::filterCourse(3, u"free"_s), list); }, u"3 from 5"_s, E, E},
        {u"getCourseDetails"_s, "GET", u"/api/get-course-details/2"_s, {}, Auth::Guest, none,
         [] { return call(RemoteServices::getCourseDetails(2), titleOf); }, u"JavaScript Fundamentals"_s, E, E},
        {u"getMyCourseDetails"_s, "GET", u"/api/get-course-details/3"_s, {}, Auth::Guest, none,
         [] { return call(RemoteServices::getMyCourseDetails(3), titleOf); }, u"Python for Data Analysis"_s, E, E},
        {u"getClassDetails"_s, "GET", u"/api/get-class-details/12"_s, {}, Auth::Guest, none,
         [] { return call(RemoteServices::getClassDetails(12), titleOf); }, u"Live Q&A: Data Visualisation"_s, E, E},
        {u"getQuizDetails"_s, "GET", u"/api/get-quiz-details/22"_s, {}, Auth::Guest, none,
         [] { return call(RemoteServices::getQuizDetails(22), titleOf); }, u"Python Essentials Quiz"_s, E, E},
        {u"getLessonQuizDetails"_s, "GET", u"/api/get-lesson-quiz-details/1"_s, {}, Auth::Guest, none,
         [] { return call(RemoteServices::getLessonQuizDetails(1), titleOf); }, u"HTML & CSS Basics Quiz"_s, E, E},
        {u"fetchMyCourse"_s, "GET", u"/api/my-courses"_s, {}, Auth::Token, none,
         [=, this] { return call(RemoteServices::fetchMyCourse(), list); }, u"3 from 1"_s, E, E},
        {u"fetchAllMyClass"_s, "GET", u"/api/my-classes"_s, {}, Auth::Token, none,
         [=, this] { return call(RemoteServices::fetchAllMyClass(), list); }, u"1 from 11"_s, E, E},
        {u"fetchAllMyQuizzes"_s, "GET", u"/api/my-quizzes"_s, {}, Auth::Token, none,
         [=, this] { return call(RemoteServices::fetchAllMyQuizzes(), list); }, u"3 from 21"_s, E, E},
        {u"startQuiz"_s, "POST", u"/api/quiz-start/21/1"_s, {}, Auth::Token, none,
         [=, this] { return call(RemoteServices::startQuiz(21, 1),
                           [](const QuizStartModel &m) { return text(*m.data->id); }); },
         u"5"_s, E, E},
        // The body of the answer is not read, so a broken one still counts. The attempt is one
        // the student has just started (the four seeded ones are finished).
        {u"singleAnswerSubmit"_s, "POST", u"/api/quiz-single-submit"_s, {}, Auth::Token,
         R"({"type":"M","assign_id":1,"quiz_test_id":5,"ans":[2]})",
         [=, this] {
             // The submit below names quiz_test_id 5, which is the id that startQuiz(21, 1)
             // returns on freshly seeded data, as the startQuiz row shows. Without this start
             // there would be no open attempt to answer.
             const Result<QuizStartModel> started = awaitTask(RemoteServices::startQuiz(21, 1));
             // A failed start is reported as this row's own result, so its message appears in the
             // test output.
             if (!started)
                 return Call{started.outcome(), started.message()};
             // Drops the start request from the record. requests() looks at the first recorded
             // request, which has to be the submit.
             m_fake.clearRequests();
             return call(RemoteServices::singleAnswerSubmit(
                             Json{{"type", "M"}, {"assign_id", 1}, {"quiz_test_id", 5}, {"ans", {2}}}),
                         yes);
         },
         u"true"_s, Ok, E},
        {u"finalQuizSubmit"_s, "POST", u"/api/quiz-final-submit"_s, {}, Auth::Token,
         R"({"quiz_test_id":1,"type":1})",
         [=, this] { return call(RemoteServices::finalQuizSubmit(Json{{"quiz_test_id", 1}, {"type", 1}}), yes); },
         u"true"_s, Ok, E},
        {u"questionResult"_s, "POST", u"/api/quiz-result-preview/1"_s, {}, Auth::Token, none,
         [=, this] { return call(RemoteServices::questionResult(1),
                           [](const QuizResultModel &m) { return QString::number(m.data->questions->size()); }); },
         u"3"_s, E, E},
        {u"getQuizResult"_s, "POST", u"/api/quiz-result/21/1"_s, {}, Auth::Token, none,
         [=, this] { return call(RemoteServices::getQuizResult(21, 1),
                           [](const MyQuizResultsModel &m) { return firstAndCount(*m.data); }); },
         u"1 from 1"_s, E, E},
        {u"getCartList"_s, "GET", u"/api/cart-list"_s, {}, Auth::Token, none,
         [=, this] { return call(RemoteServices::getCartList(), titles); },
         u"Python for Data Analysis | Design Critique Session"_s, E, E},
        {u"remoteCartRemove"_s, "GET", u"/api/remove-to-cart/1"_s, {}, Auth::Token, none,
         [=, this] { return call(RemoteServices::remoteCartRemove(1), [](const QString &m) { return m; }); },
         u"\"Removed from cart\""_s, E, E},
        {u"couponApply"_s, "POST", u"/api/apply-coupon"_s, {}, Auth::Token, R"({"code":"SAVE10","total":"150.0"})",
         [=, this] { return call(RemoteServices::couponApply(u"SAVE10"_s, 150), message); },
         u"Coupon applied successfully."_s, E, E},
        {u"getPaymentList"_s, "GET", u"/api/payment-gateways"_s, {}, Auth::Guest, none,
         [=, this] { return call(RemoteServices::getPaymentList(), methods); },
         u"Wallet,Stripe,PayPal,RazorPay,PayTM,PayStack,FlutterWave,Instamojo,Midtrans,Sslcommerz"_s, E, E},
        {u"getPayTMTxnToken"_s, "POST", u"/api/paytm-order-generate"_s, {}, Auth::HandBuilt,
         R"({"user_id":"2","amount":"150.0","currency":"INR","order_id":"TRKSARA0001"})",
         [] { return call(RemoteServices::getPayTMTxnToken(u"150.0"_s, u"TRKSARA0001"_s, u"2"_s),
                          [](const QString &txnToken) { return u"%1 characters"_s.arg(txnToken.size()); }); },
         u"32 characters"_s, E, E},
    };
    // clang-format on
}

// Returns a copy, as the table it searches is a temporary. An unknown name is a mistake in the
// test itself, so it ends the whole program with qFatal() instead of failing one row.
Endpoint TestRemoteServices::endpoint(const QString &name)
{
    for (const Endpoint &e : endpoints()) {
        if (e.name == name)
            return e;
    }
    qFatal("no endpoint %s", qPrintable(name));
}

// The order matters: the fake has to be running before its root URL can be written to the client
// settings, and the stores must be open before init() writes the token.
void TestRemoteServices::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // An empty root means that the fake did not start; lastError() then has the reason.
    const QString root = m_fake.start();
    QVERIFY2(!root.isEmpty(), qPrintable(m_fake.lastError()));
    // The tests rely on these values later: requests() expects the fake's key in the ApiKey
    // header, and zoomLinks() expects links to zoom.test.
    QVERIFY(support::writeClientSettings(m_dir.path(), {{u"root_url"_s, root},
                                                        {u"api_key"_s, QString::fromLatin1(m_fake.apiKey())},
                                                        {u"zoom_host"_s, u"zoom.test"_s}}));
    KeyValueStore::openStores(m_dir.filePath(u"stores"_s));

    m_notices = std::make_unique<RecordingNoticeSink>();
}

// Gives each row the same start: a reset fake, no notices, a fresh token in the store and an empty
// request record. Rows that change data, such as removing a cart item or starting a quiz,
// therefore do not affect the ones after them.
void TestRemoteServices::init()
{
    m_fake.reset();
    m_notices->clear();
    // Signs in with a plain HTTP post. RemoteServices::login() shows a notice on success, and that
    // would be left over for the rows in notices() that expect none.
    const HttpReply reply =
        QCoro::waitFor(http().post(QUrl(app_config::baseUrl() + u"/login"_s), app_config::header(),
                                   Json{{"email", fake::studentEmail}, {"password", fake::studentPassword}}));
    const Json answer = Json::parse(reply.body.toStdString());
    // text() takes the quotes off; dump() would leave them in the token and so in the expected
    // header.
    m_token = text(answer["data"]["access_token"]);
    // Calls that need the token find it in the default store under this key;
    // payTmNeedsAStoredToken() removes it again to test its absence.
    QVERIFY(KeyValueStore::defaultStore().write(u"token"_s, m_token));
    // Must come after the sign-in, or that request would be the first one recorded and requests()
    // would compare it with the table row.
    m_fake.clearRequests();
}

// One row per endpoint, followed by two variants of filterCourse that differ only in query, call
// and digest.
void TestRemoteServices::requests_data()
{
    QTest::addColumn<Endpoint>("e");
    for (const Endpoint &e : endpoints())
        QTest::newRow(qPrintable(e.name)) << e;

    // The filter drawer with nothing chosen, and a price that is no plain word.
    Endpoint nothingChosen = endpoint(u"filterCourse"_s);
    // A price that was not chosen is still sent, as an empty "price=", and is not left out of the
    // query.
    nothingChosen.query = u"category=0&level=0&language=0&price="_s;
    nothingChosen.run = [] { return call(RemoteServices::filterCourse(0, {}), firstAndCount<Course>); };
    // With nothing chosen the filter lets all courses through, the same digest as for
    // fetchallCourse.
    nothingChosen.digest = u"36 from 1"_s;
    QTest::newRow("filterCourse nothing chosen") << nothingChosen;
    Endpoint oddPrice = nothingChosen;
    // The "&" becomes %26 and the "=" becomes %3D. Sent raw, they would end the price after "a"
    // and begin a new parameter "b". The digest stays "36 from 1", copied from the row above.
    oddPrice.query = u"category=0&level=0&language=0&price=a%26b%3Dc"_s;
    oddPrice.run = [] { return call(RemoteServices::filterCourse(0, u"a&b=c"_s), firstAndCount<Course>); };
    QTest::newRow("filterCourse price encoded") << oddPrice;
}

// Runs a call on the seeded data, then compares the recorded request with the row.
void TestRemoteServices::requests()
{
    QFETCH(Endpoint, e);

    const Call result = e.run();
    // Compared before the outcome on purpose of order: for a failed call the digest holds the
    // failure's message, so the test output shows the reason and not just a wrong outcome.
    QCOMPARE(result.digest, e.digest);
    QCOMPARE(result.outcome, Outcome::Ok);

    const QList<fake::RecordedRequest> sent = m_fake.requests();
    QVERIFY(!sent.isEmpty());
    // Only the first request is checked. getCartList goes on to ask for course details, and
    // cartList() covers those.
    const fake::RecordedRequest &request = sent.first();
    QCOMPARE(request.method, e.method);
    QCOMPARE(request.path, e.path);
    QCOMPARE(request.query, e.query);
    QCOMPARE(request.header("Accept"), "application/json");

    switch (e.auth) {
    case Auth::Token:
    case Auth::Guest:
        // A guest call still sends the header, with the word "null" where the token would be, even
        // though init() has stored a token.
        QCOMPARE(request.header("Authorization"),
                 e.auth == Auth::Token ? "Bearer " + m_token.toUtf8() : QByteArray("Bearer null"));
        QCOMPARE(request.header("ApiKey"), m_fake.apiKey());
        QCOMPARE(request.header("Content-Type"), "application/json");
        // For a row with an empty body both sides become empty strings, so a POST without
        // arguments must really send nothing.
        QCOMPARE(jsonOf(request.body), jsonOf(e.body));
        break;
    case Auth::HandBuilt: {
        QCOMPARE(request.header("Authorization"), "Bearer " + m_token.toUtf8());
        QVERIFY(!request.hasHeader("ApiKey"));
        // Qt's own Content-Type, with the boundary the parts need.
        QVERIFY2(request.header("Content-Type").startsWith("multipart/form-data; boundary="),
                 request.header("Content-Type"));
        // Gathers the form fields into one JSON object so that they compare with the row's body.
        // All values are strings here, which is why that row writes "user_id":"2" and not 2.
        Json fields = Json::object();
        for (const fake::FormField &field : request.fields)
            fields[field.name.toStdString()] = field.value.toStdString();
        QCOMPARE(QString::fromStdString(fields.dump()), jsonOf(e.body));
        break;
    }
    }
}

// Three rows per endpoint: a server error, a page that is no JSON, and no answer at all.
void TestRemoteServices::failures_data()
{
    QTest::addColumn<Run>("run");
    QTest::addColumn<fake::RouteOverride>("route");
    QTest::addColumn<Outcome>("expected");

    for (const Endpoint &e : endpoints()) {
        // Names only the route; each of the three overrides below starts as a copy and changes
        // just its own part.
        const fake::RouteOverride base{.method = e.method, .path = e.path};
        fake::RouteOverride serverError = base;
        serverError.status = 500;
        fake::RouteOverride notJson = base;
        notJson.status = 200;
        notJson.body = "<html>Maintenance</html>";
        fake::RouteOverride dropped = base;
        dropped.failure = fake::RouteOverride::Failure::DroppedConnection;

        // A 500 is NoResult for all endpoints alike, so the table has no column for it.
        QTest::addRow("%s 500", qPrintable(e.name)) << e.run << serverError << Outcome::NoResult;
        QTest::addRow("%s not JSON", qPrintable(e.name)) << e.run << notJson << e.nonJsonAnswer;
        QTest::addRow("%s dropped", qPrintable(e.name)) << e.run << dropped << e.droppedConnection;
    }
}

// The override is set after init() has signed in. This matters for the login rows, which override
// the very route that the sign-in uses.
void TestRemoteServices::failures()
{
    QFETCH(Run, run);
    QFETCH(fake::RouteOverride, route);
    QFETCH(Outcome, expected);

    m_fake.overrideRoute(route);
    QCOMPARE(run().outcome, expected);
}

// Answers with status 200 and valid JSON whose shape is not the usual one. They pin down how each
// call treats null, missing and wrongly typed parts, which is not the same for all of them.
void TestRemoteServices::unusualAnswers_data()
{
    // The endpoint whose route gets the answer and whose call is run.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<Outcome>("expected");
    // Compared only when the expected outcome is Ok; the other rows leave it empty.
    QTest::addColumn<QString>("digest");

    // Null or missing data counts as no result for the student's own courses, while the same null
    // is an Error for all courses and for the top categories below.
    QTest::newRow("my courses, data null")
        << u"fetchMyCourse"_s << QByteArray(R"({"success":true,"data":null})") << Outcome::NoResult
        << QString();
    QTest::newRow("my courses, no data")
        << u"fetchMyCourse"_s << QByteArray(R"({"success":true})") << Outcome::NoResult << QString();
    QTest::newRow("my courses, data an object")
        << u"fetchMyCourse"_s << QByteArray(R"({"data":{"id":1}})") << Outcome::Error << QString();
    QTest::newRow("all courses, data null")
        << u"fetchallCourse"_s << QByteArray(R"({"data":null})") << Outcome::Error << QString();
    // NoResult here as well, in line with this call's outcomes in the table, where a failure is
    // never an Error.
    QTest::newRow("all quizzes, data null")
        << u"fetchAllQuizzes"_s << QByteArray(R"({"data":null})") << Outcome::NoResult << QString();
    QTest::newRow("top categories, data null")
        << u"fetchTopCat"_s << QByteArray(R"({"data":null})") << Outcome::Error << QString();
    QTest::newRow("details, data a list")
        << u"getCourseDetails"_s << QByteArray(R"({"data":[]})") << Outcome::Error << QString();
    QTest::newRow("quiz start without data")
        << u"startQuiz"_s << QByteArray(R"({"success":true})") << Outcome::Error << QString();
    QTest::newRow("payment methods, data not a list")
        << u"getPaymentList"_s << QByteArray(R"({"data":{"method":"Stripe"}})") << Outcome::Error
        << QString();
    // A missing part on the way to txnToken gives an Ok result with an empty token, so callers
    // cannot take Ok as proof that there is a token. A token of the wrong type, as in the number
    // row below, is an Error.
    QTest::newRow("PayTM answer without paytm")
        << u"getPayTMTxnToken"_s << QByteArray(R"({"success":true,"message":"ok"})") << Outcome::Ok
        << u"0 characters"_s;
    QTest::newRow("PayTM answer without txnToken")
        << u"getPayTMTxnToken"_s << QByteArray(R"({"paytm":{"head":{},"body":{"resultInfo":{}}}})")
        << Outcome::Ok << u"0 characters"_s;
    QTest::newRow("PayTM token not a text")
        << u"getPayTMTxnToken"_s << QByteArray(R"({"paytm":{"body":{"txnToken":5}}})") << Outcome::Error
        << QString();
    // "success" is for the caller to read.
    QTest::newRow("sign-up refused with 200")
        << u"register"_s << QByteArray(R"({"success":false,"message":"Taken"})") << Outcome::Ok << u"Taken"_s;
}

void TestRemoteServices::unusualAnswers()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, answer);
    QFETCH(Outcome, expected);
    QFETCH(QString, digest);

    // Supplies the route and the call; the row's own digest and outcomes are not used here, as
    // they describe the seeded data.
    const Endpoint e = endpoint(name);
    m_fake.overrideRoute({.method = e.method, .path = e.path, .status = 200, .body = answer});
    const Call result = e.run();
    QCOMPARE(result.outcome, expected);
    // For other outcomes the digest is the failure's message, whose wording this test does not
    // fix.
    if (expected == Outcome::Ok)
        QCOMPARE(result.digest, digest);
}

// Says which calls show a notice to the user, and with what title, text and colour. The default
// QColor() in rows without a notice is never compared.
void TestRemoteServices::notices_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer"); // empty: the fake's own
    QTest::addColumn<Outcome>("expected");
    QTest::addColumn<QString>("title"); // empty: no notice
    QTest::addColumn<QString>("message");
    QTest::addColumn<QColor>("background");

    // The bytes after the leading ff are red, green and blue: 4c, af, 50, or 76, 175, 80.
    const QColor green = QColor::fromRgb(0xff4caf50);
    const QColor redAccent = QColor::fromRgb(0xffff5252);

    QTest::newRow("signed in") << u"login"_s << 200 << QByteArray() << Outcome::Ok
                               << u"Successfully logged in"_s << QString() << green;
    // For login, "success":false turns even a 200 into NoResult with a red notice. For register
    // the same answer is Ok, as "sign-up refused with 200" in unusualAnswers_data() shows.
    QTest::newRow("sign-in with success false")
        << u"login"_s << 200
        << QByteArray(R"({"success":false,"message":"Please verify your email address."})")
        << Outcome::NoResult << u"Please verify your email address."_s << QString() << redAccent;
    QTest::newRow("sign-in refused") << u"login"_s << 401
                                     << QByteArray(
                                            R"({"success":false,"message":"Invalid email or password."})")
                                     << Outcome::NoResult << u"Invalid email or password."_s << QString()
                                     << redAccent;
    // An accepted sign-in that lacks the message is an Error and stays silent: there is no text to
    // use as the title.
    QTest::newRow("sign-in answer without message") << u"login"_s << 200 << QByteArray(R"({"success":true})")
                                                    << Outcome::Error << QString() << QString() << QColor();
    // The general message becomes the notice's title, and the text under "errors" becomes its
    // message.
    const QByteArray fieldErrors =
        R"({"success":false,"message":"The given data was invalid.","errors":{"email":["The email has already been taken."]}})";
    // The refusal in words: its message over its field errors, never the raw answer.
    QTest::newRow("sign-up refused") << u"register"_s << 422 << fieldErrors << Outcome::NoResult
                                     << u"The given data was invalid."_s << u"The email has already been taken."_s
                                     << redAccent;
    QTest::newRow("sign-up accepted")
        << u"register"_s << 200 << QByteArray() << Outcome::Ok << QString() << QString() << QColor();
    // Here the title is a fixed text and the server's message goes below it, unlike login and
    // register, where the server's message is the title.
    QTest::newRow("PayTM order refused")
        << u"getPayTMTxnToken"_s << 422
        << QByteArray(R"({"success":false,"message":"The amount field is required."})") << Outcome::NoResult
        << u"Failed to create TXN Token"_s << u"The amount field is required."_s << redAccent;
    // An empty object has no message to show, so the call ends in Error without a notice. The
    // status alone does not decide this: the plain 500 row for the same call in failures_data()
    // expects NoResult.
    QTest::newRow("PayTM refusal without message") << u"getPayTMTxnToken"_s << 500 << QByteArray("{}")
                                                   << Outcome::Error << QString() << QString() << QColor();
    QTest::newRow("PayTM token") << u"getPayTMTxnToken"_s << 200 << QByteArray() << Outcome::Ok << QString()
                                 << QString() << QColor();
}

void TestRemoteServices::notices()
{
    QFETCH(QString, name);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(Outcome, expected);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QColor, background);

    const Endpoint e = endpoint(name);
    // With an empty answer the fake replies by itself, and the row's status is not used.
    if (!answer.isEmpty())
        m_fake.overrideRoute({.method = e.method, .path = e.path, .status = status, .body = answer});
    QCOMPARE(e.run().outcome, expected);

    // init() has cleared the sink, so a notice found here comes from the call just made.
    const std::optional<Notice> notice = m_notices->current();
    // An empty title means that no notice may appear, so the remaining columns say nothing and the
    // test ends here.
    if (title.isEmpty()) {
        QVERIFY(!notice);
        return;
    }
    // Has to come before the comparisons, which dereference the optional; QVERIFY leaves the
    // function when it fails.
    QVERIFY(notice);
    QCOMPARE(notice->title, title);
    QCOMPARE(notice->message, message);
    QCOMPARE(notice->textColor, QColor(Qt::white));
    QCOMPARE(notice->position, Notice::Position::Bottom);
    QCOMPARE(notice->background, background);
}

// Without a token in the store the call ends in Error before sending anything. It does not fall
// back to "Bearer null" as the guest calls do.
void TestRemoteServices::payTmNeedsAStoredToken()
{
    QVERIFY(KeyValueStore::defaultStore().remove(u"token"_s));
    const Result<QString> result =
        awaitTask(RemoteServices::getPayTMTxnToken(u"150.0"_s, u"TRKSARA0001"_s, u"2"_s));
    QVERIFY(result.isError());
    QVERIFY(m_fake.requests().isEmpty());
}

// Covers how getCartList() joins each cart item with the details of its course, and what one odd
// item does to the rest.
void TestRemoteServices::cartList_data()
{
    // Only the value of "data"; cartList() puts the surrounding object around it.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("missingDetails"); // a details path answered with 404
    QTest::addColumn<Outcome>("expected");
    // All request paths in the order they must be sent, the cart list first.
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("titles"); // "-" for an item without details

    const QString list = u"/api/cart-list"_s;
    const auto details = [](int id) { return u"/api/get-course-details/%1"_s.arg(id); };

    // Details are asked for one by one in cart order: 6, 13, 1. The prices 35, "10" and null show
    // that a number, a text and null all decode.
    QTest::newRow("three items, one after the other")
        << QByteArray(R"([{"id":7,"course_id":6,"price":35},{"id":8,"course_id":13,"price":"10"},)"
                      R"({"id":9,"course_id":1,"price":null}])")
        << QString() << Outcome::Ok << QStringList{list, details(6), details(13), details(1)}
        << QStringList{u"Figma from Scratch"_s, u"Design Critique Session"_s,
                       u"Modern Web Development with HTML & CSS"_s};
    // A refused details request costs only that item its details: it shows as "-", and course 1 is
    // still asked for afterwards.
    QTest::newRow("details refused for one item")
        << QByteArray(R"([{"id":7,"course_id":6},{"id":8,"course_id":999999},{"id":9,"course_id":1}])")
        << details(999999) << Outcome::Ok << QStringList{list, details(6), details(999999), details(1)}
        << QStringList{u"Figma from Scratch"_s, u"-"_s, u"Modern Web Development with HTML & CSS"_s};
    // Null and a missing course_id are treated alike: the item stays in the list without details.
    QTest::newRow("no course id, no details request")
        << QByteArray(R"([{"id":7,"course_id":null},{"id":8}])") << QString() << Outcome::Ok
        << QStringList{list} << QStringList{u"-"_s, u"-"_s};
    // An object in place of the list gives an empty cart, not an Error.
    QTest::newRow("data not a list") << QByteArray(R"({"id":7})") << QString() << Outcome::Ok
                                     << QStringList{list} << QStringList();
    // Items are handled in turn, so the details of course 6 have already been requested when the
    // text "13" fails the whole list. That is why one details path is expected besides the list.
    QTest::newRow("course id as text fails the list")
        << QByteArray(R"([{"id":7,"course_id":6},{"id":8,"course_id":"13"}])") << QString() << Outcome::Error
        << QStringList{list, details(6)} << QStringList();
    QTest::newRow("element not an object")
        << QByteArray(R"([5])") << QString() << Outcome::Error << QStringList{list} << QStringList();
}

void TestRemoteServices::cartList()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, missingDetails);
    QFETCH(Outcome, expected);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, titles);

    // Wraps the row's data in the usual answer. For [5] the body becomes
    // {"success":true,"data":[5]}.
    m_fake.overrideRoute({.method = "GET",
                          .path = u"/api/cart-list"_s,
                          .status = 200,
                          .body = R"({"success":true,"data":)" + data + "}"});
    if (!missingDetails.isEmpty())
        m_fake.overrideRoute({.method = "GET", .path = missingDetails, .status = 404});

    const Result<QList<CartList>> items = awaitTask(RemoteServices::getCartList());
    QCOMPARE(items.outcome(), expected);

    QStringList sentPaths;
    for (const fake::RecordedRequest &request : m_fake.requests()) {
        sentPaths.append(request.path);
        // The details are asked for without the student's token.
        if (request.path != paths.first())
            QCOMPARE(request.header("Authorization"), "Bearer null");
    }
    // Compares the full list, so an extra, missing or reordered request fails the row, also in the
    // rows that end in Error.
    QCOMPARE(sentPaths, paths);
    // The outcome was compared above, so a failure at this point is the expected one and has no
    // list to read.
    if (!items)
        return;
    QCOMPARE(courseTitles(*items), titles);
}

// The result is the message as JSON text, not the bare string: Removed comes back with quotes
// around it. Code that shows it must expect them.
void TestRemoteServices::remoteCartRemoveQuotesTheMessage_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("result");

    QTest::newRow("seven letters") << QByteArray(R"({"success":true,"message":"Removed"})")
                                   << u"\"Removed\""_s;
    // The message say "hi" has 8 characters; the result has 12, with two outer quotes and a
    // backslash before each inner one.
    QTest::newRow("quotes inside") << QByteArray(R"({"message":"say \"hi\""})") << u"\"say \\\"hi\\\"\""_s;
    // Neither a missing message nor a number is a failure: they become the texts null and 5,
    // without quotes.
    QTest::newRow("no message") << QByteArray(R"({"success":true})") << u"null"_s;
    QTest::newRow("message a number") << QByteArray(R"({"message":5})") << u"5"_s;
}

void TestRemoteServices::remoteCartRemoveQuotesTheMessage()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, result);

    m_fake.overrideRoute(
        {.method = "GET", .path = u"/api/remove-to-cart/1"_s, .status = 200, .body = answer});
    const Result<QString> removed = awaitTask(RemoteServices::remoteCartRemove(1));
    QVERIFY(removed);
    QCOMPARE(*removed, result);
}

// The same meeting id and password must give both an app link and a web link. In the app link the
// id is a query value, in the web link it is a part of the path.
void TestRemoteServices::zoomLinks_data()
{
    QTest::addColumn<QString>("meetingId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("web");

    QTest::newRow("plain") << u"123"_s << u"Xy7z"_s << u"zoomus://zoom.test/join?confno=123&pwd=Xy7z"_s
                           << u"https://zoom.test/wc/123/join?pwd=Xy7z"_s;
    // A raw "&" would cut the password off after "a", and a raw "#" would start the fragment. The
    // space becomes %20, not "+".
    QTest::newRow("password with & and #")
        << u"123"_s << u"a&b#c d"_s << u"zoomus://zoom.test/join?confno=123&pwd=a%26b%23c%20d"_s
        << u"https://zoom.test/wc/123/join?pwd=a%26b%23c%20d"_s;
    // Each "/" becomes %2F and the "?" becomes %3F, so the id stays a single path segment. An
    // empty password still leaves "pwd=" in both links.
    QTest::newRow("id that would change the path")
        << u"1/../x?"_s << u""_s << u"zoomus://zoom.test/join?confno=1%2F..%2Fx%3F&pwd="_s
        << u"https://zoom.test/wc/1%2F..%2Fx%3F/join?pwd="_s;
}

void TestRemoteServices::zoomLinks()
{
    QFETCH(QString, meetingId);
    QFETCH(QString, password);
    QFETCH(QString, app);
    QFETCH(QString, web);

    QCOMPARE(RemoteServices::getJoinMeetingUrlApp(meetingId, password), app);
    QCOMPARE(RemoteServices::getJoinMeetingUrlWeb(meetingId, password), web);
    // The password reads back unchanged.
    QCOMPARE(QUrlQuery(QUrl(app)).queryItemValue(u"pwd"_s, QUrl::FullyDecoded), password);
    QCOMPARE(QUrlQuery(QUrl(web)).queryItemValue(u"pwd"_s, QUrl::FullyDecoded), password);
    // The path is /wc/, the id, then /join, which makes 3 slashes. Reading it fully encoded keeps
    // the id's own slashes as %2F; decoded, the id 1/../x? would bring the count to 5.
    QCOMPARE(QUrl(web).path(QUrl::FullyEncoded).count(u'/'), 3);
}

// Every list and details answer of the fake's seeded data decodes with the models, so that the
// fake and the models stay in agreement.
void TestRemoteServices::seededDataDecodes()
{
    // Collects what goes wrong, so that one run names all the answers that do not decode instead
    // of stopping at the first.
    QStringList failures;
    // Takes a Result of any type, since it looks only at success and message.
    const auto check = [&failures](const QString &what, const auto &result) {
        if (!result.isOk())
            failures.append(what + u": "_s + result.message());
    };
    const auto ids = [](const QList<Course> &list) {
        QList<int> out;
        for (const Course &item : list)
            out.append(item.id);
        return out;
    };

    const auto courses = awaitTask(RemoteServices::fetchallCourse());
    const auto classes = awaitTask(RemoteServices::fetchAllClass());
    const auto quizzes = awaitTask(RemoteServices::fetchAllQuizzes());
    // Checked at once rather than collected, because the loops below dereference these lists to
    // get the ids.
    QVERIFY(courses && classes && quizzes);
    check(u"popular classes"_s, awaitTask(RemoteServices::fetchPopularClasses()));
    check(u"popular courses"_s, awaitTask(RemoteServices::fetchpopularCat()));
    check(u"top categories"_s, awaitTask(RemoteServices::fetchTopCat()));
    check(u"payment methods"_s, awaitTask(RemoteServices::getPaymentList()));
    check(u"profile"_s, awaitTask(RemoteServices::getProfile()));
    check(u"my courses"_s, awaitTask(RemoteServices::fetchMyCourse()));
    check(u"my classes"_s, awaitTask(RemoteServices::fetchAllMyClass()));
    check(u"my quizzes"_s, awaitTask(RemoteServices::fetchAllMyQuizzes()));
    check(u"cart"_s, awaitTask(RemoteServices::getCartList()));
    check(u"quiz result"_s, awaitTask(RemoteServices::getQuizResult(21, 1)));
    check(u"result preview"_s, awaitTask(RemoteServices::questionResult(1)));

    // Counts the lesson quizzes that were followed up, for the last check of this test.
    int lessonQuizzes = 0;
    // Records a failed details answer, then follows the lessons of a good one to their quizzes.
    // Failed details and details without lessons end here, as there is nothing to follow.
    const auto checkDetails = [&](const QString &kind, const Result<CourseMain> &details) {
        check(kind, details);
        if (!details || !details->lessons)
            return;
        for (const Lesson &lesson : *details->lessons) {
            // The quiz id is optional raw JSON. Only an integer is followed; a missing, null or
            // text id skips the lesson.
            if (lesson.quizId && lesson.quizId->is_number_integer()) {
                ++lessonQuizzes;
                const qint64 quizId = lesson.quizId->get<qint64>();
                check(u"lesson quiz %1"_s.arg(quizId),
                      awaitTask(RemoteServices::getLessonQuizDetails(quizId)));
            }
        }
    };
    // The ids come from the lists fetched above, so courses, classes and quizzes added to the
    // seeded data are covered without a change here.
    for (int id : ids(*courses))
        checkDetails(u"course %1"_s.arg(id), awaitTask(RemoteServices::getCourseDetails(id)));
    for (int id : ids(*classes))
        checkDetails(u"class %1"_s.arg(id), awaitTask(RemoteServices::getClassDetails(id)));
    for (int id : ids(*quizzes))
        checkDetails(u"quiz %1"_s.arg(id), awaitTask(RemoteServices::getQuizDetails(id)));

    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    // Without this the test would also pass if no lesson had a quiz id, and no lesson quiz would
    // have been decoded at all.
    QVERIFY(lessonQuizzes > 0);
}

// Provides main() and the application object. The moc file is included below because a class with
// Q_OBJECT is declared in this .cpp rather than in a header.
QTEST_MAIN(TestRemoteServices)
#include "test_remote_services.moc"

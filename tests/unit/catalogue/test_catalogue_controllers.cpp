// The catalogue's controllers and the course controller against the fake backend.

#include "features/catalogue/controllers/class_controller.h"
#include "features/catalogue/controllers/course_by_category_id_new_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "features/learning/controllers/my_course_controller.h"
#include "features/learning/controllers/my_course_details_tab_controller.h"
#include "core/obtain_controller.h"
#include "unit/controllers/controller_fixture.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Failure = fake::RouteOverride::Failure;

// QTest keeps table cells by meta type, so an override can be a column of the data tables below
// and be read back with QFETCH.
Q_DECLARE_METATYPE(fake::RouteOverride)

namespace {

// Expected notices and titles pass through the app's own lookup, so the comparisons hold in
// whichever language is active.
QString translated(const QString &english)
{
    return app_config::stctrl()->translated(english);
}

// An answer the fake gives in place of its own on method and path.
fake::RouteOverride answering(QByteArray method, QString path, int status, QByteArray body)
{
    // Delay and failure keep their defaults here. Rows that need a dropped connection build the
    // override in place instead.
    return {.method = method, .path = path, .status = status, .body = body};
}

// Keeps the order and any duplicates of the items, so comparing the result also checks how a list
// is sorted and that nothing is listed twice.
template <class T> QList<int> idsOf(const QList<T> &items)
{
    QList<int> ids;
    for (const T &item : items)
        ids << item.id;
    return ids;
}

// Sees every request in the order the client sends it, which the server's log cannot promise for
// requests that run at the same time.
class SendOrder : public QNetworkProxyFactory {
public:
    QStringList paths;
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        // The access manager asks its proxy factory about a request as it starts it, on the
        // client's side, so appending here records the send order. NoProxy lets the request go
        // straight to the fake server.
        paths << query.url().path();
        return {QNetworkProxy::NoProxy};
    }
};

} // namespace

// Each test follows the same steps: sign in if needed, bring the controller up with started(),
// plant stale state, override a route, run one action, then check state, requests and notice. The
// order matters. The token must be there before the start loads, and overrides set after started()
// leave those loads with the seeded answers.
class TestCatalogueControllers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    // QTest calls this before each data row, not once per test function, so a row never inherits
    // the controllers of the row before it.
    void init()
    {
        m_fixture.reset();
        m_fixture.startControllers();
    }
    // Runs after a row even when a check in it failed, which is why the release is here and not at
    // the end of the tests.
    void cleanup() { m_fixture.release(); }

    void homeListsStartInOrderAndShareOneFlag();
    void courseDetails_data();
    void courseDetails();
    void addToCart_data();
    void addToCart();
    void freeEnrolment_data();
    void freeEnrolment();
    void review_data();
    void review();
    void filterCourse_data();
    void filterCourse();
    void categoryCourses_data();
    void categoryCourses();
    void classDetailsAndFreeEnrolment();
    void myCourses_data();
    void myCourses();
    void myCourseDetails_data();
    void myCourseDetails();
    void question_data();
    void question();
    void aGuestSendsNothing_data();
    void aGuestSendsNothing();
    void secondTapWhileInFlightIsIgnored_data();
    void secondTapWhileInFlightIsIgnored();
    void controllerGoneDuringTheRequest_data();
    void controllerGoneDuringTheRequest();

private:
    // A controller made as its first screen makes it, with its start loads finished.
    template <class T> T *started()
    {
        // The start loads must end before the log is cleared, or a late one would show up among
        // the requests of the action under test. A test that calls started() several times keeps
        // only what is sent after the last call.
        T *controller = obtainController<T>();
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // pointer; qFatal ends the run instead.
        if (!waitIdle())
            qFatal("requests did not end");
        m_fixture.backend().clearRequests();
        return controller;
    }

    // Call it before started(), so that the controller's first loads already run as the student. A
    // test that leaves it out runs as a guest.
    void signIn()
    {
        const QString token = m_fixture.issueStudentToken();
        QVERIFY(!token.isEmpty());
        // The token has to be stored before the profile is asked for, because that load is made as
        // the signed-in student. The copy in m_token is what later header checks compare with.
        KeyValueStore::defaultStore().write(u"token"_s, token);
        m_token = token.toLatin1();
        auto *dashboard = Locator::instance().find<DashboardController>();
        QCoro::waitFor(dashboard->getProfileData());
        // Id 2 is the seeded student. A profile that did not load has no id, reads as 0 and fails
        // here, before the test proper starts.
        QCOMPARE(dashboard->profileData.id.value_or(0), 2);
        m_fixture.backend().clearRequests();
    }

    // Cuts at the first request to the path. If the path was never requested, indexOf gives -1,
    // the cut starts at 0 and the whole log comes back, so a check that something is absent then
    // covers every request.
    QStringList pathsAfter(const QString &path) const
    {
        const QStringList paths = m_fixture.requestedPaths();
        return paths.mid(paths.indexOf(path) + 1);
    }

    // The action is taken by value because the coroutine may be suspended after the caller's
    // string is gone; its frame keeps this copy.
    QCoro::Task<> runAction(QString action);

    ControllerFixture m_fixture;
    QByteArray m_token;
};

// Checks two things at once: the five loads go out in a fixed order, and the loading flag falls
// with the first load to end, not the last.
void TestCatalogueControllers::homeListsStartInOrderAndShareOneFlag()
{
    // Every list but the categories answers late, so the load that ends first is known.
    for (const char *path : {"/api/get-popular-courses", "/api/get-popular-classes", "/api/get-all-courses",
                             "/api/get-all-quizzes"})
        m_fixture.backend().overrideRoute(
            {.method = "GET", .path = QString::fromLatin1(path), .delay = 500ms});
    // The access manager takes ownership of the factory, so the raw pointer is good only until
    // another factory is set. The guard below does that on leaving the function, after the last
    // read of order->paths, and also when a check returns early.
    auto *order = new SendOrder;
    http().manager().setProxyFactory(order);
    const auto restore = qScopeGuard([] { http().manager().setProxyFactory(nullptr); });

    // Registered only now, with the delays and the factory in place, so that the very first
    // request of the new controller is already delayed and recorded.
    Locator::instance().lazyPut<HomeController>([] { return std::make_unique<HomeController>(); });
    HomeController *home = Locator::instance().find<HomeController>();
    QVERIFY(home->isLoading());
    // Only the categories answer without the 500 ms delay. When the flag drops, the categories are
    // there and the lists checked next are still empty, which shows that the flag did not wait for
    // them.
    QTRY_VERIFY(!home->isLoading());
    QVERIFY(!home->topCatList.isEmpty());
    QVERIFY(home->popularCourseList.isEmpty());
    QVERIFY(home->allQuizList.isEmpty());

    QVERIFY(waitIdle());
    QVERIFY(!home->popularCourseList.isEmpty());
    QVERIFY(!home->popularClassList.isEmpty());
    QVERIFY(!home->allCourseList.isEmpty());
    QVERIFY(!home->allQuizList.isEmpty());
    const QStringList lists{u"/api/top-categories"_s, u"/api/get-popular-courses"_s,
                            u"/api/get-popular-classes"_s, u"/api/get-all-courses"_s,
                            u"/api/get-all-quizzes"_s};
    // Other requests may pass through the same manager, so the log is reduced to the five list
    // paths. Removing keeps the order, and a path sent twice would still make the comparison fail.
    QStringList sent = order->paths;
    sent.removeIf([&](const QString &path) { return !lists.contains(path); });
    QCOMPARE(sent, lists);
    QCOMPARE(home->allCourseTitle(), translated(u"All Courses"_s));
}

void TestCatalogueControllers::courseDetails_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("enrolledBefore");
    QTest::addColumn<fake::RouteOverride>("failure");
    QTest::addColumn<QString>("title"); // null: the empty record
    QTest::addColumn<bool>("inCart");
    QTest::addColumn<bool>("enrolled");
    // Whether a record came back at all, which is not the same as an empty one: status 404 returns
    // a record without a title, a lost connection returns nothing.
    QTest::addColumn<bool>("returned");

    const auto details = [](int id) { return u"/api/get-course-details/"_s + QString::number(id); };
    const fake::RouteOverride none;
    QTest::newRow("guest, course the student owns")
        << false << 2 << false << none << u"JavaScript Fundamentals"_s << false << false << true;
    QTest::newRow("student among other enrolments")
        << true << 1 << false << none << u"Modern Web Development with HTML & CSS"_s << false << true << true;
    // The flag starts as true and must end as false, since this answer has an enrolment list and
    // the student is not in it.
    QTest::newRow("student, course in the cart")
        << true << 3 << true << none << u"Python for Data Analysis"_s << true << false << true;
    // The replaced body holds only id and title. Without an enrolment list there is nothing to
    // decide by, so the true set before the load stays.
    QTest::newRow("no enrolment list keeps the flag")
        << true << 7 << true
        << fake::RouteOverride{.method = "GET",
                               .path = details(7),
                               .status = 200,
                               .body = R"({"success":true,"data":{"id":7,"title":"Bare"}})"}
        << u"Bare"_s << false << true << true;
    QTest::newRow("status 404: the empty record")
        << true << 999 << true << none << QString() << false << true << true;
    QTest::newRow("lost connection: the empty record, nothing returned")
        << true << 1 << false
        << fake::RouteOverride{.method = "GET", .path = details(1), .failure = Failure::DroppedConnection}
        << QString() << false << false << false;
    // Course 3 is in the cart, as an earlier row shows, but without the cart list the flag ends as
    // false while the details still load.
    QTest::newRow("a failed cart reload does not fail the details")
        << true << 3 << false
        << fake::RouteOverride{.method = "GET",
                               .path = u"/api/cart-list"_s,
                               .failure = Failure::DroppedConnection}
        << u"Python for Data Analysis"_s << false << false << true;
}

void TestCatalogueControllers::courseDetails()
{
    QFETCH(bool, signedIn);
    QFETCH(int, id);
    QFETCH(bool, enrolledBefore);
    QFETCH(fake::RouteOverride, failure);
    QFETCH(QString, title);
    QFETCH(bool, inCart);
    QFETCH(bool, enrolled);
    QFETCH(bool, returned);

    if (signedIn)
        signIn();
    HomeController *home = started<HomeController>();
    CourseMain previous;
    // The earlier title and the true cart flag are planted so that a load that changes nothing
    // cannot pass: no row expects this title, and a row that expects inCart false needs the flag
    // to be cleared.
    previous.title = u"Previously opened"_s;
    home->courseDetails.set(previous);
    home->isInCart.set(true);
    home->isEnrolled.set(enrolledBefore);
    // A default override has an empty path, which the tables use to mean that the seeded answer
    // stands.
    if (!failure.path.isEmpty())
        m_fixture.backend().overrideRoute(failure);

    home->courseId.set(id);
    const std::optional<CourseMain> result = QCoro::waitFor(home->getCourseDetails());
    QCOMPARE(result.has_value(), returned);
    QVERIFY(!home->isCourseLoading());
    // Presence is checked apart from the text, because a null QString compares equal to an empty
    // one. The next line alone would not tell a missing title from an empty title.
    QCOMPARE(home->courseDetails().title.has_value(), !title.isNull());
    QCOMPARE(home->courseDetails().title.value_or(QString()), title);
    QCOMPARE(home->isInCart(), inCart);
    QCOMPARE(home->isEnrolled(), enrolled);
    // The details are asked for without a token, whoever asks.
    const auto request = m_fixture.lastRequestTo(u"/api/get-course-details/"_s + QString::number(id));
    QVERIFY(request);
    QCOMPARE(request->header("Authorization"), "Bearer null");
}

void TestCatalogueControllers::addToCart_data()
{
    QTest::addColumn<int>("status"); // 0: the seeded answer
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("inCart");

    // The result is the server's message as JSON text, so the quotes belong to the expected value.
    QTest::newRow("added") << 0 << u"\"Course added to your cart.\""_s << true;
    QTest::newRow("status 500") << 500 << u"Somthing Wrong"_s << false;
}

void TestCatalogueControllers::addToCart()
{
    QFETCH(int, status);
    QFETCH(QString, result);
    QFETCH(bool, inCart);

    signIn();
    HomeController *home = started<HomeController>();
    home->courseId.set(6);
    // Loading the details first sets the cart flag from the server, so the true expected later can
    // only come from adding. The log is cleared afterwards because this load uses the same path
    // that is checked as a follow-up.
    QCoro::waitFor(home->getCourseDetails());
    QVERIFY(!home->isInCart());
    m_fixture.backend().clearRequests();
    if (status)
        m_fixture.backend().overrideRoute(
            {.method = "GET", .path = u"/api/add-to-cart/6"_s, .status = status});

    QCOMPARE(QCoro::waitFor(home->addToCart()), result);
    // The cart and details reloads may outlast addToCart() itself, so the log is read only when
    // nothing is running.
    QVERIFY(waitIdle());
    QCOMPARE(m_fixture.lastRequestTo(u"/api/add-to-cart/6"_s)->header("Authorization"), "Bearer " + m_token);
    QCOMPARE(home->isInCart(), inCart);
    const QStringList after = pathsAfter(u"/api/add-to-cart/6"_s);
    // A successful add is followed by both reloads, a failed one by neither.
    QCOMPARE(after.contains(u"/api/cart-list"_s), bool(!status));
    QCOMPARE(after.contains(u"/api/get-course-details/6"_s), bool(!status));
}

void TestCatalogueControllers::freeEnrolment_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("enrolled");
    QTest::addColumn<QList<int>>("myCourses");

    // The list is reloaded from the server and now ends with course 10. The planted id 99 is gone,
    // although a plain fetchMyCourse() keeps listed courses that the answer lacks, as the
    // myCourses test shows.
    QTest::newRow("free course") << 10 << true << QList<int>{1, 2, 8, 10};
    // After a refusal the planted id 99 is still listed, so the list was neither cleared nor
    // reloaded.
    QTest::newRow("paid course is refused") << 1 << false << QList<int>{99};
}

void TestCatalogueControllers::freeEnrolment()
{
    QFETCH(int, id);
    QFETCH(bool, enrolled);
    QFETCH(QList<int>, myCourses);

    signIn();
    HomeController *home = started<HomeController>();
    MyCourseController *learning = started<MyCourseController>();
    MyCourseModel stale;
    // An id that the server does not send, so its presence afterwards tells whether the list was
    // replaced.
    stale.id = 99;
    learning->myCourses.set({stale});

    // The enrolment and the reload of the other controller's list are both done when buyNow()
    // completes, so the list is compared without waiting for idle.
    QCOMPARE(QCoro::waitFor(home->buyNow(id)), enrolled);
    QCOMPARE(idsOf(learning->myCourses()), myCourses);
    QCOMPARE(m_fixture.lastRequestTo(u"/api/buy-now"_s)->body, "{\"id\":" + QByteArray::number(id) + '}');
    QCOMPARE(m_fixture.noticeShowing(), enrolled);
    if (enrolled) {
        QCOMPARE(m_fixture.noticeTitle(), translated(u"Success"_s));
        // The message keeps the quotes of its JSON text.
        QCOMPARE(m_fixture.noticeMessage(), u"\"successfully enrolled\""_s);
    } else {
        QVERIFY(!m_fixture.requestedPaths().contains(u"/api/my-courses"_s));
    }
}

void TestCatalogueControllers::review_data()
{
    QTest::addColumn<bool>("ofClass");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<double>("rating");
    QTest::addColumn<fake::RouteOverride>("answer");
    QTest::addColumn<bool>("accepted");
    // Only null means that no notice is expected; the test asks isNull(), not isEmpty().
    QTest::addColumn<QString>("error"); // the error notice's message; null: none shown

    const auto answer = [](int status, QByteArray body) {
        return answering("POST", u"/api/submit-review"_s, status, body);
    };
    const fake::RouteOverride seeded;
    QTest::newRow("course: accepted") << false << true << 5.0 << seeded << true << QString();
    // The status alone does not decide. A 200 whose body says success false is refused, and its
    // message is shown.
    QTest::newRow("course: 200 with success false")
        << false << true << 4.0 << answer(200, R"({"success":false,"message":"Already reviewed"})") << false
        << u"Already reviewed"_s;
    QTest::newRow("course: 500 is not accepted")
        << false << true << 4.0 << answer(500, R"({"message":"Server error"})") << false << u"Server error"_s;
    // A body that cannot be parsed has no message to show, so the review is refused without a
    // notice.
    QTest::newRow("course: 500 that is not JSON shows nothing")
        << false << true << 4.0 << answer(500, "<html>down</html>") << false << QString();
    QTest::newRow("course: a guest sends nothing") << false << false << 4.0 << seeded << false << QString();
    QTest::newRow("class: accepted") << true << true << 3.5 << seeded << true << QString();
    // This refusal comes from the fake's own rule on the rating, not from an override.
    QTest::newRow("class: refused with 422")
        << true << true << 0.0 << seeded << false << u"The rating must be between 1 and 5."_s;
}

void TestCatalogueControllers::review()
{
    QFETCH(bool, ofClass);
    QFETCH(bool, signedIn);
    QFETCH(double, rating);
    QFETCH(fake::RouteOverride, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, error);

    if (signedIn)
        signIn();
    // Class and course reviews go to the same address, and the class id also travels in the field
    // course_id. Only the details reloaded afterwards differ.
    const int id = ofClass ? 13 : 5;
    const QString detailsPath = ofClass ? u"/api/get-class-details/13"_s : u"/api/get-course-details/5"_s;
    if (!answer.path.isEmpty())
        m_fixture.backend().overrideRoute(answer);
    // The controller asks its screen to close the form; it never closes it itself.
    int closeRequests = 0;
    const auto countCloseRequest = [&closeRequests] { ++closeRequests; };

    // Points at the text of whichever controller the row uses, so that the checks after the
    // branches serve both.
    Rx<QString> *text = nullptr;
    if (ofClass) {
        ClassController *classes = started<ClassController>();
        classes->classId.set(id);
        QObject::connect(classes, &ClassController::reviewFormCloseRequested, classes, countCloseRequest);
        text = &classes->reviewTextController;
        text->set(u"Great class"_s);
        // A QCoro task runs at once up to its first wait, so the submitting flag can be checked
        // before the event loop turns. This needs a row that really sends, and both class rows are
        // signed in.
        QCoro::Task<> sending = classes->submitCourseReview(Json(id), text->value(), rating);
        QVERIFY(classes->isReviewSubmitting());
        // A task can only be moved, and waiting on it takes it over; sending is not used again
        // after this.
        QCoro::waitFor(std::move(sending));
        QVERIFY(!classes->isReviewSubmitting());
        // The reloaded details are in before the review completes.
        QCOMPARE(m_fixture.requestedPaths().contains(detailsPath), accepted);
    } else {
        HomeController *home = started<HomeController>();
        home->courseId.set(id);
        QObject::connect(home, &HomeController::reviewFormCloseRequested, home, countCloseRequest);
        text = &home->reviewTextController;
        text->set(u"Great course"_s);
        QCoro::waitFor(home->submitCourseReview(Json(id), text->value(), rating));
    }
    // The course branch does not claim that the details are in when the review completes, so its
    // reload is given time to end before the log is read.
    QVERIFY(waitIdle());

    const auto request = m_fixture.lastRequestTo(u"/api/submit-review"_s);
    // A guest's review never reaches the server, so there is no request to look into.
    QCOMPARE(request.has_value(), signedIn);
    if (request) {
        QList<std::pair<QString, QByteArray>> fields;
        for (const fake::FormField &field : request->fields)
            fields.append({field.name, field.value});
        // Ratings are sent with one decimal even when whole: 5.0 becomes "5.0", 0.0 becomes "0.0"
        // and 3.5 stays "3.5". Another fractional rating in the table would need its own case
        // here, as int() drops the fraction.
        const QByteArray ratingText = rating == 3.5 ? "3.5" : QByteArray::number(int(rating)) + ".0";
        // The fields are compared as an ordered list, so a changed order or an extra field fails
        // as well as a wrong value.
        QCOMPARE(fields, (QList<std::pair<QString, QByteArray>>{
                             {u"course_id"_s, QByteArray::number(id)},
                             {u"review"_s, ofClass ? "Great class" : "Great course"},
                             {u"rating"_s, ratingText}}));
        QCOMPARE(request->header("Authorization"), "Bearer " + m_token);
        // Only the start is compared, because the boundary after it is made anew for each form.
        QVERIFY(request->header("Content-Type").startsWith("multipart/form-data; boundary="));
    }
    QCOMPARE(closeRequests, accepted ? 1 : 0);
    // The text is cleared only on success, so a refused review is still there to be sent again.
    QCOMPARE(text->value().isEmpty(), accepted);
    QCOMPARE(m_fixture.requestedPaths().contains(detailsPath), accepted);
    QCOMPARE(m_fixture.noticeShowing(), accepted || !error.isNull());
    if (accepted) {
        QCOMPARE(m_fixture.noticeTitle(), translated(u"Success"_s));
        QCOMPARE(m_fixture.noticeMessage(), u"Review submitted successfully"_s);
    } else if (!error.isNull()) {
        QCOMPARE(m_fixture.noticeTitle(), translated(u"Error"_s));
        QCOMPARE(m_fixture.noticeMessage(), error);
    }
}

void TestCatalogueControllers::filterCourse_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("status"); // 0: the seeded answer
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<bool>("filtered");

    QTest::newRow("free courses of a category") << 1 << 0 << QList<int>{2, 31} << true;
    // No match still counts as a filtered list: it is emptied and the title reads 0 followed by
    // the translated "Course found".
    QTest::newRow("nothing matches") << 99 << 0 << QList<int>{} << true;
    // The failed filter empties the list all the same; only the title and the flag stay as they
    // were.
    QTest::newRow("status 500 keeps the title and flag") << 1 << 500 << QList<int>{} << false;
}

void TestCatalogueControllers::filterCourse()
{
    QFETCH(int, category);
    QFETCH(int, status);
    QFETCH(QList<int>, ids);
    QFETCH(bool, filtered);

    HomeController *home = started<HomeController>();
    // The list must be filled first, or the rows that expect an empty one would prove nothing.
    QVERIFY(!home->allCourseList.isEmpty());
    if (status)
        m_fixture.backend().overrideRoute(
            {.method = "GET", .path = u"/api/filter-course"_s, .status = status});

    QCoro::waitFor(home->filterCourse(category, u"free"_s));
    QVERIFY(!home->isLoading());
    QCOMPARE(idsOf(home->allCourseList()), ids);
    QCOMPARE(home->isFiltered(), filtered);
    // With the ids 2 and 31 the title is "2 Course found", the count being that of the courses
    // received.
    QCOMPARE(home->allCourseTitle(), filtered
                                         ? QString::number(ids.size()) + u' ' + translated(u"Course found"_s)
                                         : translated(u"All Courses"_s));
    // The call names only the category and the price; level and language are sent as 0. The text
    // comparison also fixes the order of the parameters.
    QCOMPARE(m_fixture.lastRequestTo(u"/api/filter-course"_s)->query,
             u"category=%1&level=0&language=0&price=free"_s.arg(category));
}

void TestCatalogueControllers::categoryCourses_data()
{
    QTest::addColumn<fake::RouteOverride>("answer");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<bool>("notice");

    const auto answer = [](int status, QByteArray body) {
        return answering("GET", u"/api/get-all-courses"_s, status, body);
    };
    QTest::newRow("courses of the category")
        << fake::RouteOverride() << QList<int>{5, 6, 40, 41, 42, 43} << false;
    QTest::newRow("no courses") << answer(200, R"({"success":true,"data":[]})") << QList<int>{} << false;
    // Three failures, two outcomes. A readable refusal keeps the list without a word, while a bad
    // status or an unreadable body keeps it and shows the notice.
    QTest::newRow("success false keeps the list quietly")
        << answer(200, R"({"success":false,"message":"No"})") << QList<int>{77} << false;
    QTest::newRow("status 404 keeps the list and tells") << answer(404, {}) << QList<int>{77} << true;
    QTest::newRow("not JSON keeps the list and tells") << answer(200, "<html>") << QList<int>{77} << true;
}

void TestCatalogueControllers::categoryCourses()
{
    QFETCH(fake::RouteOverride, answer);
    QFETCH(QList<int>, ids);
    QFETCH(bool, notice);

    auto *category = started<CourseByCategoryIdNewController>();
    // The flag is already true before anything is fetched, and the first fetch brings it down.
    QVERIFY(category->isLoading());
    Course earlier;
    // Course 77 is in none of the answers. It must vanish when a list arrives, even an empty one,
    // and remain after each failure.
    earlier.id = 77;
    category->courseList.set({earlier});
    if (!answer.path.isEmpty())
        m_fixture.backend().overrideRoute(answer);

    QCoro::waitFor(category->fetchCourses(3));
    QVERIFY(!category->isLoading());
    QCOMPARE(idsOf(category->courseList()), ids);
    const auto request = m_fixture.lastRequestTo(u"/api/get-all-courses"_s);
    QCOMPARE(request->query, u"category=3"_s);
    // The headers are missing altogether, unlike in the details requests, which send "Bearer
    // null".
    QVERIFY(!request->hasHeader("Authorization"));
    QVERIFY(!request->hasHeader("ApiKey"));
    QCOMPARE(m_fixture.noticeShowing(), notice);
    if (notice) {
        QCOMPARE(m_fixture.noticeTitle(), u"Error"_s);
        QCOMPARE(m_fixture.noticeMessage(), u"Failed to load courses"_s);
    }
}

void TestCatalogueControllers::classDetailsAndFreeEnrolment()
{
    signIn();
    ClassController *classes = started<ClassController>();
    QVERIFY(!classes->allClassList.isEmpty());
    // The student starts with class 11 only, which is what makes the list after the enrolment
    // readable.
    QCOMPARE(idsOf(classes->myClassList()), QList<int>{11});

    classes->classId.set(11);
    QCOMPARE(QCoro::waitFor(classes->getClassDetails())->title.value_or(QString()),
             u"Live: Building a Portfolio Site"_s);
    QVERIFY(classes->isEnrolled());
    QVERIFY(!classes->isInCart());
    // Class 13 is the opposite of class 11: in the cart and not enrolled. Loading it second shows
    // that both flags are set anew for each class and not carried over.
    classes->classId.set(13);
    QCoro::waitFor(classes->getClassDetails());
    QVERIFY(!classes->isEnrolled());
    QVERIFY(classes->isInCart());
    QVERIFY(!classes->isClassLoading());

    // Set by hand so that the enrolment has a filter to clear: afterwards the controller shows the
    // student's own classes, under their title and unfiltered.
    classes->isFiltered.set(true);
    QVERIFY(QCoro::waitFor(classes->buyNow(14)));
    QCOMPARE(idsOf(classes->myClassList()), (QList<int>{11, 14}));
    QCOMPARE(classes->classTitle(), translated(u"My Class"_s));
    QVERIFY(!classes->isFiltered());
    // A class enrolment shows no notice of its own.
    QVERIFY(!m_fixture.noticeShowing());
}

void TestCatalogueControllers::myCourses_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<fake::RouteOverride>("answer");
    QTest::addColumn<QList<int>>("ids");

    const auto answer = [](int status, QByteArray body) {
        return answering("GET", u"/api/my-courses"_s, status, body);
    };
    // The list holds 3 and 5. The answer's 5 is known and skipped, the first 7 is added and the
    // second 7 is skipped, which gives 3, 5, 7. Course 3 stays although the answer lacks it.
    QTest::newRow("appends new courses once, keeps listed ones")
        << true
        << answer(200,
                  R"({"success":true,"data":[{"id":5,"title":"New"},{"id":7},{"id":7,"title":"Again"}]})")
        << QList<int>{3, 5, 7};
    QTest::newRow("an empty answer empties the list")
        << true << answer(200, R"({"success":true,"data":[]})") << QList<int>{};
    QTest::newRow("data null empties the list")
        << true << answer(200, R"({"success":true,"data":null})") << QList<int>{};
    // An answer with an error status empties the list, whereas no answer at all, as in the next
    // row, leaves it alone.
    QTest::newRow("status 500 empties the list") << true << answer(500, {}) << QList<int>{};
    QTest::newRow("a lost connection keeps the list")
        << true
        << fake::RouteOverride{.method = "GET",
                               .path = u"/api/my-courses"_s,
                               .failure = Failure::DroppedConnection}
        << QList<int>{3, 5};
    QTest::newRow("without a token nothing is asked") << false << fake::RouteOverride() << QList<int>{3, 5};
}

void TestCatalogueControllers::myCourses()
{
    QFETCH(bool, signedIn);
    QFETCH(fake::RouteOverride, answer);
    QFETCH(QList<int>, ids);

    if (signedIn)
        signIn();
    MyCourseController *learning = started<MyCourseController>();
    // The start load has already filled the student's list, while a guest's is empty. Either way
    // it is replaced below by a known one.
    QCOMPARE(learning->myCourses.isEmpty(), !signedIn);
    MyCourseModel three, five;
    three.id = 3;
    five.id = 5;
    five.title = u"Listed"_s;
    learning->myCourses.set({three, five});
    if (!answer.path.isEmpty())
        m_fixture.backend().overrideRoute(answer);

    QCoro::waitFor(learning->fetchMyCourse());
    QVERIFY(!learning->isLoading());
    QCOMPARE(idsOf(learning->myCourses()), ids);
    // Course 5 sits at index 1 in both expected lists that contain it. Its title must still be the
    // planted one, not the "New" of the answer.
    if (ids.contains(5))
        QCOMPARE(learning->myCourses.at(1).title, u"Listed"_s);
    QCOMPARE(m_fixture.requestedPaths().contains(u"/api/my-courses"_s), signedIn);
}

void TestCatalogueControllers::myCourseDetails_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("title"); // null: the empty record
    QTest::addColumn<bool>("returned");

    QTest::newRow("loaded") << 2 << false << u"JavaScript Fundamentals"_s << true;
    QTest::newRow("status 404: the empty record") << 999 << false << QString() << true;
    QTest::newRow("lost connection: the empty record, nothing returned") << 2 << true << QString() << false;
}

void TestCatalogueControllers::myCourseDetails()
{
    QFETCH(int, id);
    QFETCH(bool, drop);
    QFETCH(QString, title);
    QFETCH(bool, returned);

    signIn();
    MyCourseController *learning = started<MyCourseController>();
    CourseMain previous;
    previous.title = u"Previously opened"_s;
    learning->courseDetails.set(previous);
    // Planted as true because this load must clear the flag on the home controller in every row,
    // even for status 404, where the home controller's own load keeps it.
    learning->homeController->isEnrolled.set(true);
    const QString path = u"/api/get-course-details/"_s + QString::number(id);
    if (drop)
        m_fixture.backend().overrideRoute(
            {.method = "GET", .path = path, .failure = Failure::DroppedConnection});

    learning->courseId.set(id);
    QCOMPARE(QCoro::waitFor(learning->getCourseDetails()).has_value(), returned);
    QVERIFY(!learning->isDetailsLoading());
    QCOMPARE(learning->courseDetails().title.has_value(), !title.isNull());
    QCOMPARE(learning->courseDetails().title.value_or(QString()), title);
    QVERIFY(!learning->homeController->isEnrolled());
    QCOMPARE(m_fixture.lastRequestTo(path)->header("Authorization"), "Bearer null");
}

void TestCatalogueControllers::question_data()
{
    QTest::addColumn<fake::RouteOverride>("answer");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QString>("error"); // the error notice's message; null: none shown

    const auto answer = [](int status, QByteArray body) {
        return answering("POST", u"/api/comment"_s, status, body);
    };
    QTest::newRow("posted") << fake::RouteOverride() << true << QString();
    QTest::newRow("success false") << answer(200, R"({"success":false,"message":"Not allowed"})") << false
                                   << u"Not allowed"_s;
    QTest::newRow("500 is not posted")
        << answer(500, R"({"message":"Server error"})") << false << u"Server error"_s;
    // Status 200 is not enough: without a readable body the question counts as not posted, and
    // there is no message to show.
    QTest::newRow("not JSON shows nothing") << answer(200, "<html>") << false << QString();
}

void TestCatalogueControllers::question()
{
    QFETCH(fake::RouteOverride, answer);
    QFETCH(bool, posted);
    QFETCH(QString, error);

    signIn();
    MyCourseController *learning = started<MyCourseController>();
    // A reference to the live tab index, so the later check sees the change that submitting makes.
    Rx<int> &tab = *learning->detailsTabController->tabController;
    QCOMPARE(learning->detailsTabController->tabs(),
             (QStringList{translated(u"Curriculum"_s), translated(u"Files"_s), translated(u"Q/A"_s)}));
    QCOMPARE(tab(), 0);
    learning->courseId.set(1);
    learning->commentController.set(u"Why?"_s);
    if (!answer.path.isEmpty())
        m_fixture.backend().overrideRoute(answer);

    QCoro::waitFor(learning->submitComment(Json(1), learning->commentController()));
    QVERIFY(!learning->isCommentLoading());
    QVERIFY(waitIdle());
    const auto request = m_fixture.lastRequestTo(u"/api/comment"_s);
    // The size is checked before the fields are indexed; a failed QCOMPARE leaves the test, so the
    // lines after it cannot read past the end.
    QCOMPARE(request->fields.size(), 2);
    QCOMPARE(request->fields[0].name, u"course_id"_s);
    QCOMPARE(request->fields[0].value, "1");
    QCOMPARE(request->fields[1].name, u"comment"_s);
    QCOMPARE(request->fields[1].value, "Why?");
    QCOMPARE(request->header("Authorization"), "Bearer " + m_token);

    QCOMPARE(learning->commentController().isEmpty(), posted);
    // Tab 2 is "Q/A", the last of the three titles checked above. A question that was not posted
    // leaves the first tab open.
    QCOMPARE(tab(), posted ? 2 : 0);
    QCOMPARE(pathsAfter(u"/api/comment"_s).contains(u"/api/get-course-details/1"_s), posted);
    QCOMPARE(m_fixture.noticeShowing(), posted || !error.isNull());
    if (posted)
        QCOMPARE(m_fixture.noticeMessage(), u"Comment submitted successfully"_s);
    else if (!error.isNull())
        QCOMPARE(m_fixture.noticeMessage(), error);
}

// Gives each action fixed arguments, so that the tables can name it by text. Adding to the cart
// takes its course from courseId, which the caller must set first; the others carry their ids
// here. A name that matches nothing completes at once without sending, so a misspelt row would
// pass the guest test.
QCoro::Task<> TestCatalogueControllers::runAction(QString action)
{
    if (action == u"add to cart")
        co_await obtainController<HomeController>()->addToCart();
    else if (action == u"free enrolment")
        co_await obtainController<HomeController>()->buyNow(10);
    else if (action == u"course review")
        co_await obtainController<HomeController>()->submitCourseReview(Json(5), u"Good"_s, 4);
    else if (action == u"class review")
        co_await obtainController<ClassController>()->submitCourseReview(Json(13), u"Good"_s, 4);
    else if (action == u"question")
        co_await obtainController<MyCourseController>()->submitComment(Json(1), u"Why?"_s);
    else if (action == u"my classes")
        co_await obtainController<ClassController>()->fetchAllMyClass();
}

void TestCatalogueControllers::aGuestSendsNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("class review") << u"class review"_s;
    QTest::newRow("question") << u"question"_s;
    QTest::newRow("my classes") << u"my classes"_s;
}

void TestCatalogueControllers::aGuestSendsNothing()
{
    QFETCH(QString, action);
    // Both controllers are made before the action, so the requests of their start are cleared and
    // the empty log expected below speaks for the action alone.
    ClassController *classes = started<ClassController>();
    MyCourseController *learning = started<MyCourseController>();

    QCoro::waitFor(runAction(action));
    // An action that gives up early must not leave its busy flag up.
    QVERIFY(!classes->isReviewSubmitting());
    QVERIFY(!classes->isLoading());
    QVERIFY(!learning->isCommentLoading());
    QVERIFY(waitIdle());
    QCOMPARE(m_fixture.requestedPaths(), QStringList());
    QVERIFY(!m_fixture.noticeShowing());
}

void TestCatalogueControllers::secondTapWhileInFlightIsIgnored_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");

    QTest::newRow("add to cart") << u"add to cart"_s << u"/api/add-to-cart/6"_s;
    QTest::newRow("free enrolment") << u"free enrolment"_s << u"/api/buy-now"_s;
    QTest::newRow("course review") << u"course review"_s << u"/api/submit-review"_s;
    QTest::newRow("class review") << u"class review"_s << u"/api/submit-review"_s;
    QTest::newRow("question") << u"question"_s << u"/api/comment"_s;
}

void TestCatalogueControllers::secondTapWhileInFlightIsIgnored()
{
    QFETCH(QString, action);
    QFETCH(QString, path);

    signIn();
    // Course 6 is what the path in the "add to cart" row ends with. The other controllers are
    // started too, because runAction() would otherwise create them and mix their first loads into
    // the log.
    started<HomeController>()->courseId.set(6);
    started<ClassController>();
    started<MyCourseController>();
    // The delay keeps the first request open while the second call is made.
    m_fixture.backend().overrideRoute({.path = path, .delay = 300ms});

    // Both calls are made without returning to the event loop, so the first cannot have finished.
    // It is left waiting for its answer, while the second has given up at once and is ready.
    QCoro::Task<> first = runAction(action);
    QCoro::Task<> second = runAction(action);
    QVERIFY(!first.isReady());
    QVERIFY(second.isReady());
    QCoro::waitFor(std::move(first));
    QVERIFY(waitIdle());
    QCOMPARE(m_fixture.requestedPaths().count(path), 1);
}

// The controller is released while its request runs: the answer touches nothing of it, and
// nothing follows the answer.
void TestCatalogueControllers::controllerGoneDuringTheRequest_data()
{
    QTest::addColumn<bool>("enrolment");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("followUp");

    // Both actions succeed when the controller stays, and the follow-up named here is then sent,
    // as the tests above show. Its absence is therefore due to the removal.
    QTest::newRow("add to cart") << false << u"/api/add-to-cart/6"_s << u"/api/cart-list"_s;
    QTest::newRow("free enrolment") << true << u"/api/buy-now"_s << u"/api/my-courses"_s;
}

void TestCatalogueControllers::controllerGoneDuringTheRequest()
{
    QFETCH(bool, enrolment);
    QFETCH(QString, path);
    QFETCH(QString, followUp);

    signIn();
    HomeController *home = started<HomeController>();
    home->courseId.set(6);
    m_fixture.backend().overrideRoute({.path = path, .delay = 300ms});
    // 50 ms lies between sending the request and its answer after 300 ms, so the controller goes
    // while the action is suspended. From then on home points to a destroyed object and must not
    // be used.
    QTimer::singleShot(50ms, [] { Locator::instance().remove<HomeController>(); });

    if (enrolment)
        QCOMPARE(QCoro::waitFor(home->buyNow(10)), false);
    else
        QCOMPARE(QCoro::waitFor(home->addToCart()), QString());
    // The resumed action must not look the controller up in a way that creates it again.
    QVERIFY(!Locator::instance().isRegistered<HomeController>());
    QVERIFY(waitIdle());
    // Proves that the request did go out; without it the missing follow-up would mean nothing.
    QVERIFY(m_fixture.lastRequestTo(path));
    QVERIFY(!pathsAfter(path).contains(followUp));
}

// Supplies main() with an application object, whose event loop the waits rely on. The .moc include
// has to follow the class because Q_OBJECT is used in a source file and not in a header.
QTEST_MAIN(TestCatalogueControllers)
#include "test_catalogue_controllers.moc"

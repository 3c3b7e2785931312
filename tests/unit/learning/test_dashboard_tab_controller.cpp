// The Dashboard tab's controller against the fake backend: the tabs, the loads a tap starts and
// the search of each tab.

#include "features/catalogue/controllers/class_controller.h"
#include "features/learning/controllers/course_class_quiz_tab_controller.h"
#include "features/learning/controllers/my_course_controller.h"
#include "core/i18n/translations.h"
#include "core/obtain_controller.h"
#include "unit/controllers/controller_fixture.h"

#include <QNetworkReply>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the items, so a comparison with an expected list checks which items there
// are, their order and that none appears twice.
template <class T> QList<int> idsOf(const QList<T> &items)
{
    QList<int> ids;
    for (const T &item : items)
        ids << item.id;
    return ids;
}

// The student's lists as the search table needs them: course 3's instructor and class 3's title
// only match "web" through the instructor.
const QByteArray myCourses = R"({"success":true,"data":[
    {"id":1,"title":"Web Design","assigned_instructor":"Ann Lee"},
    {"id":2,"title":"WEBINAR basics","assigned_instructor":"Bo Chen"},
    {"id":3,"title":"Cooking","assigned_instructor":"Webster Hall"}]})";
const QByteArray myClasses = R"({"success":true,"data":[
    {"id":11,"title":"Live web lab","assigned_instructor":"Ann Lee"},
    {"id":12,"title":"Drawing","assigned_instructor":"Bo Chen"},
    {"id":13,"title":"Cooking live","assigned_instructor":"Webster Hall"}]})";

// Quiz 22 matches "web" through its instructor alone, as class 13 does, while quiz 23 does not
// match it at all.
const QByteArray myQuizzes = R"({"success":true,"data":[
    {"id":21,"title":"Web basics quiz","assigned_instructor":"Ann Lee"},
    {"id":22,"title":"Python quiz","assigned_instructor":"Webster Hall"},
    {"id":23,"title":"Maths","assigned_instructor":"Bo Chen"}]})";

} // namespace

// Each test gets new controllers, a stored student token and the three lists above. Most tests
// then call started(), tap with animateTo(), type with type(), and compare the controller's state
// or the paths the backend was asked for.
class TestDashboardTabController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init()
    {
        // Waits first, so that work still running from the test before does not meet the reset
        // below.
        QVERIFY(waitIdle());
        m_fixture.reset();
        m_fixture.startControllers();
        m_fixture.storeStudentToken();
        // The three answers are set before a test obtains the tab controller, because obtaining it
        // starts the first loads.
        m_fixture.backend().overrideRoute({.method = "GET", .path = u"/api/my-courses"_s, .status = 200,
                                           .body = myCourses});
        m_fixture.backend().overrideRoute({.method = "GET", .path = u"/api/my-classes"_s, .status = 200,
                                           .body = myClasses});
        m_fixture.backend().overrideRoute({.method = "GET", .path = u"/api/my-quizzes"_s, .status = 200,
                                           .body = myQuizzes});
    }
    void cleanup()
    {
        QVERIFY(waitIdle());
        // Empties the locator so that the next test does not find this test's controllers and
        // their lists again.
        Locator::instance().clear();
    }

    void startsOnCoursesWithTheirLoads();
    void aTapChangesTheTabAndReloadsItsList_data();
    void aTapChangesTheTabAndReloadsItsList();
    void settingTheIndexInCodeDoesNothingElse();
    void search_data();
    void search();
    void eachTabKeepsItsOwnSearch();
    void resultsAreASnapshot();

private:
    // The controller once the first loads of its list controllers are over.
    CourseClassQuizTabController *started()
    {
        // The order matters: obtaining the controller starts the first loads, settle() lets them
        // end, and only then is the request log cleared. From here requestedPaths() holds just
        // what the test itself causes.
        auto *tab = obtainController<CourseClassQuizTabController>();
        m_fixture.settle();
        m_fixture.backend().clearRequests();
        return tab;
    }
    // The one handler serves all three tabs: the text goes to the tab selected at that moment, so
    // a test has to tap the tab before it types. The task is returned for the caller to wait on.
    QCoro::Task<> type(CourseClassQuizTabController *tab, const QString &text)
    {
        return tab->onCourseSearchTextChanged(text);
    }

    ControllerFixture m_fixture;
};

void TestDashboardTabController::startsOnCoursesWithTheirLoads()
{
    // Obtained directly and not through started(), which would clear the very requests this test
    // looks for.
    CourseClassQuizTabController *tab = obtainController<CourseClassQuizTabController>();
    QVERIFY(tab->tabController);
    QCOMPARE(tab->tabController->value(), 0);
    // The title uses the lower-case key "courses" and the tab the key "Courses"; they are separate
    // entries in the translations.
    QCOMPARE(tab->title(), i18n::translated(u"courses"_s));
    QCOMPARE(tab->tabs(), (QStringList{i18n::translated(u"Courses"_s), i18n::translated(u"Classes"_s),
                                       i18n::translated(u"Quiz"_s)}));
    // The list controllers' first registrations start their own loads.
    QTRY_VERIFY(m_fixture.lastRequestTo(u"/api/my-courses"_s));
    QTRY_VERIFY(m_fixture.lastRequestTo(u"/api/my-classes"_s));
    QTRY_VERIFY(m_fixture.lastRequestTo(u"/api/my-quizzes"_s));
    // The request being logged does not mean that its answer has been read, so the list is polled
    // as well.
    QTRY_COMPARE(idsOf(tab->myCourseController->myCourses()), (QList<int>{1, 2, 3}));
}

void TestDashboardTabController::aTapChangesTheTabAndReloadsItsList_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("reload"); // empty: nothing is asked

    // The title column holds translation keys, which the test translates before comparing.
    QTest::newRow("classes") << 1 << u"classes"_s << u"/api/my-classes"_s;
    QTest::newRow("quizzes") << 2 << u"quiz"_s << u"/api/my-quizzes"_s;
    QTest::newRow("the selected tab again") << 0 << u"courses"_s << QString();
}

void TestDashboardTabController::aTapChangesTheTabAndReloadsItsList()
{
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(QString, reload);

    CourseClassQuizTabController *tab = started();
    // Waiting for the task to end means that a reload the tap starts is already in the log when
    // the paths are compared.
    QCoro::waitFor(tab->animateTo(index));
    QCOMPARE(tab->tabController->value(), index);
    QCOMPARE(tab->title(), i18n::translated(title));
    if (reload.isEmpty())
        QCOMPARE(m_fixture.requestedPaths(), QStringList());
    else
        QCOMPARE(m_fixture.requestedPaths(), QStringList{reload});

    // Back to the courses tab: its title and its list.
    if (index != 0) {
        // Without this the log would still hold the reload of the first tap, and the comparison
        // with a single path would fail.
        m_fixture.backend().clearRequests();
        QCoro::waitFor(tab->animateTo(0));
        QCOMPARE(tab->title(), i18n::translated(u"courses"_s));
        QCOMPARE(m_fixture.requestedPaths(), QStringList{u"/api/my-courses"_s});
    }
}

void TestDashboardTabController::settingTheIndexInCodeDoesNothingElse()
{
    CourseClassQuizTabController *tab = started();
    // Unlike animateTo(), set() only moves the index: it is now 1, yet the title stays that of the
    // courses and no list is loaded.
    tab->tabController->set(1);
    // That nothing happens cannot be polled for, so a fixed time is left in which an unwanted
    // request would show up.
    QTest::qWait(200);
    QCOMPARE(tab->title(), i18n::translated(u"courses"_s));
    QCOMPARE(m_fixture.requestedPaths(), QStringList());
}

void TestDashboardTabController::search_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("searching");
    QTest::addColumn<QList<int>>("ids");

    QTest::newRow("courses: title in any case") << 0 << u"web"_s << true << QList<int>{1, 2};
    // The text stands only in course 3's instructor, so there are no hits, but the search still
    // counts as running.
    QTest::newRow("courses: not by instructor") << 0 << u"webster"_s << true << QList<int>{};
    // With the space removed this would find courses 1 and 2; as typed, no title contains it.
    QTest::newRow("courses: no trimming") << 0 << u" web"_s << true << QList<int>{};
    QTest::newRow("courses: empty text ends the search") << 0 << QString() << false << QList<int>{};
    // Class 11 matches by its title and class 13 by the instructor Webster Hall.
    QTest::newRow("classes: title or instructor") << 1 << u"WEB"_s << true << QList<int>{11, 13};
    QTest::newRow("classes: instructor alone") << 1 << u"bo ch"_s << true << QList<int>{12};
    QTest::newRow("classes: no match") << 1 << u"zzz"_s << true << QList<int>{};
    QTest::newRow("quizzes: title or instructor") << 2 << u"Web"_s << true << QList<int>{21, 22};
    QTest::newRow("quizzes: empty text") << 2 << QString() << false << QList<int>{};
}

void TestDashboardTabController::search()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(bool, searching);
    QFETCH(QList<int>, ids);

    CourseClassQuizTabController *tab = started();
    // For index 0 this taps the selected tab and loads nothing. For the others it reloads the
    // list, and the exact ids expected below also show that the reload adds no duplicates.
    QCoro::waitFor(tab->animateTo(index));
    // A search before: the new text replaces its results.
    QCoro::waitFor(type(tab, u"o"_s));
    // "o" leaves course 3, classes 12 and 13, or quizzes 22 and 23. In the rows with empty text
    // these have to be gone, so results that were merely left in place would fail.
    QCoro::waitFor(type(tab, text));
    if (index == 0) {
        QCOMPARE(tab->isCourseSearching(), searching);
        QCOMPARE(idsOf(tab->searchedCourses()), ids);
    } else if (index == 1) {
        QCOMPARE(tab->isClassSearching(), searching);
        QCOMPARE(idsOf(tab->searchedClasses()), ids);
    } else {
        QCOMPARE(tab->isQuizSearching(), searching);
        QCOMPARE(idsOf(tab->searchedQuizzes()), ids);
    }
}

void TestDashboardTabController::eachTabKeepsItsOwnSearch()
{
    CourseClassQuizTabController *tab = started();
    QCoro::waitFor(type(tab, u"web"_s));
    QCoro::waitFor(tab->animateTo(1));
    QCoro::waitFor(type(tab, u"drawing"_s));
    QCOMPARE(idsOf(tab->searchedClasses()), QList<int>{12});
    // The courses keep their own results; the quiz tab never searched.
    QVERIFY(tab->isCourseSearching());
    QCOMPARE(idsOf(tab->searchedCourses()), (QList<int>{1, 2}));
    QVERIFY(!tab->isQuizSearching());

    // Text typed on the classes tab leaves a tab that never searched showing everything.
    QCoro::waitFor(tab->animateTo(2));
    // The tap does not run "drawing" against the quizzes: the search state belongs to each tab,
    // not to the text field.
    QVERIFY(!tab->isQuizSearching());
    QVERIFY(tab->searchedQuizzes().isEmpty());
}

void TestDashboardTabController::resultsAreASnapshot()
{
    CourseClassQuizTabController *tab = started();
    QCoro::waitFor(type(tab, u"web"_s));
    m_fixture.backend().overrideRoute(
        {.method = "GET", .path = u"/api/my-courses"_s, .status = 200,
         .body = R"({"success":true,"data":[{"id":4,"title":"Web APIs","assigned_instructor":"X"}]})"});
    // Emptied first, so that the list after the fetch can hold only what the new answer brings,
    // course 4.
    tab->myCourseController->myCourses.set({});
    QCoro::waitFor(tab->myCourseController->fetchMyCourse());
    QCOMPARE(idsOf(tab->myCourseController->myCourses()), QList<int>{4});
    // Courses 1 and 2 are no longer in the list but stay in the results, which a reload leaves
    // alone.
    QCOMPARE(idsOf(tab->searchedCourses()), (QList<int>{1, 2}));
    // The next change of the text searches the list as it is now.
    QCoro::waitFor(type(tab, u"we"_s));
    QCOMPARE(idsOf(tab->searchedCourses()), QList<int>{4});
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestDashboardTabController)
#include "test_dashboard_tab_controller.moc"

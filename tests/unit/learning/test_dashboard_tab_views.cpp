// The Dashboard tab's screens in the real shell against the fake backend: the header and tabs,
// the course and class grids with their states, searches, refreshes and openings.

#include "unit/learning/dashboard_fixture.h"

#include "core/i18n/translations.h"
#include "features/catalogue/controllers/class_controller.h"
#include "features/learning/controllers/my_course_controller.h"
#include "features/learning/views/dashboard_tab/my_class_view.h"
#include "features/learning/views/dashboard_tab/my_course_page.h"
#include "ui/kit/styled_label.h"
#include "config/themes.h"
#include "ui/kit/refresh_scroll_area.h"

#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using Shows = DashboardListPage::Shows;

// Lets the state be a column type in courseAreaStates_data() and be read back by QFETCH. The macro
// has to stand outside every namespace, so it comes before the anonymous one.
Q_DECLARE_METATYPE(DashboardListPage::Shows)

namespace {

QString translated(const QString &english)
{
    return i18n::translated(english);
}

// For plain answers only; tests that need a delay or a dropped connection fill in the override
// themselves.
fake::RouteOverride answering(QByteArray method, QString path, int status, QByteArray body)
{
    return {.method = method, .path = path, .status = status, .body = body};
}

// A missing label gives an empty text, so the comparison in the test fails with both values shown
// instead of crashing on a null pointer.
QString cardText(CardFrame *frame, const QString &name)
{
    auto *label = frame->findChild<StyledLabel *>(name);
    return label ? label->text() : QString();
}

// One notch of the wheel over widget, up (positive) or down.
void wheel(QWidget *widget, int notches)
{
    // Qt counts 120 units of angle for one notch of a common wheel, so -1 gives -120, which
    // scrolls down. sendEvent() delivers at once, so the effect can be checked as soon as this
    // returns.
    const QPoint at = widget->rect().center();
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

// One fixture serves the whole run and is reset only at the end, so init() has nothing to do. The
// tests of the screens begin with openDashboard() and work on the page it returns, through real
// clicks, keys and wheel events where possible; the clamping test builds its cards alone.
class TestDashboardTabViews : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fx.start(); }
    void init() {}
    void cleanupTestCase() { m_fx.reset(); }

    void headerHintFollowsTheTab();
    void courseCardsShowTheirCompletion();
    void completionIsDrawnClamped_data();
    void completionIsDrawnClamped();
    void courseAreaStates_data();
    void courseAreaStates();
    void tappingASearchHitOpensThatCourse();
    void theOverlayGoesAfterAFailedLoad();
    void refreshEmptiesThenRefills();
    void classesSearchAndOpen();
    void headerCollapsesWithTheList();
    void darkAndArabic();

private:
    // The pages stand in the order of the tabs: 0 courses, 1 classes, 2 quizzes. The cast gives
    // null if the page is of another class.
    MyCoursePage *coursePage(CourseAndClass *page) { return qobject_cast<MyCoursePage *>(page->page(0)); }
    MyClassView *classPage(CourseAndClass *page) { return qobject_cast<MyClassView *>(page->page(1)); }

    DashboardFixture m_fx;
};

void TestDashboardTabViews::headerHintFollowsTheTab()
{
    CourseAndClass *page = m_fx.openDashboard();
    QVERIFY(page);
    // The hint is put together from two translations with a space between, so the part that
    // changes with the tab is translated on its own.
    const QString searchIn = translated(u"Search in"_s) + u' ';
    QCOMPARE(page->searchField()->placeholderText(), searchIn + translated(u"courses"_s));
    QCOMPARE(page->tab(0)->text(), translated(u"Courses"_s));
    QVERIFY(page->tab(0)->isChecked());
    m_fx.screenshot(u"dashboard_courses_light"_s);

    m_fx.clickTab(page, 1);
    QCOMPARE(page->searchField()->placeholderText(), searchIn + translated(u"classes"_s));
    QCOMPARE(page->pages()->currentIndex(), 1);
    QVERIFY(page->tab(1)->isChecked() && !page->tab(0)->isChecked());
    // The count covers requests since openDashboard() returned, so the one found here is the
    // reload started by the tap.
    QTRY_COMPARE(m_fx.requestCount(u"/api/my-classes"_s), 1);
    m_fx.settle();
    m_fx.screenshot(u"dashboard_classes_light"_s);

    // The selected tab again: nothing reloads.
    m_fx.clickTab(page, 1);
    // Settling before the count gives an unwanted reload time to reach the backend; counted at
    // once, it could be missed.
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(u"/api/my-classes"_s), 1);
    QVERIFY(page->tab(1)->isChecked());

    // The keyboard reaches the tabs too.
    page->tab(2)->setFocus();
    QTest::keyClick(page->tab(2), Qt::Key_Return);
    QCOMPARE(page->searchField()->placeholderText(), searchIn + translated(u"quiz"_s));
    QCOMPARE(page->pages()->currentIndex(), 2);
}

void TestDashboardTabViews::courseCardsShowTheirCompletion()
{
    CourseAndClass *page = m_fx.openDashboard();
    MyCoursePage *courses = coursePage(page);
    // No polling is needed: openDashboard() returns with the courses already loaded and shown.
    QCOMPARE(courses->shows(), Shows::WholeList);
    QCOMPARE(courses->title()->text(), translated(u"My Courses"_s));
    const QList<CardFrame *> cards = DashboardFixture::cards(courses);
    QCOMPARE(cards.size(), 3);
    // The seeded student: 40 %, 100 % and a course without progress.
    QCOMPARE(cardText(cards.at(0), u"myCourseComplete"_s), u"40% "_s + translated(u"Complete"_s));
    QCOMPARE(cardText(cards.at(1), u"myCourseComplete"_s), u"100% "_s + translated(u"Complete"_s));
    QCOMPARE(cardText(cards.at(2), u"myCourseComplete"_s), u"0% "_s + translated(u"Complete"_s));
    // The bar takes a fraction from 0 to 1 while the text shows a percentage. A course without
    // progress still has a bar, drawn at 0.
    QCOMPARE(cards.at(1)->findChild<CompletionBar *>()->fraction(), 1.0);
    QCOMPARE(cards.at(2)->findChild<CompletionBar *>()->fraction(), 0.0);
}

void TestDashboardTabViews::completionIsDrawnClamped_data()
{
    QTest::addColumn<int>("percentage");
    QTest::addColumn<qreal>("fraction");
    QTest::addColumn<QString>("text");

    // Bar and text are clamped alike: 150 gives a full bar and "100%", -5 an empty bar and "0%",
    // while 35 passes through as 0.35 and "35%".
    QTest::newRow("above 100") << 150 << 1.0 << u"100%"_s;
    QTest::newRow("below 0") << -5 << 0.0 << u"0%"_s;
    QTest::newRow("inside") << 35 << 0.35 << u"35%"_s;
}

void TestDashboardTabViews::completionIsDrawnClamped()
{
    QFETCH(int, percentage);
    QFETCH(qreal, fraction);
    QFETCH(QString, text);

    // The model is filled by hand, so values outside 0 to 100 can be tried without a page or an
    // answer from the backend.
    MyCourseModel course;
    course.totalCompletePercentage = percentage;
    // Both forms of the card have to clamp, the one in the whole list and the one among search
    // results.
    for (auto form : {MyCourseCard::Form::List, MyCourseCard::Form::Search}) {
        MyCourseCard card(course, form);
        QCOMPARE(card.bar()->fraction(), fraction);
        QCOMPARE(card.completeLabel()->text(), text + u' ' + translated(u"Complete"_s));
    }
}

void TestDashboardTabViews::courseAreaStates_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Shows>("shows");
    QTest::addColumn<int>("count");

    // Left empty on purpose: the test takes an empty answer to mean that the backend's own courses
    // stay in place.
    const QByteArray seeded;
    QTest::newRow("all courses") << seeded << QString() << Shows::WholeList << 3;
    // The upper-case text shows that the search ignores case here too.
    QTest::newRow("a search with hits") << seeded << u"JAVA"_s << Shows::SearchResults << 1;
    QTest::newRow("a search without hits") << seeded << u"zzz"_s << Shows::NoResult << 0;
    // An empty list wins over a search without hits: with "web" typed the page shows Empty and not
    // NoResult.
    QTest::newRow("an empty list, searching or not")
        << QByteArray(R"({"success":true,"data":[]})") << u"web"_s << Shows::Empty << 0;
}

void TestDashboardTabViews::courseAreaStates()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, text);
    QFETCH(Shows, shows);
    QFETCH(int, count);

    CourseAndClass *page = m_fx.openDashboard();
    MyCoursePage *courses = coursePage(page);
    if (!answer.isEmpty()) {
        // The page has loaded its courses by now, so the new answer is seen only after a refresh.
        // The spinner has to be gone before the search, or its state would be compared with the
        // expected one.
        m_fx.backend().overrideRoute(answering("GET", u"/api/my-courses"_s, 200, answer));
        courses->refresh();
        QTRY_VERIFY(courses->shows() != Shows::Spinner);
    }
    m_fx.search(page, text);
    QCOMPARE(courses->shows(), shows);
    // Both states without cards show the same message, so shows() is what tells them apart; count
    // is not used for them.
    if (shows == Shows::Empty || shows == Shows::NoResult)
        QCOMPARE(courses->stateText(), translated(u"No Course found"_s));
    else
        QCOMPARE(DashboardFixture::cards(courses).size(), count);
    // The row's name becomes part of the file name, for instance
    // dashboard_courses_a_search_with_hits, so rows do not overwrite each other's pictures.
    m_fx.screenshot(u"dashboard_courses_"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));

    // Clearing the text shows the whole list again.
    m_fx.search(page, QString());
    // With no courses at all, clearing the text cannot bring back a list, so that row stays at
    // Empty.
    QCOMPARE(courses->shows(), shows == Shows::Empty ? Shows::Empty : Shows::WholeList);
}

void TestDashboardTabViews::tappingASearchHitOpensThatCourse()
{
    CourseAndClass *page = m_fx.openDashboard();
    MyCoursePage *courses = coursePage(page);
    // "Project" matches the third course alone: its card is the first of the results.
    m_fx.search(page, u"project"_s);
    const QList<CardFrame *> hits = DashboardFixture::cards(courses);
    QCOMPARE(hits.size(), 1);
    QTest::mouseClick(hits.at(0)->card(), Qt::LeftButton);
    // The navigator is busy as soon as the click returns, so waiting for it to become idle waits
    // for this opening and cannot pass too early.
    QVERIFY(m_fx.navigator()->isBusy());
    QTRY_VERIFY(!m_fx.navigator()->isBusy());
    // The hit is the first card shown but has id 8. Opening by position in the whole list would
    // ask for another course.
    QVERIFY(m_fx.lastRequestTo(u"/api/get-course-details/8"_s));
    QWidget *top = m_fx.navigator()->rootStack()->top();
    QCOMPARE(top->objectName(), u"myCourseDetailsView"_s);
    QCOMPARE(obtainController<MyCourseController>()->courseId(), 8);
    QCOMPARE(obtainController<MyCourseController>()->selectedLessonId(), 0);
}

void TestDashboardTabViews::theOverlayGoesAfterAFailedLoad()
{
    CourseAndClass *page = m_fx.openDashboard();
    MyCoursePage *courses = coursePage(page);
    // The delay keeps the load running long enough for the second tap below, and then the
    // connection drops, so the load ends in failure.
    m_fx.backend().overrideRoute({.method = "GET", .path = u"/api/get-course-details/1"_s,
                                  .delay = std::chrono::milliseconds(300),
                                  .failure = fake::RouteOverride::Failure::DroppedConnection});
    CardFrame *first = DashboardFixture::cards(courses).at(0);
    // Opens the card by keyboard, which has to start the same load as a click.
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    QVERIFY(courses->isOpening());
    // A second tap while the first runs is ignored.
    courses->openCourse(2);
    QTRY_VERIFY(!m_fx.navigator()->isBusy());
    QVERIFY(!courses->isOpening());
    // Together with the ended overlay this shows that the second tap was dropped, not queued to
    // run after the first.
    QCOMPARE(m_fx.requestCount(u"/api/get-course-details/2"_s), 0);
    // The details page opens even though its load failed; a failure must not leave the user under
    // the overlay.
    QCOMPARE(m_fx.navigator()->rootStack()->top()->objectName(), u"myCourseDetailsView"_s);
}

void TestDashboardTabViews::refreshEmptiesThenRefills()
{
    CourseAndClass *page = m_fx.openDashboard();
    MyCoursePage *courses = coursePage(page);
    MyCourseController *controller = obtainController<MyCourseController>();
    // Only the delay is set, so the backend still answers with its own three courses, but late
    // enough for the spinner and the second F5 to be tested.
    m_fx.backend().overrideRoute({.method = "GET", .path = u"/api/my-courses"_s,
                                  .delay = std::chrono::milliseconds(300)});
    QTest::keyClick(courses->scrollArea(), Qt::Key_F5);
    // The list is emptied before the answer arrives, within the handling of the key, so it is
    // checked without polling.
    QVERIFY(controller->myCourses.isEmpty());
    QCOMPARE(courses->shows(), Shows::Spinner);
    // A second refresh while the first runs starts nothing more.
    QTest::keyClick(courses->scrollArea(), Qt::Key_F5);
    QTRY_COMPARE(courses->shows(), Shows::WholeList);
    QCOMPARE(controller->myCourses.size(), 3);
    // Two presses of F5 but one request: the second came while the first was still waiting for its
    // answer.
    QCOMPARE(m_fx.requestCount(u"/api/my-courses"_s), 1);
}

void TestDashboardTabViews::classesSearchAndOpen()
{
    const QByteArray classes = R"({"success":true,"data":[
        {"id":11,"title":"Live web lab","assigned_instructor":"Ann Lee"},
        {"id":12,"title":"Drawing","assigned_instructor":"Webster Hall"}]})";
    CourseAndClass *page = m_fx.openDashboard();
    // Set after the page is open, so the classes loaded at the start are still the backend's own
    // and the tap is the first to receive these two.
    m_fx.backend().overrideRoute(answering("GET", u"/api/my-classes"_s, 200, classes));
    m_fx.clickTab(page, 1);
    MyClassView *view = classPage(page);
    QTRY_COMPARE(view->shows(), Shows::WholeList);
    // The reload only appended what was new; a refresh shows the backend's list as it is.
    view->refresh();
    // The spinner has to be checked straight after the refresh. It also makes the next wait
    // meaningful, since the page already showed WholeList before.
    QCOMPARE(view->shows(), Shows::Spinner);
    QTRY_COMPARE(view->shows(), Shows::WholeList);
    QCOMPARE(view->title()->text(), translated(u"My Class"_s));
    QCOMPARE(DashboardFixture::cards(view).size(), 2);

    // The instructor counts on the classes tab; the hit opens its own class.
    m_fx.search(page, u"webster"_s);
    QCOMPARE(view->shows(), Shows::SearchResults);
    const QList<CardFrame *> hits = DashboardFixture::cards(view);
    QCOMPARE(hits.size(), 1);
    m_fx.screenshot(u"dashboard_classes_search"_s);
    QTest::mouseClick(hits.at(0)->card(), Qt::LeftButton);
    // The class opens differently from a course: the id is set and the page is on top as soon as
    // the click returns, and the request for the details is only waited for afterwards.
    QCOMPARE(obtainController<ClassController>()->classId(), 12);
    QCOMPARE(m_fx.navigator()->rootStack()->top()->objectName(), u"myClassDetailsPage"_s);
    QTRY_VERIFY(m_fx.lastRequestTo(u"/api/get-class-details/12"_s));
    m_fx.settle();
    // Goes back to the dashboard so that its tabs can be clicked again; the load of the details
    // has settled before.
    m_fx.navigator()->pop();

    // The courses tab kept its whole list.
    m_fx.clickTab(page, 0);
    // The text "webster" was searched on the classes tab alone, so the courses show no search
    // results.
    QTRY_COMPARE(coursePage(page)->shows(), Shows::WholeList);
}

void TestDashboardTabViews::headerCollapsesWithTheList()
{
    CourseAndClass *page = m_fx.openDashboard();
    MyCoursePage *courses = coursePage(page);
    QWidget *viewport = courses->scrollArea()->viewport();
    QCOMPARE(page->headerExtent(), CourseAndClass::expandedHeight);
    // Scrolling down folds the header, which stops exactly at its collapsed height however many
    // notches are left.
    for (int i = 0; i < 4; ++i)
        wheel(viewport, -1);
    QCOMPARE(page->headerExtent(), CourseAndClass::collapsedHeight);
    m_fx.screenshot(u"dashboard_collapsed"_s);
    // Up at the list's top opens the header before a pull can refresh.
    m_fx.backend().clearRequests();
    for (int i = 0; i < 4; ++i)
        wheel(viewport, 1);
    QCOMPARE(page->headerExtent(), CourseAndClass::expandedHeight);
    // Gives a refresh started by mistake time to be logged before the count is expected to be 0.
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(u"/api/my-courses"_s), 0);

    // Then one deliberate pull refreshes, once.
    for (int i = 0; i < 3; ++i)
        wheel(viewport, 1);
    QCOMPARE(courses->shows(), Shows::Spinner);
    // More notches during the refresh must not start another one; the count of 1 at the end covers
    // all six.
    for (int i = 0; i < 3; ++i)
        wheel(viewport, 1);
    QTRY_COMPARE(courses->shows(), Shows::WholeList);
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(u"/api/my-courses"_s), 1);
}

void TestDashboardTabViews::darkAndArabic()
{
    CourseAndClass *page = m_fx.openDashboard();
    // The theme changes while the page is open, so the pictures show widgets that were built
    // before the change.
    Themes::apply(ThemeMode::Dark);
    m_fx.screenshot(u"dashboard_courses_dark"_s);
    m_fx.search(page, u"zzz"_s);
    m_fx.screenshot(u"dashboard_courses_no_result_dark"_s);

    // Opens the dashboard again with its own table of translations, so page has to be taken anew.
    // Upper-case keys are for the tabs and lower-case ones for the search hint.
    page = m_fx.openDashboard(R"({"Courses":"الدورات","Classes":"الفصول","Quiz":"الاختبارات",)"
                              R"("courses":"الدورات","classes":"الفصول","quiz":"الاختبار",)"
                              R"("Search in":"ابحث في","My Courses":"دوراتي","Complete":"مكتمل",)"
                              R"("My Class":"فصولي","No Class found":"لم يتم العثور على فصل"})");
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(page->searchField()->placeholderText(), u"ابحث في الدورات"_s);
    // The tab uses the key "Quiz" and not "quiz"; the two have different Arabic texts in the
    // table, so a mix-up would show.
    QCOMPARE(page->tab(2)->text(), u"الاختبارات"_s);
    // The logo keeps to the start side, which is the right under Arabic.
    QVERIFY(page->findChild<QLabel *>(u"dashboardLogo"_s)->x() > page->width() / 2);
    const QList<CardFrame *> cards = DashboardFixture::cards(coursePage(page));
    QCOMPARE(cardText(cards.at(0), u"myCourseComplete"_s), u"40% مكتمل"_s);
    m_fx.screenshot(u"dashboard_courses_arabic"_s);
    m_fx.clickTab(page, 1);
    QTRY_COMPARE(classPage(page)->shows(), Shows::WholeList);
    m_fx.screenshot(u"dashboard_classes_arabic"_s);
    m_fx.clickTab(page, 2);
    // The base class is enough here, since only shows() is needed.
    QTRY_COMPARE(qobject_cast<DashboardListPage *>(page->page(2))->shows(), Shows::WholeList);
    m_fx.search(page, u"python"_s);
    m_fx.screenshot(u"dashboard_quizzes_search_arabic"_s);
}

QTEST_MAIN(TestDashboardTabViews)
#include "test_dashboard_tab_views.moc"

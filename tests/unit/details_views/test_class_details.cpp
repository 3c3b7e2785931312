// The class details page with its schedule, instructor and reviews tabs, in the shell, against
// the fake backend.

#include "details_fixture.h"

#include "core/json/reader.h"
#include "features/catalogue/views/class_enrol_button.h"
#include "features/catalogue/views/details_navigation.h"
#include "features/catalogue/views/class_schedule_tab.h"
#include "features/catalogue/views/lesson_screens.h"
#include "support/fake_clock.h"

#include <QTextEdit>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

// Whether range, laid out on a line of either direction, shows everything before its " - "
// left of the dash and everything after it right of it.
bool startThenEnd(const QString &range)
{
    // The search finds the space before the dash, so adding 1 gives the dash itself. With no " - "
    // in the text it gives -1 + 1 = 0, which the check below turns into a failure.
    const qsizetype dash = range.indexOf(u" - "_s) + 1;
    if (dash <= 0)
        return false;
    // Both base directions are tried because a range that reads well in a left-to-right paragraph
    // can have its two times swapped in a right-to-left one.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QTextLayout layout(range, QFont(u"Nunito Sans"_s, 14));
        QTextOption option;
        option.setTextDirection(direction);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Only one line is created, so it must be wide enough to hold the whole range; a character
        // wrapped past it would have no position to compare.
        line.setLineWidth(2000);
        layout.endLayout();
        const qreal dashAt = line.cursorToX(int(dash));
        for (int i = 0; i < range.size(); ++i) {
            // Marks within a letter and the isolates' own marks are no places of their own.
            if (!layout.isValidCursorPosition(i) || range.at(i).category() == QChar::Other_Format ||
                range.at(i).isSpace() || i == dash)
                continue;
            // Compares the order in the string with the order on screen: a character before the
            // dash must be drawn to its left, one after it to its right. One character on the
            // wrong side is enough to fail the range.
            if ((i < dash) != (line.cursorToX(i) < dashAt))
                return false;
        }
    }
    return true;
}

// A fixed "now" for the schedule: 2024-03-07 12:00 local time.
const DateTime fixedNow =
    DateTime::fromMSecsSinceEpoch(QDateTime(QDate(2024, 3, 7), QTime(12, 0)).toMSecsSinceEpoch());

// Jitsi and BigBlueButton rows give their start as Unix seconds in a string. The offset is in
// minutes, so unixText(-10) lies 600 seconds before fixedNow.
QString unixText(qint64 minutesFromNow)
{
    return QString::number(fixedNow.toMSecsSinceEpoch() / 1000 + minutesFromNow * 60);
}

// Zoom rows give ISO 8601 text instead. It is written in UTC, so it names the same instant
// whatever the time zone of the machine that runs the test.
QString isoText(qint64 minutesFromNow)
{
    return fixedNow.addSecs(minutesFromNow * 60).toUtc().toIso8601String();
}

// A class record around classPart, with the dates that every record carries filled in.
CourseMain classWith(const QString &classPart)
{
    Decoded<Json> part = json::parse(classPart);
    if (!part)
        qFatal("fixture JSON does not parse");
    const std::string stamp = "2024-01-01T00:00:00Z";
    (*part)["start_date"] = stamp;
    (*part)["end_date"] = stamp;
    // Each meeting needs its own two dates as well. A list that the test left out is skipped, so
    // the record keeps only the provider lists that the row is about.
    for (const char *list : {"zoom_meetings", "jitsi_meetings", "bbb_meetings"}) {
        if (!part->contains(list))
            continue;
        for (Json &meeting : (*part)[list]) {
            meeting["created_at"] = stamp;
            meeting["updated_at"] = stamp;
        }
    }
    // The class part goes under "class" in an outer record, and the whole is then decoded by the
    // same fromJson that the course tests use.
    Json record = Json::object();
    record["id"] = 90;
    record["class"] = *part;
    const Decoded<CourseMain> course = CourseMain::fromJson(record);
    if (!course)
        qFatal("fixture class does not decode: %s", qPrintable(course.error().toString()));
    return *course;
}

// Gives null both when the schedule tab is missing and when its area holds no button, so a caller
// that expects no button cannot tell the two apart. A hidden button is still returned; visibility
// has to be checked separately.
QAbstractButton *enrolButton(ClassDetailsPage *page)
{
    auto *tab = page->findChild<FloatingButtonArea *>(u"scheduleTabContent"_s);
    return tab ? qobject_cast<QAbstractButton *>(tab->button()) : nullptr;
}

} // namespace

class TestClassDetails : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fx.startDetails(); }
    void cleanupTestCase() { m_fx.reset(); }

    void scheduleRows_data();
    void scheduleRows();
    void priceLabel_data();
    void priceLabel();
    void enrolButtonPerCase_data();
    void enrolButtonPerCase();
    void freeEnrolmentLeavesForTheClassesList();
    void viewOnCartAndGuestLeaveForTheCartTab_data();
    void viewOnCartAndGuestLeaveForTheCartTab();
    void pageShowsTheClass();
    void instructorAboutIsRenderedAndStaysInTheWindow();
    void screenshots();

private:
    // One fixture serves all the tests. Those that need a shell begin with openShellAs, which
    // resets the fixture first, so no pages or sign-in carry over from the test before.
    DetailsFixture m_fx;
};

void TestClassDetails::scheduleRows_data()
{
    QTest::addColumn<QString>("classPart");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QStringList>("durations");
    QTest::addColumn<int>("gap");

    // The offsets are minutes from fixedNow, while the duration is a text of its own that is not
    // worked out from them: a row has to keep the two in step.
    const auto zoom = [](qint64 from, qint64 to, const char *minutes) {
        return u"{\"start_time\": \"%1\", \"end_time\": \"%2\", \"meeting_duration\": \"%3\"}"_s.arg(
            isoText(from), isoText(to), QLatin1String(minutes));
    };
    // The first meeting ended 1440 minutes ago, the second began 10 minutes ago and has 50 left,
    // and the third starts in a day. Their durations of 60 and 45 minutes show as 01:00 and 00:45,
    // without the "Hr(s)" of the other providers.
    QTest::newRow("Zoom: ended, live, upcoming")
        << u"{\"host\": \"Zoom\", \"zoom_meetings\": [%1, %2, %3]}"_s.arg(
               zoom(-1500, -1440, "60"), zoom(-10, 50, "60"), zoom(1440, 1485, "45"))
        << QStringList{u"ended"_s, u"live"_s, u"upcoming"_s}
        << QStringList{u"01:00"_s, u"01:00"_s, u"00:45"_s} << 5;
    // A meeting without a duration ends the moment it starts: 5 minutes ahead it is upcoming, at
    // exactly now it has ended. The third began 10 minutes ago and lasts 150, so it is live for
    // 140 more and shows 02:30.
    QTest::newRow("Jitsi without duration is never live")
        << u"{\"host\": \"Jitsi\", \"jitsi_meetings\": [{\"datetime\": \"%1\"}, {\"datetime\": \"%2\"}, "
           "{\"datetime\": \"%3\", \"duration\": 150}]}"_s.arg(unixText(5), unixText(0), unixText(-10))
        << QStringList{u"upcoming"_s, u"ended"_s, u"live"_s}
        << QStringList{u"00:00 Hr(s)"_s, u"00:00 Hr(s)"_s, u"02:30 Hr(s)"_s} << 0;
    // These two rows pin the end of a meeting. After 89 of 90 minutes it is still live; after
    // exactly 90 it has ended, so the end itself no longer belongs to the meeting.
    QTest::newRow("BigBlueButton in minutes")
        << u"{\"host\": \"BBB\", \"bbb_meetings\": [{\"datetime\": \"%1\", \"duration\": 90}, "
           "{\"datetime\": \"%2\", \"duration\": 90}]}"_s.arg(unixText(-89), unixText(-90))
        << QStringList{u"live"_s, u"ended"_s} << QStringList{u"01:30 Hr(s)"_s, u"01:30 Hr(s)"_s} << 0;
    // The meeting is running at fixedNow, so only the spelling of the host can keep it from
    // showing. The provider name is matched with its case.
    QTest::newRow("provider in lower case shows nothing")
        << u"{\"host\": \"zoom\", \"zoom_meetings\": [%1]}"_s.arg(zoom(-10, 50, "60")) << QStringList()
        << QStringList() << 0;
}

void TestClassDetails::scheduleRows()
{
    QFETCH(QString, classPart);
    QFETCH(QStringList, durations);
    QFETCH(int, gap);
    m_fx.openShellAs(false);
    ClassController *classes = obtainController<ClassController>();
    m_fx.settle();
    // The record is put straight into the controller, without a request, so each row decides
    // exactly which meetings the tab sees.
    classes->classDetails.set(classWith(classPart));

    // The clock is passed in as a function, which ties the states to fixedNow and not to the day
    // the test runs. The scoped pointer deletes the tab even when a check returns early.
    QScopedPointer<QWidget> tab(
        scheduleWidget(classes, m_fx.dashboard(), 7.2, 12.8, [] { return fixedNow; }));
    tab->resize(1280, 500);
    tab->show();
    QStringList states;
    QStringList shownDurations;
    QList<int> tops;
    for (QWidget *row : tab->findChildren<QWidget *>(u"scheduleRow"_s)) {
        states << row->property("state").toString();
        // The value labels of a row are picked by position: 1 is the time range, 2 the duration.
        // Adding or moving a label in the row shifts these lookups.
        shownDurations << row->findChildren<QLabel *>(u"scheduleValue"_s).value(2)->text();
        tops << row->geometry().top();
        // A time range reads start first in any language, its dash between the two times, each
        // with its day period: it stands in a left-to-right isolate, and so does each time.
        const QString range = row->findChildren<QLabel *>(u"scheduleValue"_s).value(1)->text();
        // U+2066 opens a left-to-right isolate and U+2069 closes it. They keep the direction of
        // the surrounding text from reordering the range.
        QVERIFY2(range.startsWith(QChar(0x2066)) && range.endsWith(QChar(0x2069)), qPrintable(range));
        QVERIFY2(startThenEnd(range), qPrintable(range));
    }
    QTEST(states, "states");
    QCOMPARE(shownDurations, durations);
    for (qsizetype i = 1; i < tops.size(); ++i) {
        const QWidget *previous = tab->findChildren<QWidget *>(u"scheduleRow"_s).at(i - 1);
        // QRect::bottom() is the last pixel inside the row, hence the extra 1. A row from 0 to 49
        // followed by one at 55 leaves 55 - 49 - 1 = 5 free pixels.
        QCOMPARE(tops.at(i) - previous->geometry().bottom() - 1, gap);
    }
}

// The two columns differ only where there is nothing to pay: a student then still gets a label,
// "USD 0" or a bare "USD ", while a guest gets an empty text.
void TestClassDetails::priceLabel_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("student");
    QTest::addColumn<QString>("guest");
    // A discount of 0 means that there is no discount, not that the class is free, so the price of
    // 50 stands.
    QTest::newRow("discount 0: the price")
        << R"({"price":50,"discount_price":0})"_ba << u"USD 50"_s << u"USD 50"_s;
    QTest::newRow("discount 30") << R"({"price":50,"discount_price":30})"_ba << u"USD 30"_s << u"USD 30"_s;
    QTest::newRow("free") << R"({"price":0})"_ba << u"USD 0"_s << QString();
    QTest::newRow("no price") << R"({})"_ba << u"USD "_s << QString();
    QTest::newRow("real amount") << R"({"price":99.5})"_ba << u"USD 99.5"_s << u"USD 99.5"_s;
}

void TestClassDetails::priceLabel()
{
    QFETCH(QByteArray, item);
    const Decoded<CourseMain> details = CourseMain::fromJson(*json::parse(item));
    QVERIFY(details);
    QTEST(classPriceLabel(*details, false, u"USD"_s), "student");
    QTEST(classPriceLabel(*details, true, u"USD"_s), "guest");
}

void TestClassDetails::enrolButtonPerCase_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("classId");
    QTest::addColumn<QString>("button");
    // The student is enrolled in class 11 and has class 13 in the cart; 12 is free.
    QTest::newRow("enrolled: none") << true << 11 << QString();
    QTest::newRow("free: enrol") << true << 12 << u"enrollButton"_s;
    QTest::newRow("in cart: view it") << true << 13 << u"viewCartButton"_s;
    QTest::newRow("guest") << false << 13 << u"enrollCourseButton"_s;
}

void TestClassDetails::enrolButtonPerCase()
{
    QFETCH(bool, signedIn);
    QFETCH(int, classId);
    m_fx.openShellAs(signedIn);
    ClassDetailsPage *page = m_fx.openClass(classId);
    QAbstractButton *button = enrolButton(page);
    QTEST(button ? button->objectName() : QString(), "button");
    if (button)
        QVERIFY(button->isVisible());
}

void TestClassDetails::freeEnrolmentLeavesForTheClassesList()
{
    m_fx.openShellAs(true);
    // The lists start on the quizzes so that finding them on the classes at the end proves that
    // the enrolment switched them.
    CourseClassQuizTabController *lists = DetailsFixture::dashboardListsOn(CourseClassQuizTabController::QuizzesTab);
    ClassDetailsPage *page = m_fx.openClass(12);
    m_fx.quiet();

    // The clock has to be in place before the tap, so that the delayed departure waits on it. It
    // is declared before its installer and therefore outlives it.
    FakeClock clock;
    const ClockInstalled onTheClock(clock);
    DetailsFixture::tap(enrolButton(page));
    // Time may only be advanced once the departure is queued; moving the clock earlier would leave
    // the step waiting and the depth check below would fail.
    QTRY_COMPARE(clock.pendingFor(page), 1);
    QVERIFY(m_fx.lastRequestTo(u"/api/buy-now"_s));
    clock.advance(std::chrono::milliseconds(details::leaveDelayMs));
    QCOMPARE(m_fx.rootDepth(), 1);
    QCOMPARE(m_fx.dashboard()->tabController(), int(DashboardController::DashboardTab));
    QCOMPARE(lists->tabController->value(), int(CourseClassQuizTabController::ClassesTab));
    m_fx.quiet();
    m_fx.picture(u"dashboard_after_class_enrolment"_s);
}

void TestClassDetails::viewOnCartAndGuestLeaveForTheCartTab_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("view on cart") << true;
    QTest::newRow("guest to sign in") << false;
}

void TestClassDetails::viewOnCartAndGuestLeaveForTheCartTab()
{
    QFETCH(bool, signedIn);
    m_fx.openShellAs(signedIn);
    // This puts a page between the shell and the details, three deep in all. A depth of 1 after
    // the tap then shows that leaving goes back to the shell and not just one page.
    m_fx.navigator()->push(new LessonStandInPage(u"All classes"_s));
    ClassDetailsPage *page = m_fx.openClass(13);
    DetailsFixture::tap(enrolButton(page));
    QCOMPARE(m_fx.rootDepth(), 1);
    QCOMPARE(m_fx.dashboard()->tabController(), int(DashboardController::CartTab));
}

void TestClassDetails::pageShowsTheClass()
{
    m_fx.openShellAs(false);
    ClassDetailsPage *page = m_fx.openClass(11);
    QVERIFY(DetailsFixture::shown(page, u"scheduleTabContent"_s));
    QCOMPARE(page->findChildren<QWidget *>(u"scheduleRow"_s).size(), 3);

    DetailsFixture::tap(DetailsFixture::shown(page, u"instructorTab"_s));
    QCOMPARE(DetailsFixture::shown<QLabel>(page, u"instructorName"_s)->text(), u"Karim Benali"_s);

    // The class variant of the reviews shows "No Review Found" for a missing list too.
    m_fx.backend().overrideRoute({.path = u"/api/get-class-details/91"_s,
                                  .status = 200,
                                  .body = R"({"success":true,"data":{"id":91}})"});
    // The first details page is left before the second is opened, so only one stands above the
    // shell.
    m_fx.navigator()->back();
    page = m_fx.openClass(91);
    // The label exists but is hidden while the header is expanded, so the visible lookup gives
    // null and findChild is used to read its text. A class without a title shows "N/A" there.
    QCOMPARE(DetailsFixture::shown<QLabel>(page, u"collapsedTitle"_s), nullptr); // expanded header
    QCOMPARE(page->findChild<QLabel *>(u"collapsedTitle"_s)->text(), u"N/A"_s);
    DetailsFixture::tap(DetailsFixture::shown(page, u"reviewsTab"_s));
    QVERIFY(DetailsFixture::shown(page, u"noReviewFound"_s));
}

// "about" is HTML from the backend; one word of 1,500 letters in it must not widen the page.
void TestClassDetails::instructorAboutIsRenderedAndStaysInTheWindow()
{
    m_fx.openShellAs(false);
    const QByteArray longWord(1500, 'a');
    // The name and title are 300 letters without a space, so they offer no place to break a line
    // either and put the same strain on the header and the tab.
    const QByteArray longName(300, 'n');
    m_fx.backend().overrideRoute(
        {.path = u"/api/get-class-details/92"_s,
         .status = 200,
         .body = R"({"success":true,"data":{"id":92,"title":")" + longName +
                 R"(","instructors":{"id":5,"name":")" + longName + R"(","about":"<p>Hello <b>world</b> )" +
                 longWord + R"(</p>"}}})"});
    ClassDetailsPage *page = m_fx.openClass(92);
    QWidget *tab = DetailsFixture::shown(page, u"instructorTab"_s);
    DetailsFixture::tap(tab);
    m_fx.settle();
    auto *about = DetailsFixture::shown<QTextEdit>(page, u"instructorAbout"_s);
    QVERIFY(about);
    // The plain text has no tags left, which shows that the HTML was rendered and not printed as
    // it came.
    QVERIFY(about->toPlainText().startsWith(u"Hello world aaa"_s));
    const int windowWidth = page->window()->width();
    for (const QString &name : {u"instructorAbout"_s, u"instructorName"_s, u"instructorTab"_s, u"reviewsTab"_s}) {
        QWidget *shown = DetailsFixture::shown(page, name);
        QVERIFY2(shown, qPrintable(name));
        // Positions are mapped to the window because each widget's own geometry is relative to its
        // parent. QRect::right() is the last pixel inside, so a widget that ends exactly at the
        // window's edge still passes.
        const QRect inWindow(shown->mapTo(page->window(), QPoint()), shown->size());
        QVERIFY2(inWindow.left() >= 0 && inWindow.right() < windowWidth, qPrintable(name));
    }
}

void TestClassDetails::screenshots()
{
    if (qEnvironmentVariableIsEmpty("DETAILS_SCREENSHOTS"))
        QSKIP("set DETAILS_SCREENSHOTS to a folder to keep pictures of the page");
    for (const bool signedIn : {false, true}) {
        m_fx.openShellAs(signedIn);
        // The student gets class 13, which is in the cart, and the guest class 11, so the pictures
        // show two different buttons.
        ClassDetailsPage *page = m_fx.openClass(signedIn ? 13 : 11);
        const QString who = signedIn ? u"-student"_s : u"-guest"_s;
        m_fx.picture(u"class-schedule"_s + who);
        DetailsFixture::tap(DetailsFixture::shown(page, u"instructorTab"_s));
        m_fx.picture(u"class-instructor"_s + who);
        DetailsFixture::tap(DetailsFixture::shown(page, u"reviewsTab"_s));
        m_fx.picture(u"class-reviews"_s + who);
    }
}

QTEST_MAIN(TestClassDetails)
#include "test_class_details.moc"

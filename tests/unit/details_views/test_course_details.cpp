// The course details page with its three tabs, in the shell, against the fake backend.

#include "details_fixture.h"

#include "support/fake_clock.h"
#include "support/layout_passes.h"
#include "ui/html_view.h"

#include "core/i18n/translations.h"
#include "ui/kit/custom_expansion_tile_card.h"
#include "features/catalogue/views/details_page.h"
#include "features/catalogue/views/details_navigation.h"
#include "config/themes.h"
#include "session/dashboard_controller.h"
#include <QScopeGuard>

#include "core/json/reader.h"
#include "features/catalogue/views/course_curriculum_tab.h"
#include "features/catalogue/views/course_description_tab.h"
#include "features/catalogue/views/lesson_screens.h"
#include "features/catalogue/views/review_widget.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The description tab's floating button, or null when it shows none.
QAbstractButton *actionButton(CourseDetailsPage *page)
{
    auto *tab = page->findChild<FloatingButtonArea *>(u"Tab1"_s);
    return tab ? qobject_cast<QAbstractButton *>(tab->button()) : nullptr;
}

// Gives the row at index, counted from 0, among the rows of one kind, or null if there are too
// few. The counter moves only on a row of that kind: with video, file, video and index 1 the third
// row is returned.
QWidget *lessonRow(QWidget *page, const QString &kind, int index = 0)
{
    int seen = 0;
    for (QWidget *row : page->findChildren<QWidget *>(u"lessonRow"_s)) {
        if (row->property("kind").toString() == kind && seen++ == index)
            return row;
    }
    return nullptr;
}

} // namespace

class TestCourseDetails : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fx.startDetails(); }
    void cleanupTestCase() { m_fx.reset(); }

    void priceText_data();
    void priceText();
    void actionButtonPerCase_data();
    void actionButtonPerCase();
    void addToCartComesBackAsViewOnCart();
    void viewOnCartShowsTheCartTab_data();
    void viewOnCartShowsTheCartTab();
    void guestIsSentToSignIn();
    void freeEnrolmentLeavesOnlyFromTheFront_data();
    void freeEnrolmentLeavesOnlyFromTheFront();
    void selectedTabSurvivesReloadsButNotThePage();
    void headerShowsRatingLine();
    void headerKeepsToTheStartSide_data();
    void headerKeepsToTheStartSide();
    void wheelInATabCollapsesTheHeaderFirst();
    void chapterLessonsAndTotals();
    void openChapterHeaderReadsWhite();
    void lessonTap_data();
    void lessonTap();
    void guestRatingGetsSignInPrompt();
    void reviewSheet();
    void settledDescriptionTabLaysNothingOut_data();
    void settledDescriptionTabLaysNothingOut();
    void screenshots();

private:
    // The tests share this fixture in turn. Each one that shows a page starts with openShellAs,
    // which resets the fixture; theme and language are not part of that reset, so a test that
    // changes them puts them back itself.
    DetailsFixture m_fx;
};

void TestCourseDetails::priceText_data()
{
    QTest::addColumn<QByteArray>("course");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("text");
    QTest::newRow("price alone") << R"({"price":120,"discount_price":0})"_ba << u"$"_s << u"120 $"_s;
    QTest::newRow("discount wins") << R"({"price":120,"discount_price":99.5})"_ba << u"$"_s << u"99.5 $"_s;
    // The amount keeps the form in which the backend sent it: 150.0 is not shortened to 150.
    QTest::newRow("real kept as sent") << R"({"price":150.0})"_ba << u"$"_s << u"150.0 $"_s;
    // A discount above 0 is shown whatever the price is, so a price of 0 does not make this course
    // free on the label.
    QTest::newRow("free with discount") << R"({"price":0,"discount_price":50})"_ba << u"$"_s << u"50 $"_s;
    QTest::newRow("zero as real") << R"({"price":0.0,"discount_price":0.0})"_ba << u"$"_s << QString();
    QTest::newRow("nothing") << R"({})"_ba << u"$"_s << QString();
    // The space before the symbol stays even while the symbol is empty, so the text ends in a
    // blank.
    QTest::newRow("symbol not there yet") << R"({"price":35})"_ba << QString() << u"35 "_s;
    QTest::newRow("negative in dinars") << R"({"price":-5})"_ba << u"د.ج"_s << u"-5 د.ج"_s;
}

void TestCourseDetails::priceText()
{
    QFETCH(QByteArray, course);
    QFETCH(QString, symbol);
    QFETCH(QString, text);
    // An amount stands in a left-to-right isolate, so that "-5 د.ج" never reads "د.ج 5-".
    const QString isolated = text.isEmpty() ? text : QChar(0x2066) + text + QChar(0x2069);
    QCOMPARE(coursePriceText(courseFrom(course), symbol), isolated);
}

void TestCourseDetails::actionButtonPerCase_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("course");
    // An empty name in this column means that the page must show no button at all.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("price");
    // The student is enrolled in course 1 and has course 3 in the cart; 10 is free, 4 and 6 paid;
    // 5 has no price, which is not a price of 0: it goes through the cart.
    QTest::newRow("enrolled: none") << true << 1 << QString() << QString();
    QTest::newRow("free: enrol") << true << 10 << u"enrollButton"_s << QString();
    QTest::newRow("no price: add to cart") << true << 5 << u"enrollCourseButton"_s << QString();
    QTest::newRow("in cart: view it") << true << 3 << u"viewCartButton"_s << QString();
    QTest::newRow("paid: add to cart") << true << 6 << u"enrollCourseButton"_s << u"35 $"_s;
    QTest::newRow("guest, discounted") << false << 4 << u"enrollCourseButton"_s << u"99.5 $"_s;
    QTest::newRow("guest, free course") << false << 5 << u"enrollCourseButton"_s << QString();
}

void TestCourseDetails::actionButtonPerCase()
{
    QFETCH(bool, signedIn);
    QFETCH(int, course);
    QFETCH(QString, button);
    QFETCH(QString, price);
    m_fx.openShellAs(signedIn);
    CourseDetailsPage *page = m_fx.openCourse(course);

    QAbstractButton *shown = actionButton(page);
    QCOMPARE(shown ? shown->objectName() : QString(), button);
    if (!shown)
        return;
    QVERIFY(shown->isVisible());
    const QStringList texts = DetailsFixture::textsIn(shown);
    // Only the add-to-cart button has a third label for the price. It is there even when the
    // course has no price, with an empty text, which is why course 5 still expects three labels.
    const bool withPrice = button == u"enrollCourseButton"_s;
    QCOMPARE(texts.size(), withPrice ? 3 : 2); // icon, label[, price]
    // The amount stands in a left-to-right isolate so that it reads the same in any language.
    if (withPrice)
        QCOMPARE(texts.last(), price.isEmpty() ? price : QChar(0x2066) + price + QChar(0x2069));
}

void TestCourseDetails::settledDescriptionTabLaysNothingOut_data()
{
    QTest::addColumn<QString>("look");
    QTest::newRow("light") << u"light"_s;
    QTest::newRow("dark") << u"dark"_s;
    QTest::newRow("arabic") << u"arabic"_s;
}

void TestCourseDetails::settledDescriptionTabLaysNothingOut()
{
    // A guest on the description of a course whose text has a heading and a list: once shown,
    // the page costs nothing while the student reads.
    QFETCH(QString, look);
    m_fx.openShellAs(false);
    // Theme and language belong to the whole program. The guard puts them back even when a failed
    // check leaves the function early; otherwise the tests that follow would run in this row's
    // look.
    const auto restore = qScopeGuard([] {
        Themes::apply(ThemeMode::Light);
        i18n::uiLocale().set(QString());
    });
    // The look is chosen before the course is opened, so the page is built in it and no later
    // change of theme or language adds layout work.
    if (look == u"dark")
        Themes::apply(ThemeMode::Dark);
    if (look == u"arabic")
        i18n::uiLocale().set(u"ar"_s);
    CourseDetailsPage *page = m_fx.openCourse(1);
    auto *html = page->findChild<HtmlView *>(u"descriptionHtml"_s);
    QVERIFY(html && html->isVisible());
    // Opening a page causes layout passes of its own. They must be over before the count below
    // starts, or the count would blame the settled page for them.
    QVERIFY(support::settleLayouts(&m_fx.window()));
    QCOMPARE(support::layoutPassesOver(&m_fx.window()), 0);
    // The whole description shows: the view is as tall as its text.
    QVERIFY(html->height() >= qCeil(html->document()->size().height()));
    m_fx.picture(u"course-description-settled-"_s + look);
}

void TestCourseDetails::addToCartComesBackAsViewOnCart()
{
    m_fx.openShellAs(true);
    CourseDetailsPage *page = m_fx.openCourse(6);
    // Clears the requests made while the page loaded, so the request found further down must come
    // from the tap.
    m_fx.quiet();
    DetailsFixture::tap(actionButton(page));

    // Seeing the indicator first shows that the page really went through a reload and did not
    // merely swap its button.
    QTRY_VERIFY(page->isShowingIndicator());
    // The button is looked up afresh on each try because the reload replaces the page's content.
    // In between there may be none, which counts as an empty name and keeps the wait going.
    QTRY_COMPARE_WITH_TIMEOUT(actionButton(page) ? actionButton(page)->objectName() : QString(),
                              u"viewCartButton"_s, 5000);
    QVERIFY(m_fx.lastRequestTo(u"/api/add-to-cart/6"_s));
    QVERIFY(DetailsFixture::shown(page, u"Tab1"_s));
}

void TestCourseDetails::viewOnCartShowsTheCartTab_data()
{
    QTest::addColumn<bool>("pageBetween");
    QTest::newRow("opened from the home page") << false;
    QTest::newRow("opened from a page over the shell") << true;
}

// Course 3 is already in the cart. With a page between, the details stand third on the stack, so a
// depth of 1 shows that the whole stack above the shell is left.
void TestCourseDetails::viewOnCartShowsTheCartTab()
{
    QFETCH(bool, pageBetween);
    m_fx.openShellAs(true);
    if (pageBetween)
        m_fx.navigator()->push(new LessonStandInPage(u"Category"_s));
    CourseDetailsPage *page = m_fx.openCourse(3);
    m_fx.quiet();

    DetailsFixture::tap(actionButton(page));
    // Leaving and switching the tab are checked without a wait, so both must happen within the tap
    // itself. The cart's request goes out later and is waited for.
    QCOMPARE(m_fx.rootDepth(), 1);
    QCOMPARE(m_fx.dashboard()->tabController(), int(DashboardController::CartTab));
    QTRY_VERIFY(m_fx.lastRequestTo(u"/api/cart-list"_s));
}

void TestCourseDetails::guestIsSentToSignIn()
{
    MainNavigationPage *shell = m_fx.openShellAs(false);
    CourseDetailsPage *page = m_fx.openCourse(5);
    m_fx.quiet();

    DetailsFixture::tap(actionButton(page));
    QCOMPARE(m_fx.rootDepth(), 1);
    QCOMPARE(m_fx.dashboard()->tabController(), int(DashboardController::CartTab));
    // The page is recognised by its class name through the meta-object, so this test does not need
    // the header of the sign-in page.
    QTRY_VERIFY(shell->tabScreen(DashboardController::CartTab)->inherits("SignInPage"));
    QVERIFY(!m_fx.lastRequestTo(u"/api/buy-now"_s));
}

void TestCourseDetails::freeEnrolmentLeavesOnlyFromTheFront_data()
{
    QTest::addColumn<bool>("stillInFront");
    QTest::newRow("still in front: leaves for the Dashboard tab") << true;
    QTest::newRow("another page on top: stays") << false;
}

void TestCourseDetails::freeEnrolmentLeavesOnlyFromTheFront()
{
    QFETCH(bool, stillInFront);
    m_fx.openShellAs(true);
    // The lists start on the classes so that the courses tab at the end can only be the work of
    // the enrolment.
    CourseClassQuizTabController *lists = DetailsFixture::dashboardListsOn(CourseClassQuizTabController::ClassesTab);
    CourseDetailsPage *page = m_fx.openCourse(10);
    m_fx.quiet();

    FakeClock clock;
    const ClockInstalled onTheClock(clock);
    DetailsFixture::tap(actionButton(page));
    QTRY_VERIFY(m_fx.lastRequestTo(u"/api/buy-now"_s));
    QTRY_VERIFY(m_fx.lastRequestTo(u"/api/my-courses"_s));
    // Once the enrolment and the reload are done, the page's step to the Dashboard waits.
    QTRY_COMPARE(clock.pendingFor(page), 1);
    QWidget *onTop = nullptr;
    if (!stillInFront) {
        onTop = new LessonStandInPage(u"Lesson"_s);
        m_fx.navigator()->push(onTop);
    }
    // The delay is split into all but its last millisecond and that last one, which pins it
    // exactly: before it nothing may move, in either row.
    clock.advance(std::chrono::milliseconds(details::leaveDelayMs - 1));
    // The two branches have different pointer types, so one is cast to give the conditional
    // expression a common type.
    QCOMPARE(m_fx.rootTop(), stillInFront ? static_cast<QWidget *>(page) : onTop);

    clock.advance(std::chrono::milliseconds(1));
    if (stillInFront) {
        QCOMPARE(m_fx.rootDepth(), 1);
        QCOMPARE(m_fx.dashboard()->tabController(), int(DashboardController::DashboardTab));
        QCOMPARE(lists->tabController->value(), int(CourseClassQuizTabController::CoursesTab));
    } else {
        // Shell, details and lesson are all still there. The step came due but did nothing, as the
        // details page was no longer in front, and the shell stays on its home tab.
        QCOMPARE(m_fx.rootDepth(), 3);
        QCOMPARE(m_fx.rootTop(), onTop);
        QCOMPARE(m_fx.dashboard()->tabController(), int(DashboardController::HomeTab));
    }
}

void TestCourseDetails::selectedTabSurvivesReloadsButNotThePage()
{
    m_fx.openShellAs(false);
    CourseDetailsPage *page = m_fx.openCourse(4);
    DetailsFixture::tap(DetailsFixture::shown(page, u"reviewsTab"_s));
    QVERIFY(DetailsFixture::shown(page, u"Tab4"_s));

    // The same course is loaded again under the open page. Its scroll view is gone while the
    // indicator shows, so the test waits for a new one before it looks for the selected tab.
    QCoro::waitFor(obtainController<HomeController>()->getCourseDetails());
    QTRY_VERIFY(page->scrollView());
    QVERIFY(DetailsFixture::shown(page, u"Tab4"_s));

    // The tab choice must live in the page and not in the shared controller: a new page for
    // another course starts on the description again.
    m_fx.navigator()->back();
    CourseDetailsPage *again = m_fx.openCourse(6);
    QVERIFY(DetailsFixture::shown(again, u"Tab1"_s));
    QVERIFY(!DetailsFixture::shown(again, u"Tab4"_s));
}

void TestCourseDetails::headerKeepsToTheStartSide_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("right");
    QTest::newRow("english: left") << u"en"_s << false;
    QTest::newRow("arabic: right") << u"ar"_s << true;
}

// The back row, the title, the stars and the rating line stand on one side, never split between
// the two because the texts are Arabic.
void TestCourseDetails::headerKeepsToTheStartSide()
{
    QFETCH(QString, locale);
    QFETCH(bool, right);
    m_fx.openShellAs(false);
    // The language is set before the page opens. The course title is Arabic in both rows, so the
    // English row shows that the language picks the side and not the letters of the title.
    i18n::uiLocale().set(locale);
    const auto restore = qScopeGuard([] { i18n::uiLocale().set({}); });
    m_fx.backend().overrideRoute(
        {.path = u"/api/get-course-details/78"_s,
         .status = 200,
         .body = R"({"success":true,"data":{"id":78,"title":"دورة","reveiw":"4","reviews":[]}})"});
    CourseDetailsPage *page = m_fx.openCourse(78);
    m_fx.settle();
    // Alignment values can also carry a vertical flag, so the checks below test for this one bit
    // and not for equality.
    const Qt::Alignment side = right ? Qt::AlignRight : Qt::AlignLeft;
    for (const QString &name : {u"detailsTitle"_s, u"detailsRatingLine"_s})
        QVERIFY2(page->findChild<QLabel *>(name)->alignment() & side, qPrintable(name));
    QWidget *back = page->findChild<QWidget *>(u"detailsBackRow"_s);
    QWidget *stars = page->findChild<QWidget *>(u"detailsStars"_s);
    // Geometry is relative to the parent, so the back row is measured against the width of the
    // widget that holds it. Comparing its edge with that of the stars holds only while both have
    // the same parent.
    QWidget *veil = back->parentWidget();
    if (right) {
        QVERIFY(back->geometry().right() > veil->width() / 2);
        QCOMPARE(stars->geometry().right(), back->geometry().right());
    } else {
        QVERIFY(back->geometry().left() < veil->width() / 2);
        QCOMPARE(stars->geometry().left(), back->geometry().left());
    }
}

void TestCourseDetails::headerShowsRatingLine()
{
    m_fx.openShellAs(false);
    m_fx.backend().overrideRoute(
        {.path = u"/api/get-course-details/77"_s,
         .status = 200,
         .body =
             R"({"success":true,"data":{"id":77,"title":"T","reveiw":"4","reviews":[{"star":4,"comment":"c","created_at":"2024-01-01T00:00:00Z"}]}})"});
    CourseDetailsPage *page = m_fx.openCourse(77);
    const auto *line = page->findChild<QLabel *>(u"detailsRatingLine"_s);
    QVERIFY(line);
    // A single review gives the singular "review".
    QCOMPARE(line->text(), u"(4) based on 1 review"_s);

    // An empty record: no title, stars at 0, empty rating and count.
    QCOMPARE(CourseDetailsFlexilbleSpaceBar::ratingLine(CourseMain()), u"() based on  review"_s);
}

void TestCourseDetails::wheelInATabCollapsesTheHeaderFirst()
{
    m_fx.openShellAs(false);
    CourseDetailsPage *page = m_fx.openCourse(39);
    DetailsFixture::tap(DetailsFixture::shown(page, u"reviewsTab"_s));
    auto *reviews = DetailsFixture::shown<QScrollArea>(page, u"Tab4"_s);
    QVERIFY(reviews);
    reviews->setFixedHeight(60); // the reviews no longer fit: the tab can scroll on its own
    DetailsScrollView *view = page->scrollView();
    auto *title = page->findChild<QLabel *>(u"collapsedTitle"_s);
    QVERIFY(!title->isVisible());

    // Turns the wheel one notch down: -120 is the usual step of a mouse wheel. The event goes to
    // the viewport of the inner list, where a real wheel over the reviews would arrive.
    const auto turn = [&] {
        const QPoint at = reviews->viewport()->rect().center();
        QWheelEvent wheel(at, reviews->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(reviews->viewport(), &wheel);
    };
    // Up to 20 notches are allowed, so a header that never collapses fails the test and does not
    // hang it. After each notch, also the one that completes the collapse, the inner list must
    // still be at its top.
    for (int i = 0; i < 20 && !view->isCollapsed(); ++i) {
        turn();
        QCOMPARE(reviews->verticalScrollBar()->value(), 0);
    }
    QVERIFY(view->isCollapsed());
    QVERIFY(title->isVisible());
    // With the header collapsed, the next notch has to reach the reviews themselves.
    turn();
    QVERIFY(reviews->verticalScrollBar()->value() > 0);
}

void TestCourseDetails::chapterLessonsAndTotals()
{
    // The lessons mix the forms a backend may send: a chapter number as text or number, durations
    // as text, fraction or something unreadable. The lesson of chapter 4 has to stay out of the
    // result.
    const CourseMain course = courseFrom(R"({
        "chapters": [{"id": 3, "name": "Three"}, {"id": "x", "name": "No number"}],
        "lessons": [
            {"is_lock": 0, "is_quiz": 0, "chapter_id": "3", "name": "a", "duration": "30"},
            {"is_lock": 0, "is_quiz": 0, "chapter_id": 3, "name": "b", "duration": 45.9},
            {"is_lock": 0, "is_quiz": 0, "chapter_id": 3, "name": "c", "duration": "1H"},
            {"is_lock": 0, "is_quiz": 0, "chapter_id": 4, "name": "elsewhere", "duration": "10"},
            {"is_lock": 0, "chapter_id": 3, "is_quiz": 1, "name": "quiz lesson", "quiz": [{"title": "Check"}], "duration": "x"}
        ]})");
    const QList<Lesson> three = curriculum::chapterLessons(course, course.chapters->at(0));
    QStringList titles;
    for (const Lesson &lesson : three)
        titles << curriculum::lessonTitle(lesson);
    // Lessons keep the order in which they were sent, and both "3" and 3 match chapter 3. The quiz
    // lesson goes by the title of its quiz, "Check", and not by its own name.
    QCOMPARE(titles, (QStringList{u"a"_s, u"b"_s, u"c"_s, u"Check"_s}));
    // 30 and 45.9 give 75, the fraction dropped. "1H" and "x" are no numbers and add nothing, but
    // their lessons stay in the list.
    QCOMPARE(curriculum::chapterTotal(three), 75);
    // A chapter whose id is no number matches no lesson, and the result is an empty list.
    QVERIFY(curriculum::chapterLessons(course, course.chapters->at(1)).isEmpty());
}

// The open chapter's header stands on the theme colour; its texts are white in either theme.
void TestCourseDetails::openChapterHeaderReadsWhite()
{
    m_fx.openShellAs(false);
    CourseDetailsPage *page = m_fx.openCourse(1);
    DetailsFixture::tap(DetailsFixture::shown(page, u"curriculumTab"_s));
    auto *card = DetailsFixture::shown<CustomExpansionTileCard>(page, u"chapterCard"_s);
    QVERIFY(card);
    // A tap toggles the card, so a chapter that is already open must not be tapped or it would
    // close.
    if (!card->isExpanded())
        DetailsFixture::tap(card->findChild<QWidget *>(u"expansionHeader"_s));
    QTRY_VERIFY(card->isExpanded());
    for (const QString &name : {u"chapterPosition"_s, u"chapterName"_s, u"chapterDuration"_s}) {
        QWidget *text = card->findChild<QWidget *>(name);
        QVERIFY2(text, qPrintable(name));
        QCOMPARE(text->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
}

void TestCourseDetails::lessonTap_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("opens");
    // The meaning of this column depends on the row: the watermark of the player, the address of
    // the PDF, or the title of the notice when no page opens. Empty means that no notice may show
    // either.
    QTest::addColumn<QString>("detail");
    QTest::newRow("video, guest") << false << u"video"_s << u"yqPlayer"_s << u"Marvessa"_s;
    QTest::newRow("video, student") << true << u"video"_s << u"yqPlayer"_s
                                    << QString::fromLatin1(fake::studentEmail);
    QTest::newRow("PDF") << false << u"file"_s << u"pdfViewPage"_s
                         << u"/uploads/lessons/html-cheat-sheet.pdf"_s;
    QTest::newRow("locked video: warning only") << false << u"locked"_s << QString() << u"Warning"_s;
    QTest::newRow("quiz without host: nothing") << false << u"quiz"_s << QString() << QString();
}

void TestCourseDetails::lessonTap()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, kind);
    QFETCH(QString, opens);
    QFETCH(QString, detail);
    m_fx.openShellAs(signedIn);
    CourseDetailsPage *page = m_fx.openCourse(1);
    DetailsFixture::tap(DetailsFixture::shown(page, u"curriculumTab"_s));
    // The lesson may sit in any chapter, so every header is tapped, and the wait that follows
    // gives the rows time to become visible.
    for (QWidget *header : page->findChildren<QWidget *>(u"expansionHeader"_s))
        DetailsFixture::tap(header);
    QTRY_VERIFY(lessonRow(page, kind) && lessonRow(page, kind)->isVisible());
    // The depth is taken before the tap, so the checks tell whether exactly one page was added or
    // none.
    const int depth = m_fx.rootDepth();

    DetailsFixture::tap(lessonRow(page, kind));
    if (opens.isEmpty()) {
        QCOMPARE(m_fx.rootDepth(), depth);
        QCOMPARE(m_fx.noticeTitle(), detail);
        return;
    }
    QCOMPARE(m_fx.rootDepth(), depth + 1);
    QWidget *lesson = m_fx.rootTop();
    QCOMPARE(lesson->objectName(), opens);
    if (opens == u"yqPlayer"_s) {
        QCOMPARE(lesson->property("watermarkText").toString(), detail);
        QCOMPARE(lesson->property("videoUrl").toString(), u"kq7Wm3Tz9Xa"_s);
        QCOMPARE(lesson->property("playerLocale").toString(), u"ar"_s);
        // The cast is unchecked and relies on the object name tested above: the page called
        // yqPlayer has to be a LessonStandInPage.
        QCOMPARE(static_cast<LessonStandInPage *>(lesson)->title(), u"Welcome to the course"_s);
    } else {
        // The PDF page itself, its library loaded on first use, fetching the lesson's document.
        QTRY_VERIFY(m_fx.lastRequestTo(detail));
    }
    // Going back must lead to the very same details page, not to one built anew.
    m_fx.navigator()->back();
    QCOMPARE(m_fx.rootTop(), page);
}

void TestCourseDetails::guestRatingGetsSignInPrompt()
{
    m_fx.openShellAs(false);
    CourseDetailsPage *page = m_fx.openCourse(4);
    DetailsFixture::tap(DetailsFixture::shown(page, u"reviewsTab"_s));
    DetailsFixture::tap(DetailsFixture::shown(page, u"rateRow"_s));
    // The alert and the review sheet are searched for in the window because they are laid over it
    // and not placed inside the page. The guest gets the alert in place of the sheet.
    QVERIFY(DetailsFixture::shown(&m_fx.window(), u"loginAlert"_s));
    QVERIFY(!m_fx.window().findChild<ReviewSheet *>());
}

void TestCourseDetails::reviewSheet()
{
    m_fx.openShellAs(true);
    CourseDetailsPage *page = m_fx.openCourse(4);
    DetailsFixture::tap(DetailsFixture::shown(page, u"reviewsTab"_s));
    QWidget *rate = DetailsFixture::shown(page, u"rateRow"_s);

    // Typed text and a changed rating do not survive closing the sheet.
    DetailsFixture::tap(rate);
    auto *sheet = m_fx.window().findChild<ReviewSheet *>();
    QVERIFY(sheet);
    QTest::keyClicks(sheet->field(), u"draft"_s);
    // Each star is 30 pixels wide and a press rounds up to the next half: 40 / 30 is about 1.33
    // and gives 1.5.
    QTest::mouseClick(sheet->ratingBar(), Qt::LeftButton, {}, QPoint(40, 15));
    QCOMPARE(sheet->rating(), 1.5);
    DetailsFixture::tap(sheet->findChild<QWidget *>(u"sheetHandle"_s));
    // The closed sheet has to be gone before the next tap, or the lookup after it could find the
    // old one. That is also why the pointer is fetched again.
    QTRY_VERIFY(!m_fx.window().findChild<ReviewSheet *>());
    DetailsFixture::tap(rate);
    sheet = m_fx.window().findChild<ReviewSheet *>();
    QVERIFY(sheet);
    QCOMPARE(sheet->field()->toPlainText(), QString());
    QCOMPARE(sheet->rating(), 5.0);

    // The lowest rating is one star; presses pick half steps.
    QTest::mouseClick(sheet->ratingBar(), Qt::LeftButton, {}, QPoint(2, 15));
    QCOMPARE(sheet->rating(), 1.0);
    // Ten pixels into the fourth star: 100 / 30 is about 3.33, which rounds up to 3.5. This is the
    // rating that the request must carry below.
    QTest::mouseClick(sheet->ratingBar(), Qt::LeftButton, {}, QPoint(3 * 30 + 10, 15));
    QCOMPARE(sheet->rating(), 3.5);

    // A second tap while the first review is on its way sends nothing.
    QTest::keyClicks(sheet->field(), u"Nice"_s);
    m_fx.quiet();
    // The slow answer keeps the first request open while the second tap lands; with a quick one
    // the sheet might be gone before it.
    m_fx.backend().overrideRoute({.method = "POST", .path = u"/api/submit-review"_s, .delay = 800ms});
    QWidget *submit = sheet->findChild<QWidget *>(u"submitReviewButton"_s);
    DetailsFixture::tap(submit);
    DetailsFixture::tap(submit);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fx.window().findChild<ReviewSheet *>(), 5000);
    // The sheet closes once the first answer is in. Settling after that leaves time for a second
    // request to turn up, so the count of 1 means something.
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(u"/api/submit-review"_s), 1);
    // The optional may be read below without a check because the count has just shown that one
    // such request arrived.
    const std::optional<fake::RecordedRequest> sent = m_fx.lastRequestTo(u"/api/submit-review"_s);
    QList<std::pair<QString, QByteArray>> fields;
    for (const fake::FormField &field : sent->fields)
        fields.append({field.name, field.value});
    // The fields are compared as a list, so their order counts too. The course id and the rating
    // travel as text.
    QCOMPARE(fields, (QList<std::pair<QString, QByteArray>>{
                         {u"course_id"_s, "4"}, {u"review"_s, "Nice"}, {u"rating"_s, "3.5"}}));
}

void TestCourseDetails::screenshots()
{
    if (qEnvironmentVariableIsEmpty("DETAILS_SCREENSHOTS"))
        QSKIP("set DETAILS_SCREENSHOTS to a folder to keep pictures of the page");
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        m_fx.openShellAs(false);
        // The theme is set between opening the shell and the page, so the page is built in it.
        Themes::apply(mode);
        const QString suffix = mode == ThemeMode::Dark ? u"-dark"_s : u"-light"_s;
        CourseDetailsPage *page = m_fx.openCourse(1);
        m_fx.picture(u"course-description"_s + suffix);
        DetailsFixture::tap(DetailsFixture::shown(page, u"curriculumTab"_s));
        DetailsFixture::tap(page->findChildren<QWidget *>(u"expansionHeader"_s).value(0));
        m_fx.picture(u"course-curriculum"_s + suffix);
        DetailsFixture::tap(DetailsFixture::shown(page, u"reviewsTab"_s));
        m_fx.picture(u"course-reviews"_s + suffix);
        QScrollBar *outer = page->scrollView()->scrollArea()->verticalScrollBar();
        // Scrolling the outer view to its end collapses the header, which gives the last picture
        // of each theme.
        outer->setValue(outer->maximum());
        m_fx.picture(u"course-collapsed"_s + suffix);
    }
    // The loop ends in the dark theme. It is set back here for the review sheet and for whatever
    // runs afterwards in this program.
    Themes::apply(ThemeMode::Light);
    m_fx.openShellAs(true);
    CourseDetailsPage *page = m_fx.openCourse(6);
    DetailsFixture::tap(DetailsFixture::shown(page, u"reviewsTab"_s));
    DetailsFixture::tap(DetailsFixture::shown(page, u"rateRow"_s));
    m_fx.picture(u"course-review-sheet"_s);
}

QTEST_MAIN(TestCourseDetails)
#include "test_course_details.moc"

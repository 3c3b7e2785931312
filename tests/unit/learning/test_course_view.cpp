// The enrolled student's course screen against the fake backend: opening, the curriculum and its
// lesson openers, and the questions-and-answers tab.

#include "learning_fixture.h"

#include "core/json/reader.h"
#include "features/catalogue/views/course_curriculum_tab.h"
#include "features/catalogue/views/course_opening.h"
#include "features/catalogue/views/lesson_screens.h"
#include "features/learning/controllers/my_course_details_tab_controller.h"
#include "features/learning/views/course_view/curriculum_widget.h"
#include "features/learning/views/course_view/my_course_details_view.h"
#include "features/learning/views/course_view/open_my_course.h"
#include "features/learning/views/course_view/questions_answer_widget.h"
#include "features/learning/views/course_view/start_quiz_dialog.h"
#include "features/learning/views/pdf/pdf_view_page.h"
#include "features/learning/views/player/yq_player.h"
#include "features/quiz/controllers/quiz_controller.h"
#include "support/await_task.h"
#include "ui/kit/custom_expansion_tile_card.h"
#include "features/learning/views/dashboard_tab/course_and_class.h"
#include "support/ink.h"
#include "support/theme_rows.h"
#include "support/reading_rows.h"

#include <QApplication>
#include <QCoroTimer>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Finds a lesson row by the exact text of its title label; the first match in child order wins.
// The result is null when no row has the title, so callers that tap it directly rely on the lesson
// being in the opened course.
QWidget *rowTitled(QWidget *page, const QString &title)
{
    for (QWidget *row : page->findChildren<QWidget *>(u"lessonRow"_s)) {
        auto *label = row->findChild<QLabel *>(u"lessonTitle"_s);
        if (label && label->text() == title)
            return row;
    }
    return nullptr;
}

} // namespace

// One fixture serves all the tests: startLearning() runs once, and resetLearning() gives each test
// function and data row a fresh signed-in shell. Controllers outlive the screens, so several tests
// check what a screen resets in them on opening and closing. Tests that need a guest, another
// language or a failing route arrange that themselves.
class TestCourseView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fx.startLearning(); }
    void init() { m_fx.resetLearning(); }
    void cleanupTestCase() { m_fx.reset(); }

    void durationsAndMatching_data();
    void durationsAndMatching();
    void opensOnCurriculumWithNothingSelected();
    void labelsFollowANewMap();
    void lessonTitlesSitByTheirIcons_data();
    void lessonTitlesSitByTheirIcons();
    void openChapterHeaderReads_data();
    void openChapterHeaderReads();
    void lessonOpeners_data();
    void lessonOpeners();
    void catalogueOpensTheRealPdfPage();
    void failedDetailsShowEmptyScreen();
    void commentPictures();
    void blanksSendNothing();
    void postedQuestionSelectsTheTab();
    void refusedQuestionKeepsTheText();
    void closingEmptiesFieldAndSelection();
    void startDialogTimeLine_data();
    void startDialogTimeLine();
    void refusedStartKeepsTheDialog();
    void startDialogTakesTheKeyboard();
    void quizLessonStartsTheQuiz();
    void quizLessonFailures_data();
    void quizLessonFailures();
    void screenshots();

private:
    // Opens the course through the catalogue's entry point and polls until the learning screen is
    // on top and has its scroll view, which is absent while the details load. On a timeout it
    // warns and returns what the last poll saw: null, or a screen still without its content.
    MyCourseDetailsView *openCourse(int id)
    {
        m_fx.quiet();
        course_opening::openCourse(id);
        MyCourseDetailsView *view = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    view = qobject_cast<MyCourseDetailsView *>(m_fx.rootTop());
                    return view && view->scrollView();
                },
                10000))
            qWarning("the course screen did not open");
        return view;
    }
    // Taps the header of each expansion card under the page and waits for the movement to end. It
    // serves the catalogue's page as well as the learning screen, since both name their headers
    // alike.
    static void expandAll(QWidget *page)
    {
        for (QWidget *header : page->findChildren<QWidget *>(u"expansionHeader"_s))
            DetailsFixture::tap(header);
        // Rows are measured once their chapters have finished moving.
        const QList<CustomExpansionTileCard *> cards = page->findChildren<CustomExpansionTileCard *>();
        // A card is at rest at 1.0 when expanded and at 0.0 when collapsed; anything between is
        // still moving. With no cards the condition holds at once. A timeout leaves this helper,
        // not the calling test, which goes on with the failure recorded.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return std::all_of(cards.begin(), cards.end(),
                                   [](const CustomExpansionTileCard *card) {
                                       return card->controllerValue() == (card->isExpanded() ? 1.0 : 0.0);
                                   });
            },
            10000));
        // Delivers the layout requests still queued, so that rows have their final geometry before
        // a test taps or measures them. Without this a tap could go to a row's old position.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // Looked up by object name at each call, so that no pointer is kept across a reload, during
    // which the content gives way to the spinner.
    static QPlainTextEdit *field(QWidget *page)
    {
        return page->findChild<QPlainTextEdit *>(u"commentField"_s);
    }
    static QAbstractButton *sendButton(QWidget *page)
    {
        return page->findChild<QAbstractButton *>(u"sendCommentButton"_s);
    }
    MyCourseController *courses() { return obtainController<MyCourseController>(); }
    // The selected tab as the controller holds it, not as the screen shows it; tests check the
    // visible widget separately. The controller keeps a pointer to the value, hence the
    // dereference before the reading call.
    int tab() { return (*courses()->detailsTabController->tabController)(); }

    LearningFixture m_fx;
};

void TestCourseView::durationsAndMatching_data()
{
    QTest::addColumn<QByteArray>("lessons");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("duration");
    // 45 + 30.9 + 15 comes to 90 whole minutes, shown as 01:30; "2H" adds nothing, not 2. All four
    // lessons are counted, because matching looks at the chapter id and not at the duration.
    QTest::newRow("45, 30.9, 2H, 15") << QByteArray(R"([{"chapter_id": 7, "duration": 45},
        {"chapter_id": 7, "duration": "30.9"}, {"chapter_id": 7, "duration": "2H"},
        {"chapter_id": 7, "duration": 15}])")
                                      << 4 << u"01:30 Hour(s)"_s;
    // The text "7" matches the chapter's integer id 7 and "8" does not, which leaves one lesson of
    // 10 minutes.
    QTest::newRow("chapter id as text") << QByteArray(R"([{"chapter_id": "7", "duration": "10"},
        {"chapter_id": "8", "duration": "10"}])")
                                        << 1 << u"00:10 Hour(s)"_s;
    // A lesson whose duration cannot be read still belongs to the chapter: three are found, and 0
    // + 0 + 3 gives 00:03.
    QTest::newRow("empty and non-numeric add nothing") << QByteArray(R"([{"chapter_id": 7, "duration": ""},
        {"chapter_id": 7, "duration": "ten"}, {"chapter_id": 7, "duration": 3}])")
                                                       << 3 << u"00:03 Hour(s)"_s;
    // 0.5 + 0.4 stays below one whole minute, and a total of zero shows no text at all instead of
    // 00:00.
    QTest::newRow("under a minute: no duration") << QByteArray(R"([{"chapter_id": 7, "duration": 0.5},
        {"chapter_id": 7, "duration": 0.4}])") << 2
                                                 << QString();
    // "7a" is not read as its leading 7, and null is not read as some default id, so the list is
    // empty and the duration with it.
    QTest::newRow("ids that are no integer match nothing")
        << QByteArray(R"([{"chapter_id": "7a", "duration": 5},
        {"chapter_id": null, "duration": 5}])")
        << 0 << QString();
}

void TestCourseView::durationsAndMatching()
{
    QFETCH(QByteArray, lessons);
    QFETCH(int, count);
    QFETCH(QString, duration);
    QByteArray json = R"({"chapters": [{"id": 7, "name": "Seven"}], "lessons": )" + lessons + "}";
    // The rows leave out two keys that are the same for all lessons. Each object opening with
    // chapter_id gets them in front: {"chapter_id": 7 becomes {"is_quiz": 0, "is_lock": 0,
    // "chapter_id": 7. A new row must start its objects with chapter_id, written just so, to be
    // completed.
    json.replace("{\"chapter_id\"", R"({"is_quiz": 0, "is_lock": 0, "chapter_id")");
    const CourseMain course = courseFrom(json);
    const QList<Lesson> found = curriculum::chapterLessons(course, course.chapters->at(0));
    QCOMPARE(found.size(), count);
    // The header is built without a parent, so this pointer owns it and deletes it together with
    // its labels.
    std::unique_ptr<QWidget> header(
        curriculum::chapterHeader(1, course.chapters->at(0), curriculum::chapterTotal(found)));
    // A header without a duration label counts as one with empty text, so the rows with no
    // duration accept either form.
    auto *shown = header->findChild<QLabel *>(u"chapterDuration"_s);
    QCOMPARE(shown ? shown->text() : QString(), duration);
}

void TestCourseView::opensOnCurriculumWithNothingSelected()
{
    // What an earlier course left behind.
    courses()->selectedLessonId.set(7);
    courses()->detailsTabController->tabController->set(MyCourseDetailsTabController::QuestionsTab);
    MyCourseDetailsView *view = openCourse(2);
    QVERIFY(view);
    // The leftovers set above live in the controller, which survives from one course to the next,
    // so opening has to overwrite both. 0 stands for no selected lesson.
    QCOMPARE(tab(), int(MyCourseDetailsTabController::CurriculumTab));
    QCOMPARE(courses()->selectedLessonId(), 0);
    QVERIFY(DetailsFixture::shown(view, u"curriculumWidget"_s));
    QCOMPARE(view->findChildren<QWidget *>(u"chapterCard"_s).size(), 2);
    expandAll(view);
    for (QWidget *row : view->findChildren<QWidget *>(u"lessonRow"_s))
        QVERIFY(!row->property("selected").toBool());
    // The second chapter's total: 6 + 30.9 (whole part) and nothing for "2H", "" and "about ten".
    QStringList durations;
    // Child order puts the first chapter's label before the second's. A chapter that showed no
    // duration would make the list shorter and fail the comparison.
    for (QLabel *label : view->findChildren<QLabel *>(u"chapterDuration"_s))
        durations << label->text();
    QCOMPARE(durations, (QStringList{u"00:26 Hour(s)"_s, u"00:36 Hour(s)"_s}));
    // Swiping is not a thing here: only the tab bar changes the tab.
    DetailsFixture::tap(DetailsFixture::shown(view, u"myQuestionsTab"_s));
    // The tab is checked twice, first the controller's index and then the widget on screen, as
    // either could change without the other.
    QCOMPARE(tab(), int(MyCourseDetailsTabController::QuestionsTab));
    QVERIFY(DetailsFixture::shown(view, u"questionsAnswerWidget"_s));
}

// Labels that controllers hold, which outlive the screens, follow a new translation map: the
// course screen's tabs, on the open screen and on the next one, and the Dashboard tab's.
void TestCourseView::labelsFollowANewMap()
{
    MyCourseDetailsView *view = openCourse(2);
    QVERIFY(view);
    // Reads the three tab labels from the screen. A tab that is not shown gives an empty string,
    // so the test fails on a text mismatch instead of reading through a null pointer.
    const auto tabTexts = [](QWidget *root) {
        QStringList texts;
        for (const QString &name : {u"myCurriculumTab"_s, u"myFilesTab"_s, u"myQuestionsTab"_s}) {
            auto *tab = DetailsFixture::shown<QAbstractButton>(root, name);
            texts << (tab ? tab->text() : QString());
        }
        return texts;
    };
    QCOMPARE(tabTexts(view), (QStringList{u"Curriculum"_s, u"Files"_s, u"Q/A"_s}));

    const QStringList arabic{u"المنهج"_s, u"الملفات"_s, u"سؤال وجواب"_s};
    m_fx.serveLanguage("ar", R"j({"Curriculum":"المنهج","Files":"الملفات","Q/A":"سؤال وجواب",)j"
                             R"j("Courses":"الدورات","Classes":"الفصول","Quiz":"الاختبارات"})j");
    // Fetches the served map while the course screen is open, so the next check is about labels
    // already on screen. Going back and opening the course again then covers a screen built after
    // the change.
    QVERIFY(awaitTask(app_config::stctrl()->getLanguage()));
    QCOMPARE(tabTexts(view), arabic);
    m_fx.navigator()->back();
    view = openCourse(2);
    QCOMPARE(tabTexts(view), arabic);

    // Searched from the window, because the Dashboard tab belongs to the shell beneath the course
    // screen. Its label is read without going to the tab.
    auto *dashboard = m_fx.window().findChild<CourseAndClass *>();
    QVERIFY(dashboard);
    QCOMPARE(dashboard->tab(1)->text(), u"الفصول"_s);
}

// A lesson's title starts beside its icon: on the left in English, on the right under Arabic,
// where the English names of the fixture would otherwise sit at the far end of the row.
void TestCourseView::lessonTitlesSitByTheirIcons_data()
{
    support::englishAndArabicRows();
}

void TestCourseView::lessonTitlesSitByTheirIcons()
{
    QFETCH(bool, arabic);
    // The English row uses the shell that init() opened. For Arabic the shell is opened anew, with
    // the token stored and the map served beforehand, so that it starts signed in and with the
    // translation available. The map has one entry, and the lesson titles stay English, which is
    // the case under test.
    if (arabic) {
        m_fx.reset();
        m_fx.storeStudentToken();
        m_fx.serveLanguage("ar", R"({"Curriculum":"المنهج"})");
        m_fx.openShell();
    }
    MyCourseDetailsView *view = openCourse(2);
    QVERIFY(view);
    expandAll(view);
    const QList<QLabel *> titles = view->findChildren<QLabel *>(u"lessonTitle"_s);
    QVERIFY(!titles.isEmpty());
    // Counts the titles really measured; without it, a page where all of them were skipped would
    // pass unchecked.
    int checked = 0;
    for (QLabel *title : titles) {
        // Only titles shown whole: one the list's edge cuts shows the window's pixels of what lies there.
        if (!title->isVisible() || title->text().isEmpty() || title->visibleRegion() != QRegion(title->rect()))
            continue;
        const QRect ink = support::inkBounds(title);
        // Under Arabic the gap between the last drawn pixel and the right edge must be under 6, in
        // English the gap on the left. In a label 300 wide, ink ending at 296 leaves 4 and passes,
        // while an English title kept at the left and ending at 120 leaves 180 and fails.
        QVERIFY2(arabic ? title->width() - ink.right() < 6 : ink.left() < 6,
                 qPrintable(u"\"%1\" drawn at %2..%3 of %4"_s.arg(title->text()).arg(ink.left()).arg(ink.right())
                                .arg(title->width())));
        ++checked;
    }
    QVERIFY(checked > 0);
}

// An open chapter's header is the theme colour (purple, red in the dark theme): its number and
// duration are drawn in the header's white, digits included, never in a colour font's own dark.
void TestCourseView::openChapterHeaderReads_data()
{
    support::lightAndDarkRows();
}

void TestCourseView::openChapterHeaderReads()
{
    QFETCH(ThemeMode, mode);
    Themes::apply(mode);
    // The theme is shared by the whole process, so it is put back on each way out, including the
    // early return of a failed check. Otherwise later tests would run in the dark theme.
    const auto restore = qScopeGuard([] { Themes::apply(ThemeMode::Light); });
    MyCourseDetailsView *view = openCourse(2);
    QVERIFY(view);
    expandAll(view);
    // Takes the first chapter's card, which expandAll() has opened; the labels are then searched
    // inside this card so that they come from the same header.
    auto *card = view->findChild<QWidget *>(u"chapterCard"_s);
    QVERIFY(card);
    for (const QString &name : {u"chapterPosition"_s, u"chapterDuration"_s}) {
        auto *label = card->findChild<QLabel *>(name);
        QVERIFY2(label, qPrintable(name));
        const support::Ink ink(label);
        const QColor pen = label->palette().color(QPalette::WindowText);
        // The palette tells what colour was asked for, not what was drawn: a colour font ignores
        // the pen. The drawn pixels are therefore examined as well.
        QCOMPARE(pen, QColor(Qt::white));
        QVERIFY(ink.contrast() >= 3);
        const QList<QColor> runs = ink.runColours();
        QVERIFY(!runs.isEmpty());
        for (const QColor &run : runs) {
            // Distance from the pen as the sum of the three channel differences, from 0 to 765.
            // Against white, (230, 230, 230) is 75 off and passes; (40, 40, 60) is 215 + 215 + 195
            // = 625 off and fails.
            const int off = std::abs(run.red() - pen.red()) + std::abs(run.green() - pen.green()) +
                            std::abs(run.blue() - pen.blue());
            QVERIFY2(off < 120, qPrintable(u"%1 \"%2\" has a glyph in %3"_s.arg(name, label->text(), run.name())));
        }
    }
}

void TestCourseView::lessonOpeners_data()
{
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<int>("id");
    // The object name of what should come on top, or empty when the tap must open nothing. The id
    // is the one expected as the selection afterwards.
    QTest::addColumn<QString>("opens");
    QTest::newRow("video") << u"Values and variables"_s << 6 << u"yqPlayer"_s;
    QTest::newRow("PDF with # and ? in its name") << u"Unit #1 notes?"_s << 5701 << u"pdfViewPage"_s;
    QTest::newRow("Word: nothing opens") << u"Worksheet"_s << 5702 << QString();
    QTest::newRow("quiz lesson: the start dialog")
        << u"JavaScript Check-up"_s << 5703 << u"startQuizDialog"_s;
}

void TestCourseView::lessonOpeners()
{
    QFETCH(QString, lesson);
    QFETCH(int, id);
    QFETCH(QString, opens);
    MyCourseDetailsView *view = openCourse(2);
    expandAll(view);
    QWidget *row = rowTitled(view, lesson);
    QVERIFY2(row, qPrintable(lesson));
    // Taken once the course screen is up, so that depth + 1 means one screen or dialog was added
    // and not two.
    const int depth = m_fx.rootDepth();
    DetailsFixture::tap(row);
    // A quiz lesson has to fetch its details before its dialog can open, and the overlay is up
    // meanwhile. For the other lessons this passes as soon as the overlay is down.
    QTRY_VERIFY(!view->isLoaderOverlayShown());
    QCOMPARE(courses()->selectedLessonId(), id);
    QVERIFY(row->property("selected").toBool());
    // The selection was checked above, before this return: a lesson that opens nothing is still
    // marked as selected.
    if (opens.isEmpty()) {
        QCOMPARE(m_fx.rootDepth(), depth);
        return;
    }
    QCOMPARE(m_fx.rootDepth(), depth + 1);
    QWidget *top = m_fx.rootTop();
    // The dialog sits inside the top entry instead of being it, so it is looked up as a child,
    // while the full screens are recognised by the top's own object name. A dialog appearing for
    // another row fails on the comparison that follows.
    if (auto *dialog = top->findChild<StartQuizDialog *>()) {
        QCOMPARE(opens, u"startQuizDialog"_s);
        QCOMPARE(dialog->findChild<QLabel *>(u"startQuizTime"_s)->text(),
                 StartQuizDialog::timeLine(obtainController<QuizController>()->quizDetails()));
        // These are the two numbers of the start request, /api/quiz-start/2/3, where the course
        // comes before the quiz.
        QCOMPARE(obtainController<QuizController>()->lessonQuizId(), 3);
        QCOMPARE(obtainController<QuizController>()->courseId(), 2);
        QVERIFY(m_fx.lastRequestTo(u"/api/get-lesson-quiz-details/3"_s));
        DetailsFixture::tap(dialog->cancelButton());
        QTRY_COMPARE(m_fx.rootDepth(), depth);
        return;
    }
    QCOMPARE(top->objectName(), opens);
    if (auto *player = qobject_cast<YQPlayer *>(top)) {
        QCOMPARE(player->watermarkText, QString::fromLatin1(fake::studentEmail));
        QCOMPARE(player->videoUrl, u"Jx2Rt5Mn8Qe"_s);
        QCOMPARE(player->title, lesson);
        QCOMPARE(player->locale, u"ar"_s);
    } else {
        auto *pdf = qobject_cast<PDFViewPage *>(top);
        QVERIFY(pdf);
        // The page holds the address as plain text, with "#" and "?" unescaped. Parsed as it
        // stands, "#" would begin the fragment and cut the path off after "Unit ", so reaching
        // Shown below depends on the name being encoded for the request.
        QCOMPARE(pdf->url, m_fx.backend().rootUrl() + u"/uploads/lessons/Unit #1 notes?.pdf"_s);
        QCOMPARE(pdf->title, lesson);
        QTRY_COMPARE_WITH_TIMEOUT(pdf->state(), PDFViewPage::State::Shown, 10000);
    }
    m_fx.navigator()->back();
    QCOMPARE(m_fx.rootTop(), view);
    // The selection stays until the screen closes.
    QCOMPARE(courses()->selectedLessonId(), id);
}

void TestCourseView::catalogueOpensTheRealPdfPage()
{
    m_fx.openShellAs(false);
    // The fixture's openCourse() gives the catalogue's page; the one in this class waits for the
    // learning screen, which a guest does not get here.
    CourseDetailsPage *page = m_fx.openCourse(1);
    DetailsFixture::tap(DetailsFixture::shown(page, u"curriculumTab"_s));
    expandAll(page);
    QWidget *row = rowTitled(page, u"HTML cheat sheet"_s);
    QVERIFY(row);
    DetailsFixture::tap(row);
    // Read without a wait, so the page has to be on top by the time the tap returns. Its document
    // loads afterwards, which is why the state gets a timeout.
    auto *pdf = qobject_cast<PDFViewPage *>(m_fx.rootTop());
    QVERIFY(pdf);
    QCOMPARE(pdf->url, m_fx.backend().rootUrl() + u"/uploads/lessons/html-cheat-sheet.pdf"_s);
    QTRY_COMPARE_WITH_TIMEOUT(pdf->state(), PDFViewPage::State::Shown, 10000);
}

void TestCourseView::failedDetailsShowEmptyScreen()
{
    m_fx.backend().overrideRoute({.path = u"/api/get-course-details/2"_s, .status = 500});
    // The catalogue's own load fails too, so the screen is opened the learning way.
    m_fx.quiet();
    learning::openMyCourse(2);
    MyCourseDetailsView *view = nullptr;
    // The same wait as in openCourse(): the scroll view has to appear after a failed load too, so
    // the screen does not stay on its spinner.
    QVERIFY(QTest::qWaitFor(
        [&] {
            view = qobject_cast<MyCourseDetailsView *>(m_fx.rootTop());
            return view && view->scrollView();
        },
        10000));
    QVERIFY(view->findChildren<QWidget *>(u"chapterCard"_s).isEmpty());
    QCOMPARE(view->findChild<QLabel *>(u"collapsedTitle"_s)->text(), QString());
    QVERIFY(view->findChildren<QWidget *>(u"commentRow"_s).isEmpty());
}

void TestCourseView::commentPictures()
{
    MyCourseDetailsView *view = openCourse(2);
    const QString root = m_fx.backend().rootUrl();
    m_fx.quiet();
    // Puts new details straight into the controller, from which the open screen takes its content.
    // The four comments cover an empty picture address, no user at all, a picture the backend has
    // and one it lacks; their order gives the indexes used below.
    courses()->courseDetails.set(courseFrom((R"({"id": 2, "title": "Pictures", "comments": [
        {"comment": "no picture", "commentDate": "today", "user": {"name": "Empty", "image": ""}},
        {"comment": "no author"},
        {"comment": "with picture", "commentDate": "today", "user": {"name": "Shown", "image": ")" +
                                             root.toUtf8() + R"(/uploads/users/4.png"}},
        {"comment": "broken picture", "user": {"name": "Broken", "image": ")" +
                                             root.toUtf8() + R"(/uploads/users/none.png"}}]})")));
    QTRY_VERIFY(view->scrollView());
    DetailsFixture::tap(DetailsFixture::shown(view, u"myQuestionsTab"_s));
    const QList<NetworkImageWidget *> pictures =
        view->findChildren<NetworkImageWidget *>(u"commentAuthorPicture"_s);
    QCOMPARE(pictures.size(), 4);
    // With no address there is nothing to load, so the first two have failed already and need no
    // wait. The other two depend on an answer and are polled.
    QCOMPARE(pictures[0]->state(), NetworkImageWidget::State::Failed);
    QCOMPARE(pictures[1]->state(), NetworkImageWidget::State::Failed);
    QTRY_COMPARE(pictures[2]->state(), NetworkImageWidget::State::Loaded);
    QTRY_COMPARE(pictures[3]->state(), NetworkImageWidget::State::Failed);
    m_fx.settle();
    // Only the two real addresses were asked for.
    QStringList asked;
    for (const fake::RecordedRequest &request : m_fx.backend().requests()) {
        if (request.path.startsWith(u"/uploads/users/"_s))
            asked << request.path;
    }
    // (4.png may come from the picture cache of an earlier test.)
    QVERIFY(asked.contains(u"/uploads/users/none.png"_s));
    for (const QString &path : asked)
        QVERIFY2(path == u"/uploads/users/4.png"_s || path == u"/uploads/users/none.png"_s, qPrintable(path));
    // Missing values are empty, never "null".
    QList<QLabel *> authors = view->findChildren<QLabel *>(u"commentAuthor"_s);
    // Index 1 is the comment that has neither a user nor a date.
    QCOMPARE(authors[1]->text(), QString());
    QCOMPARE(view->findChildren<QLabel *>(u"commentDate"_s)[1]->text(), QString());
}

void TestCourseView::blanksSendNothing()
{
    MyCourseDetailsView *view = openCourse(2);
    DetailsFixture::tap(DetailsFixture::shown(view, u"myQuestionsTab"_s));
    field(view)->setFocus();
    QTest::keyClicks(field(view), u"   "_s);
    // Return is an ordinary line break in this field and does not send.
    QTest::keyClick(field(view), Qt::Key_Return);
    QTest::keyClicks(field(view), u"  "_s);
    DetailsFixture::tap(sendButton(view));
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(u"/api/comment"_s), 0);
    // The ignored send leaves the text as typed: three spaces, the line break, two spaces.
    QCOMPARE(courses()->commentController(), u"   \n  "_s);
}

void TestCourseView::postedQuestionSelectsTheTab()
{
    MyCourseDetailsView *view = openCourse(2);
    DetailsFixture::tap(DetailsFixture::shown(view, u"myQuestionsTab"_s));
    QVERIFY(view->findChildren<QWidget *>(u"commentRow"_s).isEmpty());
    // Holds the answer back for half a second, so that the posting state can be checked before the
    // reply ends it.
    m_fx.backend().overrideRoute({.method = "POST", .path = u"/api/comment"_s, .delay = 500ms});
    // Slow enough to see the reload's spinner.
    m_fx.backend().overrideRoute({.method = "GET", .path = u"/api/get-course-details/2"_s, .delay = 500ms});
    // The outer spaces matter: blank text is refused, but text with something in it has to be sent
    // and shown as typed, without trimming. The checks on the sent field and the new row expect
    // them.
    QTest::keyClicks(field(view), u"  Is there a quiz?  "_s);
    DetailsFixture::tap(sendButton(view));
    // Read straight after the tap, with no wait: the flag has to be up by then, as it is what
    // makes the second tap harmless.
    QVERIFY(courses()->isCommentLoading());
    QVERIFY(sendButton(view)->property("posting").toBool());
    // A second send while the first is on its way is ignored.
    DetailsFixture::tap(sendButton(view));
    // While the details reload the whole content gives way to the spinner, then comes back on the tab.
    QTRY_VERIFY(view->isShowingIndicator());
    QTRY_VERIFY_WITH_TIMEOUT(view->scrollView(), 5000);
    QCOMPARE(tab(), int(MyCourseDetailsTabController::QuestionsTab));
    QVERIFY(DetailsFixture::shown(view, u"questionsAnswerWidget"_s));
    // Both are checked, because the text lives in the controller as well as in the widget and has
    // to be emptied in both.
    QCOMPARE(courses()->commentController(), QString());
    QCOMPARE(field(view)->toPlainText(), QString());
    QCOMPARE(m_fx.noticeTitle(), u"Success"_s);
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(u"/api/comment"_s), 1);
    QByteArray sent;
    // Has a value here, since the count just checked is 1; the dereference below relies on that.
    const std::optional<fake::RecordedRequest> request = m_fx.lastRequestTo(u"/api/comment"_s);
    for (const fake::FormField &f : request->fields) {
        if (f.name == u"comment"_s)
            sent = f.value;
    }
    QCOMPARE(sent, QByteArray("  Is there a quiz?  "));
    const QList<QLabel *> texts = view->findChildren<QLabel *>(u"commentText"_s);
    // The course had no comments at the start, so the single row is the new question, brought in
    // by the reload.
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0]->text(), u"  Is there a quiz?  "_s);
}

void TestCourseView::refusedQuestionKeepsTheText()
{
    MyCourseDetailsView *view = openCourse(2);
    DetailsFixture::tap(DetailsFixture::shown(view, u"myQuestionsTab"_s));
    m_fx.backend().overrideRoute({.method = "POST",
                                  .path = u"/api/comment"_s,
                                  .status = 422,
                                  .body = R"({"success":false,"message":"Too short"})"});
    // Goes to another tab and back first, so that the typing is done in a field that has been
    // through a tab change.
    DetailsFixture::tap(DetailsFixture::shown(view, u"myCurriculumTab"_s));
    DetailsFixture::tap(DetailsFixture::shown(view, u"myQuestionsTab"_s));
    QTest::keyClicks(field(view), u"Hm"_s);
    DetailsFixture::tap(sendButton(view));
    // The flag is raised within the tap, so finding it down means that the refusal has been
    // handled. Checked earlier, the kept text would prove nothing.
    QTRY_VERIFY(!courses()->isCommentLoading());
    QCOMPARE(field(view)->toPlainText(), u"Hm"_s);
    QCOMPARE(tab(), int(MyCourseDetailsTabController::QuestionsTab));
    // A refusal must not reload the details; the spinner would mean that it did.
    QVERIFY(!view->isShowingIndicator());
}

void TestCourseView::closingEmptiesFieldAndSelection()
{
    MyCourseDetailsView *view = openCourse(2);
    expandAll(view);
    // This lesson opens nothing, so it sets a selection and leaves the course screen on top for
    // the next taps.
    DetailsFixture::tap(rowTitled(view, u"Worksheet"_s));
    DetailsFixture::tap(DetailsFixture::shown(view, u"myQuestionsTab"_s));
    QTest::keyClicks(field(view), u"draft"_s);
    QCOMPARE(courses()->commentController(), u"draft"_s);
    // Becomes null when the screen is deleted, which may be after the tap has returned, hence the
    // wait. The plain pointer is not to be used from then until it is assigned again.
    const QPointer<MyCourseDetailsView> closing(view);
    DetailsFixture::tap(view->findChild<QWidget *>(u"detailsBackRow"_s));
    QTRY_VERIFY(!closing);
    QCOMPARE(courses()->commentController(), QString());
    QCOMPARE(courses()->selectedLessonId(), 0);
    // Another course shows that the draft does not carry over. It comes with two comments of its
    // own, whereas course 2 starts with none.
    view = openCourse(1);
    DetailsFixture::tap(DetailsFixture::shown(view, u"myQuestionsTab"_s));
    QCOMPARE(field(view)->toPlainText(), QString());
    QCOMPARE(view->findChildren<QWidget *>(u"commentRow"_s).size(), 2);
}

void TestCourseView::startDialogTimeLine_data()
{
    QTest::addColumn<QByteArray>("quiz");
    QTest::addColumn<QString>("line");
    // Without a quiz the time is empty and the spaces on both sides of it remain, which gives the
    // double space.
    QTest::newRow("no quiz") << QByteArray() << u"Quiz Time:  minute(s)"_s;
    QTest::newRow("per question") << QByteArray(R"({"question_time_type": 0, "question_time": 2})")
                                  << u"Quiz Time: 2 minute(s) per question"_s;
    QTest::newRow("whole quiz") << QByteArray(R"({"question_time_type": 1, "question_time": 30})")
                                << u"Quiz Time: 30 minute(s)"_s;
    // A missing type reads as the whole-quiz form and not as type 0, which would add "per
    // question".
    QTest::newRow("no type") << QByteArray(R"({"question_time": 5})") << u"Quiz Time: 5 minute(s)"_s;
}

void TestCourseView::startDialogTimeLine()
{
    QFETCH(QByteArray, quiz);
    QFETCH(QString, line);
    // An empty row becomes a course without the quiz key, which differs from a quiz with no values
    // in it.
    const CourseMain details = courseFrom(quiz.isEmpty() ? QByteArray("{}") : R"({"quiz": )" + quiz + "}");
    QCOMPARE(StartQuizDialog::timeLine(details), line);
}

void TestCourseView::refusedStartKeepsTheDialog()
{
    // The dialog gets its actions from this test and not from the quiz controller: the first start
    // is refused, the second accepted.
    Rx<bool> starting{false};
    QList<bool> answers{false, true};
    int started = 0;
    StartQuizDialog::Actions actions;
    actions.isStartLoading = &starting;
    // Uses the locals by reference across a suspension, so they have to outlive a start under way.
    // The test meets this by waiting for each start to end before it returns.
    actions.start = [&]() -> QCoro::Task<bool> {
        starting.set(true);
        // Keeps the spinner up long enough for polling to catch it both appearing and going.
        co_await QCoro::sleepFor(200ms);
        starting.set(false);
        // Each start uses up one answer, so the list has to hold as many as the test taps.
        co_return answers.takeFirst();
    };
    actions.started = [&] { ++started; };
    const QPointer<StartQuizDialog> dialog = StartQuizDialog::open(CourseMain(), 7.2, actions);
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>(u"startQuizTitle"_s)->text(), u"Start Quiz"_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"startQuizQuestion"_s)->text(),
             u"Do you want to start the quiz?"_s);
    DetailsFixture::tap(dialog->startButton());
    QTRY_VERIFY(dialog->isShowingSpinner());
    QTRY_VERIFY(!dialog->isShowingSpinner());
    QTRY_COMPARE(m_fx.noticeTitle(), u"Error"_s);
    // The pointer is null once the dialog is deleted, so this tells a dialog that stayed from one
    // that was closed or just hidden.
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(started, 0);
    DetailsFixture::tap(dialog->startButton());
    QTRY_VERIFY(!dialog);
    // Counts the accepted start alone; the refused one left it at 0, as checked above.
    QCOMPARE(started, 1);
}

// Shown, the dialog holds the focus on "Start": Esc closes it, Enter starts.
void TestCourseView::startDialogTakesTheKeyboard()
{
    int starts = 0;
    StartQuizDialog::Actions actions;
    actions.start = [&]() -> QCoro::Task<bool> {
        ++starts;
        co_return true;
    };
    QPointer<StartQuizDialog> dialog = StartQuizDialog::open(CourseMain(), 7.2, actions);
    QVERIFY(dialog);
    // The focus may arrive only after the dialog is shown, so it is polled. The keys then go to
    // whichever widget has the focus, as from a real keyboard, and not straight to the button.
    QTRY_COMPARE(QApplication::focusWidget(), dialog->startButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog);
    QCOMPARE(starts, 0);

    // Esc closed the first dialog, so Enter needs a new one. The counter is still 0, which makes
    // the 1 at the end this dialog's own start.
    dialog = StartQuizDialog::open(CourseMain(), 7.2, actions);
    QTRY_COMPARE(QApplication::focusWidget(), dialog->startButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!dialog);
    QCOMPARE(starts, 1);
}

void TestCourseView::quizLessonStartsTheQuiz()
{
    MyCourseDetailsView *view = openCourse(2);
    expandAll(view);
    DetailsFixture::tap(rowTitled(view, u"JavaScript Check-up"_s));
    StartQuizDialog *dialog = nullptr;
    // The expression is evaluated again on each try, so the assignment inside it leaves the dialog
    // in the variable once it exists.
    QTRY_VERIFY((dialog = m_fx.window().findChild<StartQuizDialog *>()));
    QVERIFY(!view->isLoaderOverlayShown());
    DetailsFixture::tap(dialog->startButton());
    QTRY_COMPARE_WITH_TIMEOUT(m_fx.rootTop()->objectName(), u"startQuizPage"_s, 5000);
    // A closed dialog may be hidden first and deleted later, so either state will do.
    QVERIFY(!m_fx.window().findChild<StartQuizDialog *>() ||
            !m_fx.window().findChild<StartQuizDialog *>()->isVisible());
    QVERIFY(m_fx.lastRequestTo(u"/api/quiz-start/2/3"_s));
}

void TestCourseView::quizLessonFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    // Whether the failure comes late enough for the dialog to have opened; when false, the test
    // ends after checking that none did.
    QTest::addColumn<bool>("dialog");
    QTest::newRow("details refused: no dialog") << u"/api/get-lesson-quiz-details/3"_s << 500 << false;
    // Status 0 is this table's mark for no answer at all; the test turns it into a dropped
    // connection.
    QTest::newRow("details lost: no dialog") << u"/api/get-lesson-quiz-details/3"_s << 0 << false;
    QTest::newRow("start refused: the dialog stays") << u"/api/quiz-start/2/3"_s << 403 << true;
}

void TestCourseView::quizLessonFailures()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(bool, dialog);
    fake::RouteOverride route{.path = path};
    if (status)
        route.status = status;
    else
        route.failure = fake::RouteOverride::Failure::DroppedConnection;
    // Set before the course opens, which does no harm: neither path is that of the course details,
    // so the screen itself loads as usual.
    m_fx.backend().overrideRoute(route);
    MyCourseDetailsView *view = openCourse(2);
    expandAll(view);
    const int depth = m_fx.rootDepth();
    DetailsFixture::tap(rowTitled(view, u"JavaScript Check-up"_s));
    // The overlay is down before the fetch as well as after it. Waiting for the request first
    // keeps the next wait from passing before anything has happened.
    QTRY_VERIFY(m_fx.lastRequestTo(u"/api/get-lesson-quiz-details/3"_s));
    QTRY_VERIFY(!view->isLoaderOverlayShown());
    if (!dialog) {
        QTRY_VERIFY(m_fx.notices()->isShowing());
        // Leaves time for a dialog that might open after the notice; compared at once, the depth
        // would miss it.
        QTest::qWait(200);
        QCOMPARE(m_fx.rootDepth(), depth);
        // The failed lesson stays selected, as a lesson that opens nothing does.
        QCOMPARE(courses()->selectedLessonId(), 5703);
        return;
    }
    StartQuizDialog *shown = nullptr;
    QTRY_VERIFY((shown = m_fx.window().findChild<StartQuizDialog *>()));
    DetailsFixture::tap(shown->startButton());
    QTRY_COMPARE(m_fx.noticeTitle(), u"Error"_s);
    QVERIFY(shown->isVisible());
    // Comparing pointers shows that the first dialog is still in place, not a second one put up
    // after the refusal.
    QCOMPARE(m_fx.rootTop()->findChild<StartQuizDialog *>(), shown);
}

void TestCourseView::screenshots()
{
    if (qEnvironmentVariableIsEmpty("DETAILS_SCREENSHOTS"))
        QSKIP("set DETAILS_SCREENSHOTS to a folder to keep pictures of the screen");
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        // init() ran once for the whole function, so each theme gets a fresh shell here.
        m_fx.resetLearning();
        Themes::apply(mode);
        const QString suffix = mode == ThemeMode::Dark ? u"-dark"_s : u"-light"_s;
        MyCourseDetailsView *view = openCourse(2);
        expandAll(view);
        // Opens nothing, so the picture shows the curriculum with a selected row.
        DetailsFixture::tap(rowTitled(view, u"Worksheet"_s));
        m_fx.picture(u"my-course-curriculum"_s + suffix);
        DetailsFixture::tap(DetailsFixture::shown(view, u"myFilesTab"_s));
        m_fx.picture(u"my-course-files"_s + suffix);
        m_fx.navigator()->back();
        view = openCourse(1);
        DetailsFixture::tap(DetailsFixture::shown(view, u"myQuestionsTab"_s));
        QTest::keyClicks(field(view), u"A question about the cascade"_s);
        m_fx.picture(u"my-course-qa"_s + suffix);
        QScrollBar *outer = view->scrollView()->scrollArea()->verticalScrollBar();
        outer->setValue(outer->maximum());
        m_fx.picture(u"my-course-collapsed"_s + suffix);
        Rx<bool> starting{false};
        StartQuizDialog::Actions actions;
        actions.isStartLoading = &starting;
        StartQuizDialog *dialog = StartQuizDialog::open(
            courseFrom(R"({"quiz": {"question_time_type": 0, "question_time": 2}})"), 7.2, actions);
        m_fx.picture(u"start-quiz-dialog"_s + suffix);
        // Raising the flag by hand brings up the starting state with no start under way, so the
        // picture does not depend on timing.
        starting.set(true);
        m_fx.picture(u"start-quiz-dialog-starting"_s + suffix);
        // Has to come before the end of the loop body, where the flag whose address the dialog was
        // given goes out of scope.
        m_fx.navigator()->closeModal(dialog);
    }
    // The Arabic pictures are taken in the light theme, and the process is left in it.
    Themes::apply(ThemeMode::Light);
    m_fx.reset();
    m_fx.storeStudentToken();
    m_fx.serveLanguage("ar", R"j({"Curriculum":"المنهج","Files":"الملفات","Q/A":"سؤال وجواب",)j"
                             R"j("Hour(s)":"ساعة","Add Comment":"أضف تعليقا","Back":"رجوع"})j");
    m_fx.openShell();
    MyCourseDetailsView *view = openCourse(2);
    expandAll(view);
    m_fx.picture(u"my-course-curriculum-arabic"_s);
    DetailsFixture::tap(DetailsFixture::shown(view, u"myQuestionsTab"_s));
    m_fx.picture(u"my-course-qa-arabic"_s);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output is
// included below; without it the meta-object would be missing at link time.
QTEST_MAIN(TestCourseView)
#include "test_course_view.moc"

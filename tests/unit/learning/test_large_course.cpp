// A course of 60 chapters, 600 lessons and 25 reviews against the same course with its 5 lessons,
// in the course details page and in the enrolled student's course screen: the widgets each tab
// makes, and the processor time to open the page and to switch its tabs.

#include "learning_fixture.h"

#include "core/json/json.h"
#include "features/learning/views/course_view/my_course_details_view.h"
#include "features/learning/views/course_view/open_my_course.h"
#include "features/catalogue/views/details_page.h"
#include "ui/kit/custom_expansion_tile_card.h"
#include "ui/kit/lazy_column.h"
#include "support/thread_cpu_clock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int smallId = 1;
constexpr int smallLessons = 5;
// The large course, and one twice as long that must cost no more widgets than it.
constexpr int largeId = 2;
constexpr int twiceId = 3;
constexpr int lessonsPerChapter = 10;
// The large course may take this much longer than the small one, beside a little time of its own
// that a busy machine adds to any run.
constexpr double timeFactor = 1.5;
constexpr qint64 slackMs = 100;
constexpr int runs = 5;

struct Grown {
    int id;
    int chapters;
    int reviews;
};
constexpr Grown large{largeId, 60, 25};
constexpr Grown twice{twiceId, 120, 50};

QByteArray get(const QString &url)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
        qFatal("no answer from %s", qPrintable(url));
    reply->deleteLater();
    return reply->readAll();
}

// The small course's own answer grown to the large course: the same header and description, the
// lessons' kinds in turn (video, PDF, quiz, locked video), each review a different length.
QByteArray grownAnswer(const QByteArray &smallAnswer, const Grown &grown)
{
    Json answer = Json::parse(smallAnswer.toStdString());
    Json &course = answer["data"];
    course["id"] = grown.id;
    Json chapterList = Json::array();
    Json lessonList = Json::array();
    for (int c = 1; c <= grown.chapters; ++c) {
        chapterList.push_back({{"id", c}, {"course_id", grown.id}, {"name", "Chapter " + std::to_string(c)}});
        for (int l = 1; l <= lessonsPerChapter; ++l) {
            const int id = (c - 1) * lessonsPerChapter + l;
            Json lesson = {{"id", id}, {"course_id", grown.id}, {"chapter_id", c},
                           {"name", "Lesson " + std::to_string(id)}, {"duration", std::to_string(l + 3)},
                           {"is_lock", 0}, {"is_quiz", 0}, {"host", "Youtube"}, {"video_url", "kq7Wm3Tz9Xa"}};
            switch (id % 4) {
            case 1:
                lesson["host"] = "PDF";
                lesson["video_url"] = "uploads/lessons/html-cheat-sheet.pdf";
                break;
            case 2:
                lesson["is_quiz"] = 1;
                lesson["quiz_id"] = 3;
                lesson["quiz"] = Json::array({{{"title", "Quiz " + std::to_string(id)}}});
                break;
            case 3:
                lesson["is_lock"] = 1;
                break;
            }
            lessonList.push_back(lesson);
        }
    }
    course["chapters"] = chapterList;
    course["lessons"] = lessonList;
    const Json firstReview = course["reviews"].at(0);
    Json reviewList = Json::array();
    for (int r = 1; r <= grown.reviews; ++r) {
        Json review = firstReview;
        review["id"] = r;
        review["star"] = 1 + r % 5;
        review["userName"] = "Reviewer " + std::to_string(r);
        review["comment"] = std::string(size_t(20 + (r * 37) % 200), char('a' + r % 26));
        reviewList.push_back(review);
    }
    course["reviews"] = reviewList;
    return QByteArray::fromStdString(answer.dump());
}

struct Figures {
    qint64 openMs = 0;
    qint64 switchMs = 0;
    // Widgets of the page after it opened, and after each tab was shown.
    QList<int> widgets;
};

int widgetCount(const QWidget *page)
{
    return int(page->findChildren<QWidget *>().size());
}

} // namespace

class TestLargeCourse : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_fx.resetLearning(); }
    void cleanupTestCase() { m_fx.reset(); }

    void pagesCostWhatTheirViewHolds_data();
    void pagesCostWhatTheirViewHolds();
    void chaptersComeAsTheListScrolls();
    void tabWalksThroughEveryChapter();
    void screenshots();

private:
    // Opens course id on the screen named screen and shows each of its tabs in turn, runs times.
    Figures measure(const QString &screen, int id, int runs);
    // Loads course id's details for screen, as a course tap does before it pushes the page. The
    // grown courses must be served.
    void load(const QString &screen, int id);
    QWidget *push(const QString &screen);
    void serveGrownCourses();

    LearningFixture m_fx;
    QHash<int, QByteArray> m_answers;
};

void TestLargeCourse::initTestCase()
{
    m_fx.startLearning();
    const QByteArray small = get(m_fx.backend().apiUrl() + u"/get-course-details/"_s + QString::number(smallId));
    for (const Grown &grown : {large, twice})
        m_answers.insert(grown.id, grownAnswer(small, grown));
}

void TestLargeCourse::serveGrownCourses()
{
    for (auto answer = m_answers.cbegin(); answer != m_answers.cend(); ++answer)
        m_fx.backend().overrideRoute({.method = "GET",
                                      .path = u"/api/get-course-details/"_s + QString::number(answer.key()),
                                      .status = 200,
                                      .body = answer.value()});
}

void TestLargeCourse::load(const QString &screen, int id)
{
    CourseMain details;
    if (screen == u"courseDetailsPage"_s) {
        HomeController *home = obtainController<HomeController>();
        home->courseId.set(id);
        QCoro::waitFor(home->getCourseDetails());
        details = home->courseDetails();
    } else {
        MyCourseController *courses = obtainController<MyCourseController>();
        courses->courseId.set(id);
        QCoro::waitFor(courses->getCourseDetails());
        details = courses->courseDetails();
    }
    m_fx.settle();
    const qsizetype lessons = details.lessons.value_or(QList<Lesson>()).size();
    const qsizetype expected = id == smallId ? smallLessons : (id == largeId ? large : twice).chapters * lessonsPerChapter;
    if (lessons != expected)
        qFatal("course %d came with %lld lessons", id, qint64(lessons));
}

QWidget *TestLargeCourse::push(const QString &screen)
{
    QWidget *page = nullptr;
    if (screen == u"courseDetailsPage"_s)
        page = new CourseDetailsPage;
    else
        page = new MyCourseDetailsView;
    m_fx.navigator()->push(page);
    return page;
}

Figures TestLargeCourse::measure(const QString &screen, int id, int runs)
{
    const QStringList tabs = screen == u"courseDetailsPage"_s
                                 ? QStringList{u"curriculumTab"_s, u"reviewsTab"_s, u"descriptionTab"_s}
                                 : QStringList{u"myFilesTab"_s, u"myQuestionsTab"_s, u"myCurriculumTab"_s};
    Figures figures;
    QList<qint64> opens, switches;
    m_fx.resetLearning();
    serveGrownCourses();
    load(screen, id);
    for (int run = 0; run < runs; ++run) {
        qint64 start = support::threadCpuMs();
        QWidget *page = push(screen);
        // Drawn: laid out and painted as the window's next frame would be.
        m_fx.window().grab();
        opens << support::threadCpuMs() - start;
        if (run == 0)
            figures.widgets << widgetCount(page);
        qint64 switching = 0;
        for (const QString &tab : tabs) {
            QWidget *button = DetailsFixture::shown(page, tab);
            if (!button)
                qFatal("no tab %s", qPrintable(tab));
            start = support::threadCpuMs();
            DetailsFixture::tap(button);
            m_fx.window().grab();
            switching += support::threadCpuMs() - start;
            if (run == 0)
                figures.widgets << widgetCount(page);
        }
        switches << switching;
        m_fx.navigator()->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The fastest run: another process's load only ever adds time to a run, so the minimum is the
    // figure least moved by a busy machine.
    figures.openMs = *std::min_element(opens.cbegin(), opens.cend());
    figures.switchMs = *std::min_element(switches.cbegin(), switches.cend());
    return figures;
}

void TestLargeCourse::pagesCostWhatTheirViewHolds_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("course details page") << u"courseDetailsPage"_s;
    QTest::newRow("enrolled course screen") << u"myCourseDetailsView"_s;
}

void TestLargeCourse::pagesCostWhatTheirViewHolds()
{
    QFETCH(QString, screen);
    const Figures small = measure(screen, smallId, runs);
    const Figures grown = measure(screen, largeId, runs);
    const Figures longer = measure(screen, twiceId, 1);
    QStringList counts;
    for (int i = 0; i < small.widgets.size(); ++i)
        counts << u"%1/%2/%3"_s.arg(small.widgets.at(i)).arg(grown.widgets.at(i)).arg(longer.widgets.at(i));
    qInfo("%s, 5 lessons / 600 lessons: open %lld/%lld ms, tab switches %lld/%lld ms; widgets with 5/600/1200 "
          "lessons at open and after each tab: %s",
          qPrintable(screen), small.openMs, grown.openMs, small.switchMs, grown.switchMs,
          qPrintable(counts.join(u", "_s)));

    // What the page makes depends on what its view holds, not on the course's length: a course
    // twice as long makes exactly as many widgets. Unlike times, the count does not depend on the
    // machine.
    QCOMPARE(longer.widgets, grown.widgets);
    QVERIFY2(grown.openMs <= small.openMs * timeFactor + slackMs,
             qPrintable(u"open: %1 ms against %2 ms"_s.arg(grown.openMs).arg(small.openMs)));
    QVERIFY2(grown.switchMs <= small.switchMs * timeFactor + slackMs,
             qPrintable(u"tab switches: %1 ms against %2 ms"_s.arg(grown.switchMs).arg(small.switchMs)));
}

// The chapters below the view come as the list scrolls, in order and in place; a chapter's lessons
// come when it opens, and the keyboard takes them in the list's order whatever order they came in.
void TestLargeCourse::chaptersComeAsTheListScrolls()
{
    serveGrownCourses();
    load(u"myCourseDetailsView"_s, largeId);
    QWidget *page = push(u"myCourseDetailsView"_s);
    QTRY_VERIFY(DetailsFixture::shown(page, u"curriculumWidget"_s));
    auto *scroll = DetailsFixture::shown<QScrollArea>(page, u"curriculumWidget"_s);
    auto *list = qobject_cast<LazyColumn *>(scroll->widget());
    QVERIFY(list);
    QCOMPARE(list->count(), large.chapters);
    QVERIFY(list->madeCount() > 0 && list->madeCount() < 20);
    QVERIFY(page->findChildren<QWidget *>(u"lessonRow"_s).isEmpty());

    const auto card = [list](int index) { return qobject_cast<CustomExpansionTileCard *>(list->item(index)); };
    const auto header = [&](int index) { return card(index)->findChild<QWidget *>(u"expansionHeader"_s); };
    // The second chapter opens first: its rows come before the first chapter's.
    DetailsFixture::tap(header(1));
    DetailsFixture::tap(header(0));
    QTRY_COMPARE(page->findChildren<QWidget *>(u"lessonRow"_s).size(), 2 * lessonsPerChapter);
    QTRY_COMPARE(card(0)->controllerValue(), 1.0);
    QTRY_COMPARE(card(1)->controllerValue(), 1.0);
    QTRY_COMPARE(card(1)->y(), card(0)->geometry().bottom() + 1 + list->spacing());

    const QList<QWidget *> firstRows = card(0)->findChildren<QWidget *>(u"lessonRow"_s);
    const QList<QWidget *> secondRows = card(1)->findChildren<QWidget *>(u"lessonRow"_s);
    QCOMPARE(firstRows.last()->nextInFocusChain(), header(1));
    QCOMPARE(header(1)->nextInFocusChain(), secondRows.first());

    // Down to the end, the header collapsed: every chapter is made, one under the other, the last
    // in view.
    QScrollBar *outer = qobject_cast<MyCourseDetailsView *>(page)->scrollView()->scrollArea()->verticalScrollBar();
    outer->setValue(outer->maximum());
    QScrollBar *bar = scroll->verticalScrollBar();
    // The scroll range follows the column's height once the layouts have run.
    const auto lastInView = [&] {
        bar->setValue(bar->maximum());
        const QWidget *last = list->item(large.chapters - 1);
        return last && QRect(QPoint(0, bar->value()), scroll->viewport()->size()).contains(last->geometry());
    };
    QTRY_VERIFY_WITH_TIMEOUT(lastInView(), 10000);
    QCOMPARE(list->madeCount(), large.chapters);
    for (int index = 1; index < large.chapters; ++index)
        QCOMPARE(card(index)->y(), card(index - 1)->geometry().bottom() + 1 + list->spacing());
    QCOMPARE(DetailsFixture::textsIn(card(large.chapters - 1)).mid(0, 1), QStringList{u"60. "_s});
}

// The keyboard reaches chapters that were not made yet, in order, and opens one with Enter.
void TestLargeCourse::tabWalksThroughEveryChapter()
{
    serveGrownCourses();
    load(u"courseDetailsPage"_s, largeId);
    QWidget *page = push(u"courseDetailsPage"_s);
    DetailsFixture::tap(DetailsFixture::shown(page, u"curriculumTab"_s));
    auto *scroll = DetailsFixture::shown<QScrollArea>(page, u"Tab2"_s);
    QVERIFY(scroll);
    auto *list = qobject_cast<LazyColumn *>(scroll->widget());
    QVERIFY(list && list->madeCount() > 0);
    const auto header = [list](int index) {
        return list->item(index) ? list->item(index)->findChild<QWidget *>(u"expansionHeader"_s) : nullptr;
    };
    header(0)->setFocus(Qt::TabFocusReason);
    const int steps = list->madeCount() + 10;
    for (int index = 1; index <= steps; ++index) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(header(index) && header(index)->hasFocus(), qPrintable(u"Tab %1"_s.arg(index)));
    }
    QTest::keyClick(header(steps), Qt::Key_Return);
    auto *opened = qobject_cast<CustomExpansionTileCard *>(list->item(steps));
    QTRY_VERIFY(opened->isExpanded());
    QTRY_COMPARE(opened->findChildren<QWidget *>(u"lessonRow"_s).size(), lessonsPerChapter);
}

void TestLargeCourse::screenshots()
{
    if (qEnvironmentVariableIsEmpty("DETAILS_SCREENSHOTS"))
        QSKIP("set DETAILS_SCREENSHOTS to a folder to keep pictures of the screen");
    const auto scrolledDown = [](QWidget *page, const QString &tab) {
        auto *details = page->findChild<DetailsScrollView *>();
        details->scrollArea()->verticalScrollBar()->setValue(details->scrollArea()->verticalScrollBar()->maximum());
        QScrollBar *inner = DetailsFixture::shown<QScrollArea>(page, tab)->verticalScrollBar();
        for (int step = 0; step < 4; ++step) {
            inner->setValue(inner->value() + 400);
            QCoreApplication::processEvents();
        }
    };
    for (const QString &look : {u"light"_s, u"dark"_s, u"arabic"_s}) {
        m_fx.resetLearning();
        if (look == u"arabic"_s) {
            m_fx.reset();
            m_fx.storeStudentToken();
            m_fx.serveLanguage("ar", R"j({"Curriculum":"المنهج","Reviews":"التقييمات","Hour(s)":"ساعة","Back":"رجوع"})j");
            m_fx.openShell();
        }
        serveGrownCourses();
        Themes::apply(look == u"dark"_s ? ThemeMode::Dark : ThemeMode::Light);
        load(u"courseDetailsPage"_s, largeId);
        QWidget *page = push(u"courseDetailsPage"_s);
        DetailsFixture::tap(DetailsFixture::shown(page, u"curriculumTab"_s));
        scrolledDown(page, u"Tab2"_s);
        const QList<QWidget *> headers = page->findChildren<QWidget *>(u"expansionHeader"_s);
        for (qsizetype at = 0; at + 1 < headers.size(); ++at) {
            if (headers.at(at)->visibleRegion().boundingRect().height() > 40) {
                DetailsFixture::tap(headers.at(at));
                // The next chapter shows the keyboard's focus ring.
                headers.at(at + 1)->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        m_fx.picture(u"large-course-curriculum-"_s + look);
        DetailsFixture::tap(DetailsFixture::shown(page, u"reviewsTab"_s));
        scrolledDown(page, u"Tab4"_s);
        m_fx.picture(u"large-course-reviews-"_s + look);
        m_fx.navigator()->pop();
    }
    Themes::apply(ThemeMode::Light);
}

QTEST_MAIN(TestLargeCourse)
#include "test_large_course.moc"

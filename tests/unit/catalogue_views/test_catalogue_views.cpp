// The catalogue's screens in the real shell against the in-process fake backend.

#include "unit/shell/shell_fixture.h"

#include "features/catalogue/controllers/class_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "features/learning/controllers/my_course_controller.h"
#include "core/i18n/translations.h"
#include "core/obtain_controller.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/loading_skeleton_item_widget.h"
#include "ui/kit/single_item_card_widget.h"
#include "ui/kit/styled_label.h"
#include "features/catalogue/views/all_class_view.h"
#include "features/catalogue/views/all_course_view.h"
#include "ui/kit/themed_text.h"
#include "ui/kit/refresh_scroll_area.h"
#include "ui/kit/card_grid.h"
#include "ui/kit/horizontal_strip.h"
#include "features/catalogue/views/course_card.h"
#include "features/catalogue/views/course_category_page.h"
#include "features/catalogue/views/course_opening.h"
#include "features/catalogue/views/filter_drawer.h"
#include "features/catalogue/views/home_page.h"
#include "support/fake_clock.h"
#include "support/ink.h"
#include "support/reading_rows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QScrollArea>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QUrlQuery>
#include <QWheelEvent>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// QVERIFY returns from this helper only, so a null widget marks the test as failed while the
// calling test goes on to its next line. The point is in the widget's own coordinates, which is
// what QTest::mouseClick expects.
void click(QWidget *widget)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Reads the cards that exist under root at this moment, in the order findChildren() gives them.
// The tests call it before and after an action and compare the two lists, so it tells both a
// changed set and a changed order.
QStringList cardTitles(QWidget *root, const QString &name = u"courseCard"_s)
{
    QStringList titles;
    // Cards just added show on the next pass of the event loop: count them all.
    for (auto *card : root->findChildren<SingleItemCardWidget *>(name))
        titles << card->title;
    return titles;
}

// Makes a choice in a drop-down as a user's pick does.
void choose(QComboBox *box, int index)
{
    // QComboBox emits activated() for a user's pick but not for setCurrentIndex(), so the signal
    // is sent by hand. The index is set first, so that a slot on activated() already reads the new
    // choice from the box.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// What a label draws, without any background.
QImage textPixels(QWidget *label)
{
    // The image starts transparent and the render flags leave out DrawWindowBackground, so the
    // text is what differs between two images. Labels of equal size can then be compared pixel by
    // pixel.
    QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Looks the controller up at each call, so no pointer to it is carried from one test to the next.
HomeController *home()
{
    return obtainController<HomeController>();
}

// Ids run from 1 to count, and both texts carry the id: a count of 2000 gives "Course 1" to
// "Course 2000". A test can therefore tell from a card's text which row of the list it shows.
QList<Course> generatedCourses(int count)
{
    QList<Course> list;
    for (int id = 1; id <= count; ++id) {
        Course course;
        course.id = id;
        course.title = u"Course %1"_s.arg(id);
        course.assignedInstructor = u"Teacher %1"_s.arg(id);
        list << course;
    }
    return list;
}

// The texts of the cards of that name that exist now.
QStringList madeCardTexts(QWidget *root, const QString &name)
{
    // Each label's whole text is one entry, so contains("Course 1") on the result matches that
    // text exactly and is not satisfied by "Course 10" or "Course 1999".
    QStringList texts;
    for (QWidget *card : root->findChildren<QWidget *>(name)) {
        for (QLabel *label : card->findChildren<QLabel *>())
            texts << label->text();
    }
    return texts;
}

// True only when all three headers are absent; one of them is enough to make it false. The tests
// use it on the category page's course request and on the lists the filter drawer loads.
bool carriesNoHeaderOfTheClient(const fake::RecordedRequest &request)
{
    return !request.hasHeader("ApiKey") && !request.hasHeader("Authorization") &&
           !request.hasHeader("Content-Type");
}

} // namespace

// One fixture serves the whole class: initTestCase() starts it once, and QTest runs init() before
// each test function and before each data row, so every row begins from a reset. A test usually
// calls openHome(), perhaps opens a further screen with a helper, acts through clicks and keys,
// then compares the widgets with the controllers' lists and with the requests the fake backend
// recorded.
class TestCatalogueViews : public QObject {
    Q_OBJECT

private:
    ShellFixture f;

    // The shell with the home page's lists loaded; a student first when signedIn.
    HomePage *openHome(bool signedIn = false)
    {
        // The token has to be stored before the shell opens, so that the shell and its first
        // requests already run as the student.
        if (signedIn)
            f.storeStudentToken();
        MainNavigationPage *shell = f.openShell();
        m_shell = shell;
        auto *page = qobject_cast<HomePage *>(shell->tabScreen(0));
        if (!page)
            return nullptr;
        // Both conditions are needed: a controller that has not begun to load also reports that it
        // is not loading, and then its course list is still empty. A timeout after 10 seconds only
        // warns and the page is returned all the same, so the calling test's own checks decide.
        if (!QTest::qWaitFor([] { return !home()->isLoading() && !home()->allCourseList.isEmpty(); }, 10000))
            qWarning("the home lists did not load");
        f.settle();
        // Drops the requests of the start-up load, so that a request count in a test starts from
        // zero once the page is handed over.
        f.backend().clearRequests();
        return page;
    }

    // openHome() under the fake's Arabic map when arabic, the UI locale then being "ar".
    HomePage *openHomeIn(bool arabic)
    {
        if (arabic) {
            QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/tests/fake_backend/data/lang_ar.json"));
            if (!file.open(QIODevice::ReadOnly))
                return nullptr;
            // The map has to be in the backend before openHome() starts the shell. An unreadable
            // file gives a null page, which the callers catch with QVERIFY.
            f.serveLanguage("ar", file.readAll());
        }
        HomePage *page = openHome();
        // Waits for the language to be fetched and checks that it took effect. A page that is open
        // but still in another locale is reported as null, since the mirrored layout under test
        // would not be there.
        if (page && arabic && (!awaitTask(app_config::stctrl()->getLanguage()).isOk() || i18n::uiLocale()() != u"ar"))
            return nullptr;
        return page;
    }

    AllCourseView *openAllCourses()
    {
        auto *view = new AllCourseView;
        f.navigator()->push(view);
        // The course list is already filled by openHome(), so only the loading state is awaited
        // here, for QTest's default time. As in openHome(), a timeout warns and leaves the verdict
        // to the test.
        if (!QTest::qWaitFor([] { return !home()->isLoading(); }))
            qWarning("the course list kept loading");
        return view;
    }

    FilterDrawer *openFilterDrawer(AllCourseView *view)
    {
        // Opens the drawer as a user does, through the app bar's button. Null means that no drawer
        // came out; otherwise the fixture settles first, because the callers read the boxes'
        // entries and hints straight away.
        click(view->appBar()->filterButton());
        if (!view->filterDrawer())
            return nullptr;
        f.settle();
        return view->filterDrawer();
    }

    // The root stack lies above the tabs: a page pushed there covers the bottom bar, while a page
    // on a tab's stack leaves it visible. Use tabStack(0) of the shell for pages that open inside
    // the Home tab.
    QWidget *rootTop() const { return f.navigator()->rootStack()->top(); }

    // Set by openHome(), so it is of use only after that call. As a QPointer it turns null when
    // the shell is destroyed, instead of pointing at the shell of an earlier test.
    QPointer<MainNavigationPage> m_shell;

private slots:
    void initTestCase() { f.start(); }
    void init() { f.reset(); }

    void homeShowsItsListsWithPictures()
    {
        HomePage *page = openHome();
        QVERIFY(page);
        HomeController *h = home();
        // The lists must hold something before the counts below are compared, or an empty page
        // beside empty lists would pass as 0 == 0.
        QVERIFY(!h->topCatList.isEmpty());
        QVERIFY(!h->popularCourseList.isEmpty());
        QVERIFY(!h->popularClassList.isEmpty());

        QCOMPARE(page->findChildren<QWidget *>(u"categoryTile"_s).size(), h->topCatList.size());
        QCOMPARE(page->findChildren<QWidget *>(u"courseCard"_s).size(), h->popularCourseList.size());
        QCOMPARE(page->findChildren<QWidget *>(u"classCard"_s).size(), h->popularClassList.size());
        QCOMPARE(page->findChildren<QWidget *>(u"popularCourseRow"_s).size(), h->popularCourseList.size());
        // The first card of the page is the first featured course.
        auto *first = page->findChild<SingleItemCardWidget *>(u"courseCard"_s);
        QCOMPARE(first->title, h->popularCourseList.at(0).title);
        QCOMPARE(first->subTitle, h->popularCourseList.at(0).assignedInstructor);
        // Pictures arrive after the card is built, so the state is polled while the event loop
        // runs; a plain comparison here would depend on timing.
        QTRY_COMPARE(first->picture()->state(), NetworkImageWidget::State::Loaded);
        auto *rowPicture = page->findChild<NetworkImageWidget *>(u"popularPicture"_s);
        QTRY_COMPARE(rowPicture->state(), NetworkImageWidget::State::Loaded);

        // Tiles take the colours by the position's two lowest bits.
        QCOMPARE(HomePage::selectColor(0), QColor::fromRgba(0xff569aff));
        QCOMPARE(HomePage::selectColor(3), QColor::fromRgba(0xffff9800));
        // Position 4 is binary 100, whose two lowest bits are 00, the same as for position 0, so
        // the colours repeat after four tiles.
        QCOMPARE(HomePage::selectColor(4), HomePage::selectColor(0));
    }

    void longTextsStayInTheirPlace()
    {
        HomePage *page = openHome();
        QVERIFY(page);
        // A category name wider than its tile ends in an ellipsis, not in a cut letter.
        bool sawLongName = false;
        for (QWidget *tile : page->findChildren<QWidget *>(u"categoryTile"_s)) {
            auto *name = tile->findChild<StyledLabel *>();
            const QRect area = name->contentsRect();
            // elidedText() returns the text unchanged when it fits the width inside the label's
            // margins, so equality below means that this tile has nothing to check.
            const QString shown = name->fontMetrics().elidedText(name->text(), Qt::ElideRight, area.width());
            if (shown == name->text())
                continue;
            sawLongName = true;
            // The expected picture comes from the same label factory, given the text already cut
            // and the same size. Equal pixels show that the tile draws exactly that shortened
            // text, in the same font and at the same place.
            const std::unique_ptr<StyledLabel> expected(CustomText::CatTitle(shown));
            expected->resize(name->size());
            QCOMPARE(textPixels(name), textPixels(expected.get()));
        }
        // Without this check the test would pass on data in which no name is too long and the loop
        // above skipped every tile.
        QVERIFY(sawLongName);

        // A two-line card title sits under the picture of its card.
        bool sawTwoLines = false;
        for (auto *card : page->findChildren<SingleItemCardWidget *>(u"courseCard"_s)) {
            StyledLabel *title = card->titleLabel();
            // A title counts as two-line when its height exceeds two line spacings. The flag only
            // has to turn true for one card; the position check below applies to every card,
            // whatever its title's height.
            sawTwoLines |= title->height() > 2 * title->fontMetrics().lineSpacing();
            // The title's origin is mapped into the card so that both sides are in the card's
            // coordinates. bottom() is the last pixel row of the picture, so the title must start
            // strictly below it.
            QVERIFY2(title->mapTo(card, QPoint()).y() > card->picture()->geometry().bottom(),
                     qPrintable(card->title));
        }
        QVERIFY(sawTwoLines);
    }

    // The mirrored home page fits its window as the English one does; its strips start at the
    // right edge and scroll from there.
    void arabicHomeFitsTheWindow()
    {
        HomePage *page = openHomeIn(true);
        QVERIFY(page);
        f.settle();
        auto *scroll = page->findChild<QScrollArea *>(u"homeScroll"_s);
        QWidget *content = page->findChild<QWidget *>(u"homeContent"_s);
        QVERIFY(content->width() <= scroll->viewport()->width());
        QWidget *viewport = scroll->viewport();
        for (const QString &name : {u"categoryStrip"_s, u"featuredCourses"_s}) {
            auto *strip = page->findChild<HorizontalStrip *>(name);
            QVERIFY2(strip, qPrintable(name));
            QWidget *first = strip->item(0);
            // Strip items are nested several widgets deep, so their position is mapped into the
            // viewport before it is compared with the viewport's own rectangle.
            const QRect inViewport(first->mapTo(viewport, QPoint()), first->size());
            // The first item stands fully in view at the right edge.
            QVERIFY2(viewport->rect().contains(inViewport), qPrintable(name));
            QVERIFY2(inViewport.right() > viewport->width() / 2, qPrintable(name));
        }
        QLabel *heading = page->findChildren<StyledLabel *>().value(0);
        QVERIFY(heading);
        // right() of a QRect is the last pixel inside it, left + width - 1. In a viewport 1000 px
        // wide the largest value allowed is therefore 999, hence the strict comparison below.
        const QRect headingRect(heading->mapTo(viewport, QPoint()), heading->size());
        QVERIFY(headingRect.left() >= 0 && headingRect.right() < viewport->width());
    }

    // A dozen cards per strip: the strips scroll inside the window's width and the page keeps
    // to it, so the headings, the "See All" links and the first cards show, in either direction.
    void stripsOfADozenScrollInsideTheWindow_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("English") << false;
        QTest::newRow("Arabic") << true;
    }
    void stripsOfADozenScrollInsideTheWindow()
    {
        QFETCH(bool, arabic);
        // Both directions run through the same checks; only the side on which a strip starts
        // depends on the flag.
        HomePage *page = openHomeIn(arabic);
        QVERIFY(page);
        QList<Course> courses;
        QList<TopCategory> categories;
        // The word has 20 letters and is repeated 15 times, which gives 300 letters without a
        // single space. Text like this cannot wrap between words, so a label that asked for its
        // full width would push the page wider than the window.
        const QString longWord = u"Supercalifragilistic"_s.repeated(15);
        for (int i = 1; i <= 12; ++i) {
            // Courses 3, 6, 9 and 12 get the long title and the odd ones get the long instructor,
            // so the strips hold both kinds of long text, apart and together: course 3 has both,
            // course 1 only the long name, course 2 neither.
            courses << Course{i, i % 3 == 0 ? longWord : u"Course number %1 with a title of some length"_s.arg(i), QString(), 123456789.99, 0, i % 2 ? longWord : u"Sara"_s};
            categories << TopCategory{Json(i), i % 3 == 0 ? longWord : u"Category %1"_s.arg(i), Json(i)};
        }
        // Setting the controller's lists directly makes the page rebuild its sections without any
        // request. The settling afterwards is needed so that the new cards are laid out before
        // their positions are measured.
        home()->topCatList.set(categories);
        home()->popularCourseList.set(courses);
        home()->popularClassList.set(courses);
        f.settle();
        auto *scroll = page->findChild<QScrollArea *>(u"homeScroll"_s);
        QWidget *viewport = scroll->viewport();
        QWidget *content = page->findChild<QWidget *>(u"homeContent"_s);
        QVERIFY2(content->width() <= viewport->width(),
                 qPrintable(u"content %1 px in %2 px"_s.arg(content->width()).arg(viewport->width())));
        // Across: the page scrolls down to whatever lies below.
        const auto inView = [viewport](QWidget *widget) {
            const int left = widget->mapTo(viewport, QPoint()).x();
            return left >= 0 && left + widget->width() <= viewport->width();
        };
        for (const QString &link : {u"seeAllFeatured"_s, u"seeAllClass"_s, u"seeAllPopular"_s})
            QVERIFY2(inView(page->findChild<QWidget *>(link)), qPrintable(link));
        // A popular row of a long title or name elides or wraps it within the page.
        for (QWidget *row : page->findChildren<QWidget *>(u"popularCourseRow"_s))
            QVERIFY(inView(row));
        // The section headings: the labels that stand directly on the page, not in a strip or a row.
        for (StyledLabel *heading : content->findChildren<StyledLabel *>()) {
            // Leaves out labels whose direct parent is a strip, a popular row or a button. Labels
            // deeper inside a strip's card pass this test, so the walk up through the parents
            // below finds those.
            const bool onPage = !qobject_cast<HorizontalStrip *>(heading->parentWidget()) &&
                                heading->parentWidget()->objectName() != u"popularCourseRow"_s &&
                                !heading->parentWidget()->inherits("QAbstractButton");
            bool inStrip = false;
            // Goes from the label up to the page's content widget and stops there. One strip
            // anywhere on the way means the label scrolls with its card and may rightly be out of
            // view.
            for (QWidget *w = heading; w && w != content; w = w->parentWidget())
                inStrip |= qobject_cast<HorizontalStrip *>(w) != nullptr;
            if (onPage && !inStrip && heading->isVisible())
                QVERIFY2(inView(heading), qPrintable(heading->text()));
        }
        for (const QString &name : {u"categoryStrip"_s, u"featuredCourses"_s, u"featuredClasses"_s}) {
            auto *strip = page->findChild<HorizontalStrip *>(name);
            QVERIFY2(strip && strip->count() == 12, qPrintable(name));
            QVERIFY2(strip->width() <= content->width(), qPrintable(name));
            // The first item stands fully in view at the start edge; the last one is a scroll away.
            QWidget *first = strip->item(0);
            QVERIFY2(inView(first), qPrintable(name));
            const int firstAt = first->mapTo(viewport, QPoint()).x();
            // The start edge is the right one in Arabic and the left one in English. So the card's
            // right side must lie beyond the middle in the first case, and its left side before
            // the middle in the second.
            QVERIFY2(arabic ? firstAt + first->width() > viewport->width() / 2 : firstAt < viewport->width() / 2,
                     qPrintable(name));
            QScrollBar *bar = strip->horizontalScrollBar();
            QVERIFY2(bar->maximum() > 0, qPrintable(name));
            QVERIFY(!inView(strip->item(11)));
            // The scroll bar's far end, whichever side it is, brings the last card.
            const int start = bar->value();
            bar->setValue(start == bar->minimum() ? bar->maximum() : bar->minimum());
            QVERIFY2(inView(strip->item(11)) && !inView(first), qPrintable(name));
            bar->setValue(start);
        }
        // A card whose instructor's name is one 300-letter word shows it on one elided line: the
        // name takes no more of the card than "Sara" does, and the picture keeps its height.
        for (const QString &name : {u"featuredCourses"_s, u"featuredClasses"_s}) {
            // Items 0 and 1 are courses 1 and 2 of the loop above. Both have an ordinary title,
            // and they differ in the instructor: the long word against "Sara". A difference in the
            // heights compared here therefore comes from the name alone.
            auto *strip = page->findChild<HorizontalStrip *>(name);
            auto *longName = qobject_cast<SingleItemCardWidget *>(strip->item(0));
            auto *shortName = qobject_cast<SingleItemCardWidget *>(strip->item(1));
            QVERIFY(longName && shortName && longName->subTitle == longWord && shortName->subTitle == u"Sara"_s);
            const auto *longLine = longName->findChild<StyledLabel *>(u"cardSubTitle"_s);
            QVERIFY2(longLine->height() == shortName->findChild<StyledLabel *>(u"cardSubTitle"_s)->height() &&
                         longName->picture()->height() == shortName->picture()->height(),
                     qPrintable(u"%1: the name takes %2 px, the picture %3 px against %4 px"_s.arg(name)
                                    .arg(longLine->height())
                                    .arg(longName->picture()->height())
                                    .arg(shortName->picture()->height())));
        }
        f.screenshot(arabic ? u"home_dozen_arabic"_s : u"home_dozen_english"_s);
        Themes::apply(ThemeMode::Dark);
        f.screenshot(arabic ? u"home_dozen_arabic_dark"_s : u"home_dozen_english_dark"_s);
        // The theme applies to the whole application, so the light one is restored before the next
        // row or test runs.
        Themes::apply(ThemeMode::Light);
    }

    // A missing count or name shows empty: the tile never reads "null Courses".
    void categoryTileWithoutCountShowsNoNull()
    {
        // The route is replaced before openHome(), since the tiles are built from the answer
        // fetched while the page opens. openHome() waits for the course list, which comes from
        // another route, so it still succeeds.
        f.backend().overrideRoute({.method = "GET",
                                   .path = u"/api/top-categories"_s,
                                   .body = R"({"success":true,"data":[{"id":1,"name":null,"course_count":null},)"
                                           R"({"id":2,"name":"Art","course_count":3}]})"_ba});
        HomePage *page = openHome();
        QVERIFY(page);
        QStringList texts;
        for (QWidget *tile : page->findChildren<QWidget *>(u"categoryTile"_s)) {
            for (QLabel *label : tile->findChildren<QLabel *>())
                texts << label->text();
        }
        // Two labels per tile, the name and then the count. The first tile, with both values null,
        // gives an empty text and the bare word "Courses"; the second gives "Art" and "3 Courses".
        QCOMPARE(texts, QStringList({QString(), u"Courses"_s, u"Art"_s, u"3 Courses"_s}));
    }

    // Tiles and links take the keyboard focus with Tab, show it, and open with Enter or Space.
    void tilesAndLinksWorkFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opens");
        QTest::newRow("category tile, Enter") << u"categoryTile"_s << int(Qt::Key_Return) << u"courseCategoryPage"_s;
        QTest::newRow("See All, Space") << u"seeAllFeatured"_s << int(Qt::Key_Space) << u"allCourseView"_s;
    }

    void tilesAndLinksWorkFromTheKeyboard()
    {
        QFETCH(QString, name);
        QFETCH(int, key);
        QFETCH(QString, opens);
        HomePage *page = openHome();
        QVERIFY(page);
        QWidget *found = page->findChild<QWidget *>(name);
        // The object name may belong to the button itself or to a widget standing directly inside
        // one. Focus and keys have to go to the button, so in the second case its parent is taken,
        // and the next check confirms it.
        auto *area = qobject_cast<QAbstractButton *>(found) ? found : found->parentWidget();
        QVERIFY(qobject_cast<QAbstractButton *>(area));
        QVERIFY(area->focusPolicy() & Qt::TabFocus);
        area->setFocus(Qt::TabFocusReason);
        QVERIFY(area->hasFocus());
        // The focus shows: a ring is drawn over the tile.
        const QImage unfocused = [&] {
            page->setFocus();
            return area->grab().toImage();
        }();
        area->setFocus(Qt::TabFocusReason);
        QVERIFY(area->grab().toImage() != unfocused);
        QTest::keyClick(area, Qt::Key(key));
        QTRY_COMPARE(rootTop()->objectName(), opens);
    }

    void sectionsShowPlaceholdersThenItemsOrTheirText()
    {
        HomePage *page = openHome();
        QVERIFY(page);
        // The overrides come after openHome(), so the first load uses the ordinary answers and F5
        // triggers the slow ones. The 600 ms delay keeps the page loading while the placeholders
        // are counted.
        f.backend().overrideRoute({.method = "GET",
                                   .path = u"/api/top-categories"_s,
                                   .body = R"({"success":true,"data":[]})"_ba,
                                   .delay = 600ms});
        f.backend().overrideRoute({.method = "GET",
                                   .path = u"/api/get-popular-courses"_s,
                                   .body = R"({"success":true,"data":[]})"_ba,
                                   .delay = 600ms});
        // An override without a body changes only the timing: the usual classes still arrive,
        // which is why the class cards are expected back at the end while the other sections are
        // empty.
        f.backend().overrideRoute({.method = "GET", .path = u"/api/get-popular-classes"_s, .delay = 600ms});
        f.backend().overrideRoute({.method = "GET", .path = u"/api/get-all-courses"_s, .delay = 600ms});
        f.backend().overrideRoute({.method = "GET", .path = u"/api/get-all-quizzes"_s, .delay = 600ms});
        QTest::keyClick(&f.window(), Qt::Key_F5);

        // Compared at once, without polling: the placeholders must replace the earlier items in
        // the same step that starts the reload, not after the next answer.
        QCOMPARE(page->findChildren<QWidget *>(u"categoryPlaceholder"_s).size(), 4);
        QCOMPARE(page->findChildren<LoadingSkeletonItemWidget *>().size(), 2);
        QCOMPARE(page->findChildren<QWidget *>(u"popularPlaceholder"_s).size(), 4);

        QTRY_VERIFY(!home()->isLoading());
        f.settle();
        QCOMPARE(page->findChildren<QWidget *>(u"categoryPlaceholder"_s).size(), 0);
        QStringList texts;
        for (auto *label : page->findChildren<QLabel *>(u"emptyText"_s))
            texts << label->text();
        // Sorted so that the comparison does not depend on the order in which the sections were
        // built. "No course available" stands twice because the popular courses fill two sections,
        // the featured strip and the popular rows.
        texts.sort();
        QCOMPARE(texts, QStringList({u"No categories available"_s, u"No course available"_s,
                                     u"No course available"_s}));
        QVERIFY(!page->findChildren<QWidget *>(u"classCard"_s).isEmpty());
    }

    void linksOpenOnTheirStack_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("onTabStack");
        QTest::addColumn<QString>("opens");
        QTest::newRow("See All of Popular Courses") << u"seeAllPopular"_s << true << u"allCourseView"_s;
        QTest::newRow("See All of Featured Courses") << u"seeAllFeatured"_s << false << u"allCourseView"_s;
        QTest::newRow("See All of Featured Class") << u"seeAllClass"_s << false << u"allClassView"_s;
        QTest::newRow("read-only search field") << u"searchField"_s << true << u"allCourseView"_s;
        QTest::newRow("filter button") << u"filterButton"_s << true << u"allCourseView"_s;
        QTest::newRow("category tile") << u"categoryTile"_s << false << u"courseCategoryPage"_s;
    }

    void linksOpenOnTheirStack()
    {
        QFETCH(QString, link);
        QFETCH(bool, onTabStack);
        QFETCH(QString, opens);
        HomePage *page = openHome();
        QVERIFY(page);
        PageStack *tab = m_shell->tabStack(0);
        PageStack *root = f.navigator()->rootStack();
        // The tab's stack starts at depth 1 with the home page alone, while the root stack's depth
        // is measured here. A link must then deepen exactly one of the two and leave the other as
        // it was.
        const int rootDepth = root->depth();

        click(page->findChild<QWidget *>(link));

        QCOMPARE(tab->depth(), onTabStack ? 2 : 1);
        QCOMPARE(root->depth(), onTabStack ? rootDepth : rootDepth + 1);
        QCOMPARE((onTabStack ? tab->top() : root->top())->objectName(), opens);
        // On the tab's stack the bottom bar stays.
        QCOMPARE(m_shell->bottomBar()->isVisible(), onTabStack);
        // The opened screen may still be loading; settling lets it finish before the next row
        // resets the fixture.
        f.settle();
    }

    void openingACourse_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("lands");
        QTest::addColumn<int>("detailsRequests");
        // Course 1, in which the student is enrolled.
        QTest::newRow("guest") << false << u"courseDetailsPage"_s << 1;
        // For an enrolled student the opening asks for the details twice and lands on the
        // student's own view of the course; a guest's opening asks once.
        QTest::newRow("enrolled student") << true << u"myCourseDetailsView"_s << 2;
    }

    void openingACourse()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, lands);
        QFETCH(int, detailsRequests);
        QVERIFY(openHome(signedIn));
        AllCourseView *view = openAllCourses();
        // Any lesson id other than 0 would do. Opening a course must clear the lesson chosen
        // earlier, and starting from 7 makes the final check for 0 mean something.
        if (signedIn)
            obtainController<MyCourseController>()->selectedLessonId.set(7);
        f.settle();
        f.backend().clearRequests();
        // The prefix match covers the details of every course id. The delay keeps the first
        // opening under way while the second card is tapped below.
        f.backend().overrideRoute(
            {.method = "GET", .path = u"/api/get-course-details/"_s, .prefix = true, .delay = 500ms});
        const QList<SingleItemCardWidget *> cards =
            view->findChildren<SingleItemCardWidget *>(u"courseCard"_s);
        QVERIFY(cards.size() >= 2);
        // The request paths checked below contain the ids 1 and 2, so the test relies on the first
        // card being course 1 and confirms it here.
        QCOMPARE(home()->allCourseList.at(0).id, 1);
        const int rootDepth = f.navigator()->rootStack()->depth();

        click(cards.at(0));
        QVERIFY(f.navigator()->isBusy());
        QVERIFY(ShellFixture::shown(&f.window(), u"defaultLoadingWidget"_s));
        // A second tap while the first course loads is ignored, even when it gets through.
        cards.at(1)->onTap();
        click(cards.at(1));

        QTRY_VERIFY(!f.navigator()->isBusy());
        QCOMPARE(f.navigator()->rootStack()->depth(), rootDepth + 1);
        QCOMPARE(rootTop()->objectName(), lands);
        QCOMPARE(f.requestCount(u"/api/get-course-details/1"_s), detailsRequests);
        QCOMPARE(f.requestCount(u"/api/get-course-details/2"_s), 0);
        QCOMPARE(home()->courseId(), 1);
        if (signedIn) {
            MyCourseController *mine = obtainController<MyCourseController>();
            QCOMPARE(mine->courseId(), 1);
            QCOMPARE(mine->selectedLessonId(), 0);
        }
        // Another card opens once the first opening is over.
        f.navigator()->pop();
        f.settle();
        cards.at(1)->onTap();
        QTRY_COMPARE(f.requestCount(u"/api/get-course-details/2"_s), 1);
        // course_opening keeps its state outside the view, so the test waits for the opening to
        // end and does not leave it running into the next test.
        QTRY_VERIFY(!course_opening::isOpening());
        f.settle();
    }

    void categoryPageAsksOnceAndKeepsTheEarlierListOnFailure()
    {
        HomePage *page = openHome();
        QVERIFY(page);
        const QList<QWidget *> tiles = page->findChildren<QWidget *>(u"categoryTile"_s);
        QVERIFY(tiles.size() >= 2);

        // The tiles belong to the home page, which stays beneath the category page, so the same
        // pointers serve for the later openings too.
        click(tiles.at(0));
        auto *category = qobject_cast<CourseCategoryPage *>(rootTop());
        QVERIFY(category);
        QVERIFY(ShellFixture::shown(category, u"categoryLoading"_s));
        QTRY_VERIFY(ShellFixture::shown(category, u"categoryGrid"_s));
        // Deliberately once per opening, not once per rebuild: a window being resized rebuilds the
        // page many times a second, and each would otherwise send the same request again.
        f.window().resize(1100, 700);
        f.settle();
        f.window().resize(1280, 720);
        const QList<fake::RecordedRequest> asked = [&] {
            QList<fake::RecordedRequest> list;
            for (const fake::RecordedRequest &r : f.backend().requests()) {
                if (r.path == u"/api/get-all-courses")
                    list << r;
            }
            return list;
        }();
        // openHome() cleared the record, so the single entry is the one sent by this opening, in
        // spite of the two changes of window size.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).query, u"category="_s + QString::number(category->categoryId));
        QVERIFY(carriesNoHeaderOfTheClient(asked.at(0)));
        const QStringList firstTitles = cardTitles(category);
        QVERIFY(!firstTitles.isEmpty());
        for (auto *card : category->findChildren<SingleItemCardWidget *>(u"courseCard"_s))
            QVERIFY2(!card->subTitle, "the cards have no instructor line");

        // A second category that fails shows the notice over the first one's courses.
        f.navigator()->pop();
        // The answer of the first category is still in the controller when this one fails, so the
        // page shows the first tile's titles although the second tile was clicked.
        f.backend().overrideRoute({.method = "GET", .path = u"/api/get-all-courses"_s, .status = 404});
        click(tiles.at(1));
        category = qobject_cast<CourseCategoryPage *>(rootTop());
        QTRY_COMPARE(f.noticeTitle(), u"Error"_s);
        QTRY_VERIFY(ShellFixture::shown(category, u"categoryGrid"_s));
        QCOMPARE(cardTitles(category), firstTitles);

        // A category without courses.
        f.navigator()->pop();
        // This replaces the 404 answer for the same path. An empty list that arrives successfully
        // does replace the earlier courses, unlike a failure, and the page turns to its empty
        // text.
        f.backend().overrideRoute(
            {.method = "GET", .path = u"/api/get-all-courses"_s, .body = R"({"success":true,"data":[]})"_ba});
        click(tiles.at(1));
        category = qobject_cast<CourseCategoryPage *>(rootTop());
        QTRY_VERIFY(ShellFixture::shown(category, u"categoryEmpty"_s));
        QCOMPARE(ShellFixture::shown<QLabel>(category, u"categoryEmpty"_s)->text(), u"No Data Available"_s);
    }

    void allCoursesSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("instructor"); // every result's, or empty for the whole list
        QTest::newRow("instructor's surname, any case") << u"BENali"_s << u"Karim Benali"_s;
        QTest::newRow("no match shows everything") << u"zzqx"_s << QString();
        QTest::newRow("empty text shows everything") << QString() << QString();
    }

    void allCoursesSearch()
    {
        QFETCH(QString, text);
        QFETCH(QString, instructor);
        QVERIFY(openHome());
        AllCourseView *view = openAllCourses();
        QLineEdit *field = view->appBar()->searchField();
        QVERIFY(!field->isReadOnly());
        // Something has to be in the field first. In the row with empty text the field would
        // otherwise be empty already, and clearing it would change nothing and start no search.
        typeInto(field, u"x"_s);
        typeInto(field, text);

        const QList<SingleItemCardWidget *> cards =
            view->findChildren<SingleItemCardWidget *>(u"courseCard"_s);
        if (instructor.isEmpty()) {
            // The grid's own count is used here, not the number of card widgets, because the grid
            // makes cards only for the rows near the view and a long list would have fewer of
            // them.
            QCOMPARE(view->findChild<CardGrid *>(u"allCourseGrid"_s)->count(), home()->allCourseList.size());
            return;
        }
        QVERIFY(!cards.isEmpty());
        QVERIFY(cards.size() < home()->allCourseList.size());
        bool foundByInstructorOnly = false;
        for (auto *card : cards) {
            QCOMPARE(card->subTitle, instructor);
            // A result whose title lacks the typed text can only have matched through its
            // instructor. At least one such card is needed to show that the instructor's name is
            // searched as well.
            foundByInstructorOnly |= !card->title.contains(text, Qt::CaseInsensitive);
        }
        QVERIFY(foundByInstructorOnly);
        // Tapping a result opens that result's course.
        const int id = view->searchResults().at(0).id;
        click(cards.at(0));
        QTRY_COMPARE(rootTop()->objectName(), u"courseDetailsPage"_s);
        QCOMPARE(home()->courseId(), id);
        f.settle();
    }

    void filterResultsResetAndSearch()
    {
        QVERIFY(openHome());
        AllCourseView *view = openAllCourses();
        QWidget *reset = view->findChild<QWidget *>(u"resetFilter"_s);
        QVERIFY(reset && !reset->isVisible());

        // Searching, then filtering: the grid keeps the earlier matches.
        typeInto(view->appBar()->searchField(), u"python"_s);
        const QStringList matches = cardTitles(view);
        QVERIFY(!matches.isEmpty());
        FilterDrawer *drawer = openFilterDrawer(view);
        QVERIFY(drawer);
        // Index 1 of the price box is "Free" and index 0 is "Paid"; the rows of
        // filterDrawerApply() show the values they send.
        choose(drawer->priceBox(), 1);
        click(drawer->findChild<QWidget *>(u"filterApply"_s));
        QVERIFY(!f.navigator()->isDrawerOpen());
        // The filtered state is awaited before the end of loading. Checking only the loading could
        // succeed before the filter request had begun.
        QTRY_VERIFY(home()->isFiltered());
        QTRY_VERIFY(!home()->isLoading());
        const qsizetype found = home()->allCourseList.size();
        QCOMPARE(view->findChild<QLabel *>(u"allCourseTitle"_s)->text(),
                 QString::number(found) + u" Course found"_s);
        QVERIFY(reset->isVisible());
        // The filter replaced the controller's list, but the search text is still in the field and
        // its matches stay on the grid; the title, in contrast, already counts the filter's
        // results.
        QCOMPARE(cardTitles(view), matches);

        // Typing puts the title back; "Reset" stays until it is used.
        typeInto(view->appBar()->searchField(), QString());
        QCOMPARE(view->findChild<QLabel *>(u"allCourseTitle"_s)->text(), u"All Courses"_s);
        QVERIFY(reset->isVisible());
        // With the search text gone the grid shows the controller's whole list, which is now the
        // filtered one, hence exactly the number found.
        QCOMPARE(cardTitles(view).size(), found);

        // Cleared so that the count below holds only the reload that "Reset" itself starts.
        f.backend().clearRequests();
        click(reset);
        QVERIFY(!reset->isVisible());
        QVERIFY(!home()->isFiltered());
        QTRY_VERIFY(!home()->isLoading());
        QCOMPARE(f.requestCount(u"/api/get-all-courses"_s), 1);
        // The comparison shows that the full list is back and not the filtered one loaded again;
        // it relies on the filter having left out at least one course.
        QVERIFY(home()->allCourseList.size() > found);
    }

    void pullingPastTheTopReloadsAndKeepsTheSearch()
    {
        QVERIFY(openHome());
        AllCourseView *view = openAllCourses();
        typeInto(view->appBar()->searchField(), u"python"_s);
        const QStringList matches = cardTitles(view);
        auto *scroll = view->findChild<RefreshScrollArea *>();
        FakeClock clock;
        // Declared after the clock it refers to, so it is destroyed first and the clock outlives
        // its installation.
        const ClockInstalled onTheClock(clock);
        // Long enough for the wheel to count as at rest.
        constexpr auto rest = 1s;
        const auto wheel = [scroll](int notches) {
            const QPointF at = scroll->viewport()->rect().center();
            for (int i = 0; i < notches; ++i) {
                // An angle delta of 120 is one notch of an ordinary wheel, and a positive value
                // scrolls up, here past the top. The event goes to the viewport, where a scroll
                // area receives its wheel input.
                QWheelEvent event(at, scroll->viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton,
                                  {}, Qt::NoScrollPhase, false);
                QApplication::sendEvent(scroll->viewport(), &event);
            }
        };
        wheel(2);
        QVERIFY(scroll->indicator());
        // Still zero since openHome() cleared the record: opening the list sent no course request,
        // and two notches draw the indicator without reaching the point of a refresh.
        QCOMPARE(f.requestCount(u"/api/get-all-courses"_s), 0);
        // A fast flick goes on well past the pull: still one refresh.
        wheel(12);
        QVERIFY(!scroll->indicator());
        QVERIFY(home()->isLoading());
        QTRY_VERIFY(!home()->isLoading());
        QCOMPARE(f.requestCount(u"/api/get-all-courses"_s), 1);
        QCOMPARE(cardTitles(view), matches);

        // A single notch draws the indicator only while the wheel moves: it goes by itself.
        clock.advance(rest);
        wheel(1);
        QVERIFY(scroll->indicator());
        clock.advance(rest);
        QVERIFY(!scroll->indicator());
        QCOMPARE(f.requestCount(u"/api/get-all-courses"_s), 1);

        // A pull while the last refresh still loads starts no other.
        f.backend().overrideRoute({.method = "GET", .path = u"/api/get-all-courses"_s, .held = true});
        // Three notches are enough for a refresh, where two only drew the indicator. The held
        // answer keeps this load open for as long as the test needs, without depending on a delay.
        wheel(3);
        QVERIFY(home()->isLoading());
        // Lets the first pull end, so that the next three notches are a full pull of their own.
        // Without the pause they could be ignored merely as the tail of the first one.
        clock.advance(rest);
        wheel(3);
        QTRY_COMPARE(f.requestCount(u"/api/get-all-courses"_s), 2);
        f.backend().releaseHeld();
        QTRY_VERIFY(!home()->isLoading());
        f.settle();
        // Counted again after everything has settled: a second refresh that had only been queued
        // during the load would show up here as a third request.
        QCOMPARE(f.requestCount(u"/api/get-all-courses"_s), 2);
    }

    void filterDrawerApply_data()
    {
        QTest::addColumn<QByteArray>("categories"); // empty: the seeded ones
        QTest::addColumn<int>("category");          // index to choose, -1 none
        QTest::addColumn<int>("price");             // index to choose, -1 none
        QTest::addColumn<QString>("query");
        // The part of the query that stays the same in every row. A category or price not chosen
        // is still sent, the category as 0 and the price as an empty value.
        const QString fixed = u"&level=0&language=0&price="_s;
        QTest::newRow("only Free") << QByteArray() << -1 << 1 << u"category=0"_s + fixed + u"Free"_s;
        // The box takes an index but the query carries the category's id: index 2 is the third
        // seeded category, whose id is 3.
        QTest::newRow("only a category") << QByteArray() << 2 << -1 << u"category=3"_s + fixed;
        QTest::newRow("nothing chosen") << QByteArray() << -1 << -1 << u"category=0"_s + fixed;
        // The choice is turned into an id through its name. Both entries are called "Art", so
        // choosing the second one, at index 1, still sends 7, the id of the first entry of that
        // name, and not 9.
        QTest::newRow("same name twice: the first id")
            << R"({"success":true,"data":[{"id":7,"name":"Art"},{"id":9,"name":"Art"}]})"_ba << 1 << 0
            << u"category=7"_s + fixed + u"Paid"_s;
    }

    void filterDrawerApply()
    {
        QFETCH(QByteArray, categories);
        QFETCH(int, category);
        QFETCH(int, price);
        QFETCH(QString, query);
        QVERIFY(openHome());
        // The drawer loads its lists when it opens, so the route can be replaced after openHome()
        // but must be in place before openFilterDrawer().
        if (!categories.isEmpty())
            f.backend().overrideRoute({.method = "GET", .path = u"/api/categories"_s, .body = categories});
        AllCourseView *view = openAllCourses();
        f.backend().clearRequests();
        FilterDrawer *drawer = openFilterDrawer(view);
        QVERIFY(drawer);
        // The drawer takes nine tenths of the window's width, 1152 px in a window of 1280. The
        // tolerance below 2 px allows for rounding to whole pixels.
        QVERIFY(qAbs(drawer->window()->width() * 0.9 - drawer->width()) < 2);
        // The lists load once per opening of the drawer, never again on a resize: a resize
        // rebuilds the drawer many times a second, and each would ask for the same lists.
        f.window().resize(1100, 700);
        f.settle();
        f.window().resize(1280, 720);
        f.settle();

        for (const QString &path : {u"/api/categories"_s, u"/api/levels"_s, u"/api/languages"_s}) {
            QCOMPARE(f.requestCount(path), 1);
            QVERIFY2(carriesNoHeaderOfTheClient(*f.lastRequestTo(path)), qPrintable(path));
        }
        QCOMPARE(drawer->categoryBox()->placeholderText(), u"Select Category"_s);
        QCOMPARE(drawer->priceBox()->placeholderText(), u"Price"_s);
        // Makes sure that the index chosen next exists: index 2 needs at least three entries. With
        // -1 the check still asks for one entry, so that the list is known to have loaded.
        QVERIFY(drawer->categoryBox()->count() > qMax(category, 0));
        if (category >= 0)
            choose(drawer->categoryBox(), category);
        if (price >= 0)
            choose(drawer->priceBox(), price);
        click(drawer->findChild<QWidget *>(u"filterApply"_s));
        QVERIFY(!f.navigator()->isDrawerOpen());
        QTRY_COMPARE(f.requestCount(u"/api/filter-course"_s), 1);
        QCOMPARE(f.lastRequestTo(u"/api/filter-course"_s)->query, query);
        QTRY_VERIFY(!home()->isLoading());

        // The next opening starts with nothing chosen; the grid keeps the results.
        const qsizetype results = home()->allCourseList.size();
        // A new opening fetches the lists again, which is why the count of category requests below
        // is 2, and it starts its boxes without a choice although the results of the last filter
        // remain.
        drawer = openFilterDrawer(view);
        QVERIFY(drawer);
        QCOMPARE(drawer->categoryBox()->currentIndex(), -1);
        QCOMPARE(drawer->priceBox()->currentIndex(), -1);
        QCOMPARE(home()->allCourseList.size(), results);
        QCOMPARE(f.requestCount(u"/api/categories"_s), 2);
    }

    // The drawer's boxes show their text from the reading side: the left in English, the right
    // under Arabic, where the arrow goes to the left.
    void filterBoxesReadFromTheStart_data() { support::englishAndArabicRows(); }
    void filterBoxesReadFromTheStart()
    {
        QFETCH(bool, arabic);
        QVERIFY(openHomeIn(arabic));
        FilterDrawer *drawer = openFilterDrawer(openAllCourses());
        QVERIFY(drawer);
        for (QComboBox *box : {drawer->categoryBox(), drawer->priceBox()}) {
            QVERIFY(!box->placeholderText().isEmpty());
            // The text alone: the part of the box away from its arrow.
            const int arrowSide = 40;
            // The ink includes the arrow, so only the edge away from it says where the text
            // begins. In English that is the left bound, under Arabic the right one: in a box 300
            // px wide the ink must reach at least x = 260.
            const QRect ink = support::Ink(box).bounds();
            const QString where = u"%1: ink at x %2 to %3 of %4"_s.arg(box->objectName()).arg(ink.left()).arg(ink.right()).arg(box->width());
            QVERIFY2(arabic ? ink.right() >= box->width() - arrowSide : ink.left() < arrowSide, qPrintable(where));
        }
    }

    void filterDrawerFailures()
    {
        QVERIFY(openHome());
        AllCourseView *view = openAllCourses();
        f.backend().overrideRoute({.method = "GET",
                                   .path = u"/api/levels"_s,
                                   .status = 500,
                                   .body = R"({"success":false,"message":"levels are down"})"_ba});
        FilterDrawer *drawer = openFilterDrawer(view);
        QVERIFY(drawer);
        QTRY_COMPARE(f.noticeTitle(), u"Error"_s);
        auto *message = f.notices()->currentWidget()->findChild<QLabel *>(u"noticeMessage"_s);
        QCOMPARE(message->text(), u"levels are down"_s);
        // The notice has to stand in the lower half of the window; its top edge is compared with
        // half the window's height.
        QVERIFY(f.notices()->currentWidget()->geometry().top() > f.window().height() / 2);
        QVERIFY(drawer->categoryBox()->isEnabled()); // the panel works on
        // Closed before the next opening, so that the wait for a showing notice further down
        // cannot be met by this one.
        f.notices()->close();

        // A refused category list leaves an empty box with its hint; no answer leaves it closed.
        f.backend().overrideRoute({.method = "GET",
                                   .path = u"/api/categories"_s,
                                   .status = 403,
                                   .body = R"({"success":false,"message":"no categories"})"_ba});
        drawer = openFilterDrawer(view);
        QTRY_VERIFY(f.notices()->isShowing());
        QVERIFY(drawer->categoryBox()->isEnabled());
        QCOMPARE(drawer->categoryBox()->count(), 0);
        QCOMPARE(drawer->categoryBox()->placeholderText(), u"Select Category"_s);
        f.notices()->close();

        f.backend().overrideRoute({.method = "GET",
                                   .path = u"/api/categories"_s,
                                   .failure = fake::RouteOverride::Failure::DroppedConnection});
        drawer = openFilterDrawer(view);
        // The dropped connection differs from the refusal above in two ways: the box is disabled
        // and has no hint, whereas after the 403 answer it stayed enabled with its hint. In both
        // cases it has no entries.
        QVERIFY(!drawer->categoryBox()->isEnabled());
        QCOMPARE(drawer->categoryBox()->count(), 0);
        QVERIFY(drawer->categoryBox()->placeholderText().isEmpty());
    }

    void filterDrawerHintsFollowTheMap_data()
    {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QString>("categoryHint");
        QTest::addColumn<QString>("priceHint");
        QTest::newRow("entries missing")
            << R"({"Home":"Home"})"_ba << u"Select Catetory"_s << u"Select Price"_s;
        // With the entries present their values are shown: "Price" mapped to "Cost" reads "Cost".
        // Without the entry the box falls back to a text of its own, "Select Price", and not to
        // the entry's key.
        QTest::newRow("entries present")
            << R"({"Select Category":"Choose","Price":"Cost"})"_ba << u"Choose"_s << u"Cost"_s;
    }

    void filterDrawerHintsFollowTheMap()
    {
        QFETCH(QByteArray, map);
        QFETCH(QString, categoryHint);
        QFETCH(QString, priceHint);
        // Served before the home page opens, so that the drawer is built under this map from the
        // start; a map that arrives later is the subject of openScreensFollowANewMap().
        f.serveLanguage("en", map);
        QVERIFY(openHome());
        FilterDrawer *drawer = openFilterDrawer(openAllCourses());
        QVERIFY(drawer);
        QCOMPARE(drawer->categoryBox()->placeholderText(), categoryHint);
        QCOMPARE(drawer->priceBox()->placeholderText(), priceHint);
    }

    // A map arriving while a screen is open (a sign-in bringing another language) reaches the
    // texts the screen built earlier, the ones a controller holds included.
    void openScreensFollowANewMap_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("home") << u"home"_s;
        QTest::newRow("all courses") << u"allCourses"_s;
        QTest::newRow("all classes") << u"allClasses"_s;
        QTest::newRow("category page") << u"category"_s;
    }

    void openScreensFollowANewMap()
    {
        QFETCH(QString, screen);
        HomePage *page = openHome();
        QVERIFY(page);
        QWidget *shown = page;
        // Stays null for the home and category screens, which have no title to follow here; the
        // title checks below are therefore guarded by the screen's name.
        QLabel *title = nullptr;
        if (screen == u"allCourses") {
            auto *view = openAllCourses();
            shown = view;
            title = view->findChild<QLabel *>(u"allCourseTitle"_s);
        } else if (screen == u"allClasses") {
            auto *view = new AllClassView;
            f.navigator()->push(view);
            shown = view;
            title = view->findChild<QLabel *>(u"allClassTitle"_s);
        } else if (screen == u"category") {
            click(page->findChild<QWidget *>(u"categoryTile"_s));
            shown = rootTop();
            QTRY_VERIFY(ShellFixture::shown(shown, u"categoryGrid"_s));
        }
        f.settle();
        auto *search = shown->findChild<QLineEdit *>(u"searchField"_s);
        QVERIFY(search);
        QCOMPARE(search->placeholderText(), u"What do you want to learn?"_s);

        // The new map is set directly, with no request and no reopening, so the texts can only
        // change if the widgets already on screen follow the map.
        i18n::map().set({{u"What do you want to learn?"_s, u"ماذا تريد أن تتعلم؟"_s},
                         {u"All Courses"_s, u"كل الدورات"_s},
                         {u"All Class"_s, u"كل الحصص"_s}});
        f.settle();
        QCOMPARE(search->placeholderText(), u"ماذا تريد أن تتعلم؟"_s);
        if (screen == u"allCourses")
            QCOMPARE(title->text(), u"كل الدورات"_s);
        if (screen == u"allClasses")
            QCOMPARE(title->text(), u"كل الحصص"_s);

        // Back to the English map: the earlier wording returns.
        i18n::map().set({});
        f.settle();
        QCOMPARE(search->placeholderText(), u"What do you want to learn?"_s);
        if (screen == u"allCourses")
            QCOMPARE(title->text(), u"All Courses"_s);
        if (screen == u"allClasses")
            QCOMPARE(title->text(), u"All Class"_s);
    }

    void longListsMakeOnlyTheCardsInView_data()
    {
        QTest::addColumn<bool>("classes");
        QTest::newRow("all courses") << false;
        QTest::newRow("all classes") << true;
    }

    void longListsMakeOnlyTheCardsInView()
    {
        QFETCH(bool, classes);
        QVERIFY(openHome());
        constexpr int listSize = 2000;
        // Far below the 2000 entries yet above what one window shows, so a view that made a card
        // for every entry would fail while the exact number of cards stays free.
        constexpr int bound = 60;
        SearchableGridView *view = nullptr;
        QString cardName;
        if (classes) {
            view = new AllClassView;
            f.navigator()->push(view);
            ClassController *controller = obtainController<ClassController>();
            // The controller's own load has to be over before the list is replaced; an answer
            // arriving later would put the backend's classes in place of the generated ones.
            QTRY_VERIFY(!controller->isLoading() && !controller->allClassList.isEmpty());
            controller->allClassList.set(generatedCourses(listSize));
            cardName = u"classCard"_s;
        } else {
            view = openAllCourses();
            home()->allCourseList.set(generatedCourses(listSize));
            cardName = u"courseCard"_s;
        }
        f.settle();
        const auto made = [&] { return view->findChildren<QWidget *>(cardName).size(); };
        const qsizetype opened = made();
        QVERIFY2(opened > 0 && opened < bound, qPrintable(QString::number(opened)));
        QVERIFY(madeCardTexts(view, cardName).contains(u"Course 1"_s));

        // The scroll range covers every row, made or not; rows are made as they come into view.
        QScrollBar *bar = view->findChild<RefreshScrollArea *>()->verticalScrollBar();
        // 2000 entries in two columns make 1000 rows, so the range must exceed 1000 * 185 = 185000
        // px. It can only be that long if rows without cards are counted too.
        QTRY_VERIFY(bar->maximum() > listSize / 2 * 185);
        bar->setValue(bar->value() + 2 * bar->pageStep());
        // Checked without running the event loop, so the rows have to be made in the same step in
        // which the scroll bar moves.
        QVERIFY(made() > opened);
        bar->setValue(bar->maximum());
        QVERIFY(madeCardTexts(view, cardName).contains(u"Course %1"_s.arg(listSize)));
        // Rows left far behind are let go.
        QVERIFY2(made() < bound, qPrintable(QString::number(made())));
        QVERIFY(!madeCardTexts(view, cardName).contains(u"Course 1"_s));

        // A search reaches the bottom of the list; clearing it brings the whole list back.
        typeInto(view->appBar()->searchField(), u"Course 1999"_s);
        QCOMPARE(view->searchResults().size(), 1);
        QTRY_COMPARE(made(), 1);
        QVERIFY(madeCardTexts(view, cardName).contains(u"Course 1999"_s));
        typeInto(view->appBar()->searchField(), QString());
        QTRY_VERIFY(made() > 1);
        QVERIFY(made() < bound);
    }

    void allClassesView()
    {
        HomePage *page = openHome();
        QVERIFY(page);
        // An all-courses view stays open on the Home tab's stack underneath.
        click(page->findChild<QWidget *>(u"seeAllPopular"_s));
        QVERIFY(qobject_cast<AllCourseView *>(m_shell->tabStack(0)->top()));
        auto *view = new AllClassView;
        f.navigator()->push(view);
        ClassController *classes = obtainController<ClassController>();
        QTRY_VERIFY(!classes->isLoading() && !classes->allClassList.isEmpty());
        QCOMPARE(view->findChild<QLabel *>(u"allClassTitle"_s)->text(), u"All Class"_s);
        QCOMPARE(view->findChildren<QWidget *>(u"classCard"_s).size(), classes->allClassList.size());
        QVERIFY(view->appBar()->filterButton() == nullptr);

        QStringList badges;
        for (auto *badge : view->findChildren<QLabel *>(u"classPriceBadge"_s))
            badges << badge->text();
        QVERIFY(badges.contains(u"Free"_s));
        // The amount keeps its order in any layout: it stands in a left-to-right isolate.
        QVERIFY(badges.contains(QChar(0x2066) + u"15.0 دج"_s + QChar(0x2069)));

        // The two columns stand 10 px apart, whatever the cards' titles ask for.
        f.settle();
        QList<QWidget *> cards = view->findChildren<QWidget *>(u"classCard"_s);
        // findChildren() follows the order of creation, not of position. Sorting by y and then by
        // x puts the two cards of the top row at indexes 0 and 1.
        std::sort(cards.begin(), cards.end(), [](QWidget *a, QWidget *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        QVERIFY(cards.size() >= 2 && cards.at(0)->y() == cards.at(1)->y());
        // right() is the card's last pixel, so one more is taken off: a card from x 0 with a width
        // of 300 has right() 299, and a neighbour at 310 gives 310 - 299 - 1 = 10.
        QCOMPARE(cards.at(1)->x() - cards.at(0)->geometry().right() - 1, CardGrid::spacing);

        // Found through the instructor: the card shows that class's own title.
        typeInto(view->appBar()->searchField(), u"benali"_s);
        QStringList titles;
        for (const Course &entry : view->searchResults())
            titles << entry.title;
        QCOMPARE(titles, QStringList({u"Live: Building a Portfolio Site"_s, u"Weekly Business English"_s}));
        QCOMPARE(view->findChildren<QWidget *>(u"classCard"_s).size(), 2);
        // The second result is used on purpose: a card opening the class at its index in the full
        // list, and not in the search results, would be caught here.
        const int secondId = view->searchResults().at(1).id;
        click(view->findChildren<QWidget *>(u"classCard"_s).at(1));
        QCOMPARE(rootTop()->objectName(), u"classDetailsPage"_s);
        QCOMPARE(classes->classId(), secondId);
        QTRY_COMPARE(f.requestCount(u"/api/get-class-details/"_s + QString::number(secondId)), 1);
        f.settle();
        f.navigator()->pop();

        // The drawer comes out with a drag from the end edge; Apply leaves it open here.
        QWidget *edge = view->findChild<QWidget *>(u"endEdge"_s);
        QVERIFY(edge);
        const QPoint start(edge->width() / 2, edge->height() / 2);
        QTest::mousePress(edge, Qt::LeftButton, {}, start);
        // The move carries the left button as held and lies 40 px to the left of the press, into
        // the page and away from the end edge. Press, move and release all go to the edge widget,
        // as they would while it holds the mouse.
        QMouseEvent move(QEvent::MouseMove, QPointF(start - QPoint(40, 0)), edge->mapToGlobal(QPointF(start)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(edge, &move);
        QTest::mouseRelease(edge, Qt::LeftButton, {}, start - QPoint(40, 0));
        QVERIFY(f.navigator()->isDrawerOpen());
        // Looked for from the window down, since the drawer is not taken to be a child of the view
        // it was opened from.
        auto *drawer = f.window().findChild<FilterDrawer *>();
        QVERIFY(drawer);
        f.settle();
        click(drawer->findChild<QWidget *>(u"filterApply"_s));
        QVERIFY(f.navigator()->isDrawerOpen());
        QTRY_COMPARE(f.requestCount(u"/api/filter-course"_s), 1);
        f.settle();
    }

    // Pictures to look at when CATALOGUE_SCREENSHOTS names a folder.
    void screenshots()
    {
        if (qEnvironmentVariableIsEmpty("CATALOGUE_SCREENSHOTS"))
            QSKIP("CATALOGUE_SCREENSHOTS is not set");
        // Hands the chosen folder to the fixture through the environment variable its screenshots
        // use. It stays set for the rest of the process.
        qputenv("SHELL_SCREENSHOTS", qgetenv("CATALOGUE_SCREENSHOTS"));
        HomePage *page = openHome();
        QVERIFY(page);
        // A plain wait, here and before the later shots, gives pictures and transitions time to
        // finish; nothing is compared, so the exact moment does not matter.
        QTest::qWait(800);
        f.screenshot(u"home_light"_s);
        auto *scroll = page->findChild<QScrollArea *>(u"homeScroll"_s);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        f.screenshot(u"home_popular"_s);
        scroll->verticalScrollBar()->setValue(0);
        Themes::apply(ThemeMode::Dark);
        f.screenshot(u"home_dark"_s);
        Themes::apply(ThemeMode::Light);

        click(page->findChild<QWidget *>(u"categoryTile"_s));
        QTRY_VERIFY(ShellFixture::shown(rootTop(), u"categoryGrid"_s));
        QTest::qWait(800);
        f.screenshot(u"category_page"_s);
        f.navigator()->pop();

        click(page->findChild<QWidget *>(u"seeAllFeatured"_s));
        auto *view = qobject_cast<AllCourseView *>(rootTop());
        QTRY_VERIFY(!home()->isLoading());
        QTest::qWait(800);
        f.screenshot(u"all_courses"_s);
        FilterDrawer *drawer = openFilterDrawer(view);
        QVERIFY(drawer);
        f.screenshot(u"all_courses_filter"_s);
        f.navigator()->closeDrawer();
        f.navigator()->pop();

        click(page->findChild<QWidget *>(u"seeAllClass"_s));
        QTRY_VERIFY(!obtainController<ClassController>()->isLoading());
        QTest::qWait(800);
        f.screenshot(u"all_classes"_s);
        f.navigator()->pop();

        QFile arabic(QStringLiteral(VELMORA_SOURCE_DIR "/tests/fake_backend/data/lang_ar.json"));
        // The Arabic map comes last because the language stays in force once it is loaded, and the
        // shots before it are meant to show the earlier one.
        QVERIFY(arabic.open(QIODevice::ReadOnly));
        f.serveLanguage("ar", arabic.readAll());
        QVERIFY(awaitTask(app_config::stctrl()->getLanguage()).isOk());
        QTest::qWait(800);
        f.screenshot(u"home_arabic"_s);
    }
};

// Creates a QApplication, since the tests use widgets, and runs every private slot as a test. The
// class with Q_OBJECT is declared in a source file, so moc's output has to be included after it.
QTEST_MAIN(TestCatalogueViews)
#include "test_catalogue_views.moc"

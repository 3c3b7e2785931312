/*
 * Drives the shared widgets in a shown 800 by 600 window with simulated clicks and keys, then
 * reads back their geometry, text and navigation depth. The settings, stores, controllers and
 * translations are prepared once, while the window, notice host and navigator are rebuilt around
 * each test run. The controllers outlive the window, so a value one test sets on them reaches the
 * next unless it is set again. Tests put their widgets on a page pushed onto the navigator and
 * judge the outcome by its root stack. Time-dependent checks either move a fake clock by exact
 * steps or poll until the event loop has done its work.
 */
#include "widget_test_env.h"

#include "config/app_config.h"
#include "features/shell/views/my_app.h"
#include "session/dashboard_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "core/obtain_controller.h"
#include "session/site_controller.h"
#include "ui/navigator.h"
#include "ui/notice_host.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/collapsing_header_view.h"
#include "ui/kit/custom_alert_box.h"
#include "ui/kit/custom_alert_dialog.h"
#include "ui/kit/custom_expansion_tile_card.h"
#include "ui/kit/link_button.h"
#include "core/notices/custom_snack_bar.h"
#include "ui/kit/progress_dialog.h"
#include "ui/kit/single_item_card_widget.h"
#include "ui/kit/sliver_app_bar_title_widget.h"
#include "ui/kit/styled_label.h"
#include "support/fake_clock.h"

#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, which supplies its rows. A helper such as pushPage() therefore stays in the plain private
// section, where it is not taken for a test.
class TestSharedWidgets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void progressMessageStandsOut_data();
    void progressMessageStandsOut();
    void notices_data();
    void notices();
    void noticeLastsThreeSeconds();
    void appBarFilterSide_data();
    void appBarFilterSide();
    void appBarSearchRow();
    void appBarMenuFollowsSignIn();
    void cardTitleBelowPicture_data();
    void cardTitleBelowPicture();
    void progressDialogClosesOnlyItself();
    void progressDialogIgnoresBackAndBarrier();
    void loginPromptLeadsToAccountTab();
    void loginPromptBarrierOnlyCloses();
    void alertDialogButtons_data();
    void alertDialogButtons();
    void expansionCardToggles();
    void expansionCardRemembersState();
    void expansionCardOwnsItsChildren();
    void sliverTitleFollowsCollapse();
    void textAtItsWidthStaysOnOneLine_data();
    void textAtItsWidthStaysOnOneLine();

private:
    QWidget *pushPage(const QString &name);

    // The stores are opened inside this folder, which QTemporaryDir removes in its destructor.
    // Being a member keeps it in place for the whole run and not just for initTestCase().
    QTemporaryDir m_dir;
    // Rebuilt by init() and destroyed by cleanup(). m_notices and m_navigator belong to the
    // current window, so they are usable only between those two calls.
    std::unique_ptr<QWidget> m_window;
    NoticeHost *m_notices = nullptr;
    Navigator *m_navigator = nullptr;
    // Fetched once and shared by the tests. init() puts back the locale and the sign-in flag but
    // not the selected tab, so a test that checks the tab sets it first.
    SiteController *m_site = nullptr;
    DashboardController *m_dashboard = nullptr;
};

void TestSharedWidgets::initTestCase()
{
    // Has to run before the controllers are fetched below, because they may read the settings and
    // stores as soon as they exist.
    widget_test::prepare(m_dir);
    m_site = app_config::stctrl();
    m_dashboard = obtainController<DashboardController>();
    DashboardBinding::installShellActions();
    // notices_data() expects these same three Arabic titles, so a change here needs the same
    // change there. It shows that a notice's title goes through the language table.
    m_site->lang.set({{u"Success"_s, u"نجاح"_s}, {u"Error"_s, u"خطأ"_s}, {u"Warning"_s, u"تحذير"_s}});
}

void TestSharedWidgets::init()
{
    m_window = std::make_unique<QWidget>();
    // The bar heights are percentages of this height: 20 % of 600 gives 120 px and 10 % gives 60
    // px.
    m_window->resize(800, 600);
    m_notices = new NoticeHost(m_window.get(), m_window.get());
    m_navigator = new Navigator(m_window.get(), m_notices, Locator::instance(), m_window.get());
    // A blank page stands in for the shell, so the stack starts at depth 1. A page from pushPage()
    // makes it 2 and a dialog on top makes it 3, which are the depths the login prompt tests count
    // on.
    m_navigator->push(new QWidget);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Undoes what an earlier test or row may have left in the long-lived controllers, so the order
    // of the tests does not matter for these two values.
    m_site->uiLocale.set(QString());
    m_dashboard->loggedIn.set(false);
}

void TestSharedWidgets::cleanup()
{
    // Takes the pages and dialogs of this run down with the window, so that none of them is still
    // listening to the controllers when the next run changes their values.
    m_window.reset();
}

// Pushes an empty page and returns it as the parent for the widgets under test. The name becomes
// the object name, by which a test can recognise the page on top of the stack. The navigator takes
// the page over, so callers do not delete it.
QWidget *TestSharedWidgets::pushPage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    m_navigator->push(page);
    return page;
}

// The kind numbers follow the switch in widget_test::showNotice(), where 3 falls into the default
// branch. The last row shares title and colour with the first and differs only in its position.
void TestSharedWidgets::notices_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("top");
    QTest::addColumn<QColor>("background");
    QTest::newRow("success") << 0 << u"نجاح"_s << true << CustomSnackBar::successColor;
    QTest::newRow("error") << 1 << u"خطأ"_s << true << CustomSnackBar::errorColor;
    // fromRgba() reads the number as alpha, red, green, blue: ff makes it opaque and f89406 is red
    // 248, green 148, blue 6.
    QTest::newRow("warning") << 2 << u"تحذير"_s << true << QColor::fromRgba(0xfff89406);
    QTest::newRow("success at the bottom") << 3 << u"نجاح"_s << false << CustomSnackBar::successColor;
}

void TestSharedWidgets::notices()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(bool, top);
    QFETCH(QColor, background);

    // Sent in capitals on purpose: the label below must read "Payment done", so the test also
    // covers the change to sentence case.
    widget_test::showNotice(kind, u"PAYMENT DONE"_s);
    QWidget *notice = m_notices->currentWidget();
    QVERIFY(notice);
    QCOMPARE(notice->findChild<QLabel *>(u"noticeTitle"_s)->text(), title);
    auto *text = notice->findChild<QLabel *>(u"noticeMessage"_s);
    QCOMPARE(text->text(), u"Payment done"_s);
    // Plain text keeps a message that contains markup from being rendered as rich text.
    QCOMPARE(text->textFormat(), Qt::PlainText);
    QCOMPARE(text->palette().color(QPalette::WindowText), QColor(Qt::white));
    // With a window 600 px high, a centre above y = 300 counts as the top.
    QCOMPARE(notice->geometry().center().y() < m_window->height() / 2, top);
    // The colour is sampled from the rendered picture, in the middle column two pixels below the
    // upper edge, so it proves what is painted and not just what is set. rgb() leaves alpha out of
    // the comparison.
    const QImage picture = notice->grab().toImage();
    QCOMPARE(picture.pixelColor(picture.width() / 2, 2).rgb(), background.rgb());
    // The corner is cut by the radius.
    QVERIFY(picture.pixelColor(0, 0).alpha() < 255);
}

void TestSharedWidgets::noticeLastsThreeSeconds()
{
    // An absent message shows empty, never the word null.
    FakeClock clock;
    // Installed before the notice is created, so that its time is measured on the fake clock.
    // Being declared after the clock, it is also destroyed before it.
    const ClockInstalled onTheClock(clock);
    CustomSnackBar().snackBarError(QVariant());
    QCOMPARE(m_notices->currentWidget()->findChild<QLabel *>(u"noticeMessage"_s)->text(), QString());
    // The two steps close in on the limit from both sides: still showing at 2999 ms, gone at 3000
    // ms, with no real waiting.
    clock.advance(2999ms);
    QVERIFY(m_notices->isShowing());
    clock.advance(1ms);
    QVERIFY(!m_notices->isShowing());
}

// Only the bare code ar moves the button to the left. The same language with a region, ar_SA, is
// expected to keep it on the right.
void TestSharedWidgets::appBarFilterSide_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("left");
    QTest::newRow("ar") << u"ar"_s << true;
    QTest::newRow("ar_SA") << u"ar_SA"_s << false;
    QTest::newRow("en") << u"en"_s << false;
    QTest::newRow("none yet") << QString() << false;
}

void TestSharedWidgets::appBarFilterSide()
{
    QFETCH(QString, locale);
    QFETCH(bool, left);
    QWidget *page = pushPage(u"all"_s);
    auto *bar = new AppBarWidget(AppBarOptions{.showSearch = true, .showBack = true, .showFilterBtn = true}, page);
    bar->setGeometry(0, 0, page->width(), bar->sizeHint().height());
    bar->show();
    // Set after the bar is built and shown, so the test covers a bar that rearranges itself when
    // the language changes.
    m_site->uiLocale.set(locale);
    QWidget *row = bar->filterButton()->parentWidget();
    // The row gets its real width only once its layout has run, so the check polls before any
    // position is read.
    QTRY_VERIFY(row->width() > 100);
    // geometry() is relative to the parent widget. The button is compared with half the row's
    // width because the row is its parent; the search icon below is compared the same way and so
    // has to stay a direct child of that row.
    const int middle = bar->filterButton()->geometry().center().x();
    QCOMPARE(middle < row->width() / 2, left);
    // The field's text keeps clear of the button on its side, and the search icon keeps to the
    // other end.
    const QMargins margins = bar->searchField()->textMargins();
    QCOMPARE(margins.left() > 0, left);
    QCOMPARE(margins.right() > 0, !left);
    auto *icon = row->findChild<QLabel *>(u"searchIcon"_s);
    QTRY_VERIFY(!icon->geometry().intersects(bar->filterButton()->geometry()));
    QCOMPARE(icon->geometry().center().x() < row->width() / 2, !left);
    // The logo row starts on the same side: the back button at the edge, the logo beside it.
    const QRect back = bar->backButton()->geometry();
    const QRect logo = bar->findChild<QLabel *>(u"appBarLogo"_s)->geometry();
    QCOMPARE(back.center().x() > logo.center().x(), left);
    QCOMPARE(logo.center().x() > bar->width() / 2, left);
}

// The rows vary title length and card height separately. At 185 px instead of 200 px the text
// block must keep its size, so the picture is what gives up the 15 px.
void TestSharedWidgets::cardTitleBelowPicture_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << u"Progressive Web Apps"_s << 200 << 1;
    QTest::newRow("two lines in a carousel") << u"Data Visualisation with Python"_s << 200 << 2;
    QTest::newRow("two lines in a short grid cell") << u"Data Visualisation with Python"_s << 185 << 2;
    QTest::newRow("longer text cut to two lines")
        << u"Modern Web Development with a Long Title That Wraps Again and Again"_s << 200 << 2;
}

void TestSharedWidgets::cardTitleBelowPicture()
{
    QFETCH(QString, title);
    QFETCH(int, height);
    QFETCH(int, lines);
    QWidget *page = pushPage(u"cards"_s);
    auto *card = new SingleItemCardWidget(
        true, QString(), title, u"Omar Khelifi"_s, [] {}, 75, 60, page);
    card->setFixedHeight(height);
    card->show();
    QTRY_VERIFY(card->titleLabel()->height() > 0);

    const QRect picture = card->picture()->geometry();
    // The labels may sit in nested containers, so their own geometry() would be relative to those.
    // Mapping the top-left corner to the card puts them in the same coordinates as the picture.
    const auto inCard = [card](QWidget *w) { return QRect(w->mapTo(card, QPoint()), w->size()); };
    const QRect titleRect = inCard(card->titleLabel());
    const QRect subTitle = inCard(card->findChild<QWidget *>(u"cardSubTitle"_s));
    // The picture fills what the title block leaves: it ends where the block's 12 px begin.
    QCOMPARE(picture.top(), 0);
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1. A picture 100 px
    // high starting at 0 has its bottom at 99, so the title must start at 112.
    QCOMPARE(titleRect.top(), picture.bottom() + 1 + 12);
    QVERIFY(subTitle.top() > titleRect.bottom());
    // Keeps at least 20 px free under the subtitle: in a card 200 px high its last row may be 179
    // at most.
    QVERIFY(subTitle.bottom() < height - 20);
    // At most two lines, 2 px above and below.
    QCOMPARE(titleRect.height(), lines * card->titleLabel()->fontMetrics().lineSpacing() + 4);
}

// Compares three set-ups of the bar: the home page's field that only leads on, the live field of
// the course list, and a bar with no search row. Each step returns the stack to a known page
// before the next begins.
void TestSharedWidgets::appBarSearchRow()
{
    QStringList typed;
    // The factory is static and so shared by the bars of this process. It is cleared at the end of
    // the test to keep it from reaching later tests.
    AppBarWidget::setAllCourseViewFactory([] {
        auto *page = new QWidget;
        page->setObjectName(u"allCourses"_s);
        return page;
    });
    QWidget *home = pushPage(u"home"_s);
    auto *doorway = new AppBarWidget(AppBarOptions{.showSearch = true, .goToSearch = true, .showFilterBtn = true}, home);
    doorway->show();
    QCOMPARE(doorway->height(), m_window->height() * 20 / 100);
    QVERIFY(!doorway->backButton());

    // The home page's field is a doorway: no typing, a tap opens the all-courses screen.
    QVERIFY(doorway->searchField()->isReadOnly());
    QTest::mouseClick(doorway->searchField(), Qt::LeftButton);
    QCOMPARE(m_navigator->rootStack()->top()->objectName(), u"allCourses"_s);
    // Back to the home page, so that the filter button is tried from the same starting point as
    // the field.
    m_navigator->pop();
    QTest::mouseClick(doorway->filterButton(), Qt::LeftButton);
    QCOMPARE(m_navigator->rootStack()->top()->objectName(), u"allCourses"_s);
    m_navigator->pop();

    // The all-courses screen's field takes text, and its filter opens the filter drawer.
    QWidget *all = pushPage(u"all"_s);
    auto *live = new AppBarWidget(AppBarOptions{.showSearch = true,
                                                .showBack = true,
                                                .showFilterBtn = true,
                                                .onChanged = [&typed](const QString &t) { typed << t; }},
                                  all);
    live->show();
    QVERIFY(!live->searchField()->isReadOnly());
    QTest::mouseClick(live->searchField(), Qt::LeftButton);
    QCOMPARE(m_navigator->rootStack()->top(), all);
    QTest::keyClicks(live->searchField(), u"qt"_s);
    // The callback receives the whole text after each key and not the single character, hence "q"
    // and then "qt".
    QCOMPARE(typed, QStringList({u"q"_s, u"qt"_s}));
    auto *homeController = obtainController<HomeController>();
    QObject drawerPage;
    // A plain object is bound in place of the page that would hold the drawer. The test needs only
    // the request signal, not a drawer that opens.
    homeController->scaffoldKey.bind(&drawerPage);
    QSignalSpy drawer(&homeController->scaffoldKey, &ScaffoldKey::endDrawerOpenRequested);
    QTest::mouseClick(live->filterButton(), Qt::LeftButton);
    QCOMPARE(drawer.count(), 1);
    QCOMPARE(m_navigator->rootStack()->top(), all);

    // The back arrow pops the page that holds the bar.
    QTest::mouseClick(live->backButton(), Qt::LeftButton);
    QCOMPARE(m_navigator->rootStack()->top(), home);

    // Without the search row the bar is half as high.
    auto *plain = new AppBarWidget(AppBarOptions{}, home);
    plain->show();
    QCOMPARE(plain->height(), m_window->height() * 10 / 100);
    QVERIFY(!plain->searchField());
    AppBarWidget::setAllCourseViewFactory({});
}

void TestSharedWidgets::appBarMenuFollowsSignIn()
{
    QWidget *page = pushPage(u"page"_s);
    auto *bar = new AppBarWidget(AppBarOptions{}, page);
    bar->show();
    QVERIFY(bar->menuButton()->isVisible());
    QObject shell;
    // As in the search row test, a bare object takes the shell's place and the spy counts the
    // requests.
    m_dashboard->scaffoldKey.bind(&shell);
    QSignalSpy drawer(&m_dashboard->scaffoldKey, &ScaffoldKey::endDrawerOpenRequested);
    QTest::mouseClick(bar->menuButton(), Qt::LeftButton);
    QCOMPARE(drawer.count(), 1);
    // The button is checked straight after the flag is set, without polling, so the bar has to
    // react within the set() call and not on a later turn of the event loop.
    m_dashboard->loggedIn.set(true);
    QVERIFY(!bar->menuButton()->isVisible());
    m_dashboard->loggedIn.set(false);
    QVERIFY(bar->menuButton()->isVisible());
}

void TestSharedWidgets::progressDialogClosesOnlyItself()
{
    ProgressDialog progress(m_window.get());
    int cancelled = 0;
    progress.show(Qt::white, QColor(0, 0, 0, 178), u"Downloading"_s, [&cancelled] { ++cancelled; });
    QVERIFY(progress.isShowing);
    // The depth is 2 here: the blank page and the progress dialog. The second dialog raises it to
    // 3.
    const int withProgress = m_navigator->rootStack()->depth();
    auto *percent = progress.contentWidget()->findChild<QLabel *>(u"progressPercent"_s);
    QVERIFY(percent->isHidden());

    // Another dialog opens above the progress dialog.
    auto *other = new QLabel(u"other"_s);
    m_navigator->showDialog(other);
    QCOMPARE(m_navigator->rootStack()->depth(), withProgress + 1);

    progress.update(42);
    QCOMPARE(percent->text(), u"42%"_s);
    // QTest delivers the click directly to the button, so it arrives although the other dialog
    // lies above it.
    QTest::mouseClick(progress.contentWidget()->findChild<QPushButton *>(u"progressCancel"_s),
                      Qt::LeftButton);
    QCOMPARE(cancelled, 1);

    // 100 % closes the dialog by itself, and a close() of the caller closes nothing more.
    progress.update(100);
    progress.close();
    progress.close();
    QVERIFY(progress.isShowing); // deferred to the next step
    QTRY_VERIFY(!progress.isShowing);
    // Gives a surplus close time to act. Reading the depth at once could pass before a second,
    // wrong pop had happened.
    QTest::qWait(20);
    QCOMPARE(m_navigator->rootStack()->depth(), withProgress);
    // The depth alone cannot tell which dialog went, since either would leave 2. The label proves
    // that the other one stayed.
    QCOMPARE(m_navigator->rootStack()->top()->findChild<QLabel *>()->text(), u"other"_s);
    // Closing once more after the dialog has gone must leave the other dialog alone.
    progress.close();
    QTest::qWait(20);
    QCOMPARE(m_navigator->rootStack()->depth(), withProgress);
}

void TestSharedWidgets::progressDialogIgnoresBackAndBarrier()
{
    ProgressDialog progress(m_window.get());
    progress.show(Qt::white, QColor(0, 0, 0, 178), u"Downloading"_s, {});
    const int depth = m_navigator->rootStack()->depth();
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    // The point (3, 3) lies in the corner, away from the dialog's content, so the click lands on
    // the barrier. The same click closes the prompt in loginPromptBarrierOnlyCloses().
    QTest::mouseClick(m_navigator->rootStack()->top(), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(m_navigator->rootStack()->depth(), depth);
    QVERIFY(progress.isShowing);
    progress.close();
    // Polled because close() takes effect on a later turn of the event loop.
    QTRY_COMPARE(m_navigator->rootStack()->depth(), depth - 1);
}

void TestSharedWidgets::loginPromptLeadsToAccountTab()
{
    // A details page opened from the home page; a notice is showing when the prompt is answered.
    pushPage(u"details"_s);
    // Starts from a different tab, so that the Account tab at the end can only come from the
    // button.
    m_dashboard->tabController.set(DashboardController::HomeTab);
    CustomAlertBox::showLoginAlertDialog(u"Login"_s, u"You are not Logged In"_s, u"Login"_s);
    // The blank page, the details page and the prompt. The button must take off the last two, and
    // the notice must not be counted or removed in place of one of them.
    QCOMPARE(m_navigator->rootStack()->depth(), 3);
    CustomSnackBar().snackBarWarning(u"something"_s);
    auto *button = m_window->findChild<QPushButton *>(u"loginAlertButton"_s);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // Back on the shell, which stays, on the Account tab.
    QCOMPARE(m_navigator->rootStack()->depth(), 1);
    QCOMPARE(m_dashboard->tabController(), int(DashboardController::AccountTab));
}

void TestSharedWidgets::loginPromptBarrierOnlyCloses()
{
    pushPage(u"details"_s);
    m_dashboard->tabController.set(DashboardController::HomeTab);
    CustomAlertBox::showLoginAlertDialog(u"Login"_s, u"You are not Logged In"_s, u"Login"_s);
    QTest::mouseClick(m_navigator->rootStack()->top(), Qt::LeftButton, {}, QPoint(3, 3));
    // Only the prompt is gone; the details page stays, and so does the selected tab.
    QCOMPARE(m_navigator->rootStack()->depth(), 2);
    QCOMPARE(m_dashboard->tabController(), int(DashboardController::HomeTab));
}

void TestSharedWidgets::alertDialogButtons_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("no");
    QTest::newRow("neither") << false << false;
    QTest::newRow("no only") << false << true;
    QTest::newRow("yes only") << true << false;
    QTest::newRow("both") << true << true;
}

// A button exists only if its callback was given, so the row's two flags decide both how many
// buttons there are and how many callbacks run.
void TestSharedWidgets::alertDialogButtons()
{
    QFETCH(bool, yes);
    QFETCH(bool, no);
    QStringList ran;
    // The lambda is wrapped explicitly because a conditional expression finds no common type for a
    // bare lambda and nullptr.
    CustomAlertDialog dialog(std::nullopt, yes ? std::function<void()>([&ran] { ran << u"yes"_s; }) : nullptr,
                             no ? std::function<void()>([&ran] { ran << u"no"_s; }) : nullptr, nullptr,
                             Qt::red);
    dialog.resize(300, 150);
    dialog.show();
    QCOMPARE(dialog.findChild<QLabel *>(u"customAlertDialogTitle"_s)->text(), QString()); // no title: empty
    QCOMPARE(dialog.findChildren<QPushButton *>().size(), int(yes) + int(no));
    QCOMPARE(bool(dialog.yesButton()), yes);
    QCOMPARE(bool(dialog.noButton()), no);
    if (yes && no) {
        QVERIFY(dialog.noButton()->x() < dialog.yesButton()->x());
        QCOMPARE(dialog.noButton()->text(), u"No"_s);
        QCOMPARE(dialog.yesButton()->text(), u"Yes"_s);
    }
    // In the row with both buttons, No is clicked after Yes has already run, which works only
    // because the dialog stays open.
    if (yes)
        QTest::mouseClick(dialog.yesButton(), Qt::LeftButton);
    if (no)
        QTest::mouseClick(dialog.noButton(), Qt::LeftButton);
    QCOMPARE(ran.size(), int(yes) + int(no));
    QVERIFY(dialog.isVisible()); // never closes itself
}

void TestSharedWidgets::expansionCardToggles()
{
    FakeClock clock;
    // Puts the animations on the fake clock too, so each advance() moves the card to an exact
    // point of its opening or closing.
    const ClockInstalled onTheClock(clock, ClockInstalled::Animations::OnTheClock);
    QWidget *page = pushPage(u"curriculum"_s);
    QList<bool> changes;
    auto *child = new QLabel(u"Lesson 1"_s);
    child->setFixedHeight(40);
    auto *card = new CustomExpansionTileCard(
        new QLabel(u"Chapter 1"_s), {child}, [&changes](bool expanded) { changes << expanded; }, {}, page);
    card->setGeometry(0, 0, 400, 60);
    card->show();
    QVERIFY(!card->isExpanded());
    QVERIFY(!card->childrenWidget());
    QCOMPARE(card->elevationValue(), 0.0);

    QTest::mouseClick(card->header(), Qt::LeftButton);
    // The callback reports the new state at the tap, before the animation has moved.
    QCOMPARE(changes, QList<bool>{true});
    QVERIFY(card->childrenWidget());
    // Taken from the card's own options, so the test keeps working if the default duration
    // changes.
    const std::chrono::milliseconds duration = card->options.duration;
    clock.advance(duration);
    QCOMPARE(card->controllerValue(), 1.0);
    // Counted in full turns, so 0.5 means the arrow has turned by 180 degrees.
    QCOMPARE(card->iconTurns(), 0.5);
    QCOMPARE(card->elevationValue(), 2.0);
    QCOMPARE(card->padding(), QMargins(0, 0, 0, 6));
    // The container around the children grows during the animation; fully open, it must show them
    // at their whole height.
    QCOMPARE(card->childrenWidget()->parentWidget()->height(), card->childrenWidget()->height());

    QTest::mouseClick(card->header(), Qt::LeftButton);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    QCOMPARE(changes, (QList<bool>{true, false}));
    QVERIFY(card->childrenWidget()); // still built while it closes
    clock.advance(duration);
    QVERIFY(!card->childrenWidget());
    QCOMPARE(card->controllerValue(), 0.0);
    QCOMPARE(card->padding(), QMargins());
    // Closing removes the widget that holds the children but not the children themselves, which
    // the card keeps for the next opening.
    QVERIFY(child->isHidden());

    // A tap while it opens turns it round from where it is.
    QTest::mouseClick(card->header(), Qt::LeftButton);
    clock.advance(duration / 2);
    const qreal midway = card->controllerValue();
    QVERIFY2(midway > 0 && midway < 1, qPrintable(QString::number(midway)));
    QTest::mouseClick(card->header(), Qt::LeftButton);
    // Closing from midway should take about as long as the opening had run. With a duration of 200
    // ms, it opens for 100 ms, is still closing after 80 ms and is done by 120 ms. The 20 ms on
    // either side leave room for rounding.
    clock.advance(duration / 2 - 20ms);
    QVERIFY(card->childrenWidget());
    QVERIFY(card->controllerValue() < midway);
    clock.advance(40ms);
    QVERIFY(!card->childrenWidget());
    QCOMPARE(changes, (QList<bool>{true, false, true, false}));
}

// The open state has to outlive the card, because a card is destroyed and rebuilt as it scrolls.
// It is found again by the page together with the storage key, not by the key alone.
void TestSharedWidgets::expansionCardRemembersState()
{
    QWidget *page = pushPage(u"curriculum"_s);
    ExpansionTileCardOptions options;
    options.storageKey = u"chapter-7"_s;
    auto *first = new CustomExpansionTileCard(
        new QLabel(u"Chapter 7"_s), {new QLabel(u"Lesson"_s)}, [](bool) {}, options, page);
    first->show();
    first->toggleExpansion();
    delete first; // scrolled out of view

    // Built again in the same page, possibly before it is placed there.
    auto *again = new CustomExpansionTileCard(
        new QLabel(u"Chapter 7"_s), {new QLabel(u"Lesson"_s)}, [](bool) {}, options);
    // The card has no page while its constructor runs, so the remembered state can only be looked
    // up after this call.
    again->setParent(page);
    again->show();
    QVERIFY(again->isExpanded());
    // No time is given for an animation, so a restored card must be fully open at once.
    QCOMPARE(again->controllerValue(), 1.0);
    QVERIFY(again->childrenWidget());

    // Another page keeps its own state.
    QWidget *other = pushPage(u"other"_s);
    auto *elsewhere = new CustomExpansionTileCard(
        new QLabel(u"Chapter 7"_s), {}, [](bool) {}, options, other);
    elsewhere->show();
    QVERIFY(!elsewhere->isExpanded());
}

void TestSharedWidgets::expansionCardOwnsItsChildren()
{
    QWidget *page = pushPage(u"curriculum"_s);
    // The card is never opened, so the label is not put into the widget that holds the children.
    // The card must delete it all the same, and QPointer turns null when that happens.
    const QPointer<QLabel> neverShown = new QLabel(u"Lesson"_s);
    auto *card = new CustomExpansionTileCard(new QLabel(u"Chapter 1"_s), {neverShown}, [](bool) {}, {}, page);
    card->show();
    QVERIFY(!neverShown->isVisible());
    delete card;
    QVERIFY(neverShown.isNull());
}

void TestSharedWidgets::sliverTitleFollowsCollapse()
{
    // With no collapsing bar around it the child shows at once.
    QWidget *page = pushPage(u"details"_s);
    auto *loose = new SliverAppBarTitleWidget(new QLabel(u"Title"_s), page);
    loose->show();
    QVERIFY(loose->isChildVisible());
    QVERIFY(loose->child->isVisible());

    // The header shrinks from 300 px to 56 px, so it is fully collapsed after 244 px of scrolling.
    auto *view = new CollapsingHeaderView(300, 56, page);
    view->setGeometry(page->rect());
    auto *bar = new QWidget;
    // Created before its bar is placed in the view, so the title has to find the collapsing header
    // later than in its constructor.
    auto *title = new SliverAppBarTitleWidget(new QLabel(u"Title"_s), bar);
    view->setBar(bar);
    auto *body = new QWidget;
    // Tall enough for the scroll bar to reach the 600 used below.
    body->setFixedHeight(2000);
    view->setBody(body);
    view->show();
    QVERIFY(!title->isChildVisible());
    QVERIFY(title->child->isHidden());

    QScrollBar *scroll = view->scrollArea()->verticalScrollBar();
    // 300 - 200 leaves 100 px, which is still above the collapsed height, so the title stays
    // hidden.
    scroll->setValue(200);
    QCOMPARE(view->currentExtent(), 100);
    QVERIFY(!title->isChildVisible());
    // 300 - 244 is exactly 56, the first position at which the title may show.
    scroll->setValue(244);
    QVERIFY(title->isChildVisible());
    // Scrolling on does not shrink the header below 56 px, and the title stays visible.
    scroll->setValue(600);
    QCOMPARE(view->currentExtent(), 56);
    QVERIFY(title->child->isVisible());
    scroll->setValue(0);
    QVERIFY(!title->isChildVisible());
}

void TestSharedWidgets::progressMessageStandsOut_data()
{
    QTest::addColumn<QColor>("card");
    QTest::addColumn<bool>("whiteText");
    QTest::newRow("light theme's white card") << QColor(Qt::white) << false;
    QTest::newRow("dark theme's card") << QColor::fromRgb(0x424242) << true;
    QTest::newRow("primary purple") << QColor::fromRgb(0x8555f9) << true;
}

void TestSharedWidgets::progressMessageStandsOut()
{
    QFETCH(QColor, card);
    QFETCH(bool, whiteText);
    const QColor text = ProgressDialog::textColorOn(card);
    // Checks only whether the text is white. For the white card any other colour passes, so the
    // exact dark shade is left open.
    QCOMPARE(text == QColor(Qt::white), whiteText);
}

void TestSharedWidgets::textAtItsWidthStaysOnOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("link");
    // A text whose line is a fraction of a pixel wider than its rounded advance: a width taken from
    // the advance wraps the last word onto a second line, which the one-line height cuts.
    QTest::newRow("register link") << u"Already have an account? Login now"_s << 16 << true;
    QTest::newRow("two-line title") << u"Already have an account? Login now"_s << 16 << false;
}

// Lays out one widget at the width it asks for and checks that its text still fits on one line at
// that width. Both branches end with the label to measure and the widget that the layout sizes.
void TestSharedWidgets::textAtItsWidthStaysOnOneLine()
{
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, link);
    auto *page = pushPage(u"oneLinePage"_s);
    auto *column = new QVBoxLayout(page);
    StyledLabel *label = nullptr;
    QWidget *shown = nullptr;
    if (link) {
        auto *button = new LinkButton(QString(), pixelSize);
        button->setAlignment(Qt::AlignCenter);
        // Given its text once made, as the pages give theirs on each change of language.
        button->setLinkText(text);
        column->addWidget(button, 0, Qt::AlignHCenter);
        label = button->label();
        shown = button;
    } else {
        label = new StyledLabel(text, [pixelSize](const Theme &theme) {
            // Only the size is replaced in the theme's role, so the label is measured with the
            // theme's own font at the row's pixel size.
            TextRole role = theme.titleMedium;
            role.pixelSize = pixelSize;
            return TextStyle{role.font(), Qt::black};
        });
        // A second line is allowed, so a width that is too small shows up as a wrap in the height
        // check.
        label->setMaxLines(2);
        // The horizontal alignment makes the layout give the widget its preferred width. Without
        // it the column would stretch it across the page, and a width measured too small would go
        // unnoticed.
        column->addWidget(label, 0, Qt::AlignHCenter);
        shown = label;
    }
    column->addStretch();
    QTRY_VERIFY(label->isVisible() && label->width() > 0);
    const int line = QFontMetrics(label->font()).lineSpacing();
    // Makes sure that the next check is about the widget's own size hint and not about a width
    // imposed by the layout.
    QCOMPARE(shown->width(), shown->sizeHint().width());
    // One pixel is allowed for rounding. With a line of 20 px the limit is 21 px, while a wrapped
    // text would need about 40 px.
    QVERIFY2(label->heightForWidth(label->width()) <= line + 1,
             qPrintable(u"%1 px of lines at %2 px"_s.arg(label->heightForWidth(label->width())).arg(label->width())));
}

// The class is declared in a source file and not in a header, so its generated moc code has to be
// included here, after the declaration.
QTEST_MAIN(TestSharedWidgets)
#include "test_shared_widgets.moc"

/*
 * Drives Navigator, its page stacks and NoticeHost in a real 400 by 700 window and checks what is
 * left open after each step. The Window fixture wires host, notices, locator and navigator
 * together and puts a shell page at the bottom of the root stack. Pages, dialogs and bottom sheets
 * each add one to the depth of that stack, while the drawer, the busy overlay and notices do not
 * and are queried separately. Tests that simulate input first wait until the window is exposed.
 * Controllers registered for a page log their start and close, which shows that closing the page
 * releases them.
 */
#include "ui/navigator.h"
#include "ui/notice_host.h"

#include "core/i18n/translations.h"
#include "support/fake_clock.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Returned without a parent; the tests hand it to a navigator or a stack and never delete it
// themselves. The name is what later checks identify the page by.
QWidget *samplePage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(name, page));
    auto *button = new QPushButton(u"Open"_s, page);
    button->setObjectName(u"button"_s);
    layout->addWidget(button);
    layout->addStretch();
    return page;
}

// The object name is the same whatever the text, so tests look for it beneath a particular dialog
// or sheet. The minimum size is what the geometry checks build on.
QWidget *sampleContent(const QString &text, QSize size)
{
    auto *content = new QLabel(text);
    content->setObjectName(u"content"_s);
    content->setAlignment(Qt::AlignCenter);
    content->setAutoFillBackground(true);
    content->setMinimumSize(size);
    return content;
}

// Writes to a log owned by the test, which must outlive the controller.
class Tracked : public Controller {
public:
    explicit Tracked(QStringList *log)
        : m_log(log)
    {}
    void onInit() override { *m_log << u"init"_s; }
    void onClose() override { *m_log << u"closed"_s; }

private:
    QStringList *m_log;
};

// A window with a shell page on the root stack, as after the splash screen.
struct Window {
    // Members are built in this order and the navigator takes pointers or references to the three
    // before it, so it has to stay after them. On destruction it goes first, while they still
    // exist.
    QWidget host;
    NoticeHost notices{&host};
    Locator locator;
    Navigator nav{&host, &notices, locator};
    QWidget *shell = samplePage(u"shell"_s);

    Window()
    {
        // The geometry checks spell out 400 and 700; a change here changes their expected values.
        host.resize(400, 700);
        nav.push(shell);
        host.show();
    }

    // Searches all descendants of the host and gives null when no widget has the name.
    QWidget *find(const QString &name) const { return host.findChild<QWidget *>(name); }
    void showNotice(std::chrono::milliseconds duration = std::chrono::seconds(3))
    {
        notices.show({.title = u"Success"_s,
                      .message = u"Course added"_s,
                      .background = Qt::darkGreen,
                      .duration = duration});
    }
};

} // namespace

class TestNavigator : public QObject {
    Q_OBJECT
private slots:
    void rootStackLiesAboveTheTabStacks()
    {
        Window w;
        PageStack *cart = w.nav.tabStack(1);
        cart->setParent(w.shell); // the shell places each tab's stack in its tab view
        cart->setRoot(samplePage(u"cartPage"_s));
        QWidget *inTab = samplePage(u"inTab"_s);
        // Lands on top of the tab's own root, which makes the tab two deep while the root stack
        // stays at one.
        w.nav.pushOnTab(1, inTab);
        QCOMPARE(cart->depth(), 2);
        QCOMPARE(PageStack::of(inTab), cart);
        QCOMPARE(w.nav.rootStack()->depth(), 1);

        // The back step works on the root stack only, and never closes the shell.
        QVERIFY(!w.nav.back());
        QCOMPARE(cart->depth(), 2);

        QWidget *details = samplePage(u"details"_s);
        w.nav.push(details);
        QVERIFY(details->isVisible());
        // An ordinary page hides the one below it, unlike a sheet, whose barrier leaves the page
        // visible.
        QVERIFY(!w.shell->isVisible());
        QVERIFY(w.nav.back());
        QCOMPARE(w.nav.rootStack()->top(), w.shell);
        QVERIFY(w.shell->isVisible());
        QCOMPARE(cart->depth(), 2);

        // A page inside a tab leaves through its own stack.
        QVERIFY(PageStack::of(inTab)->pop());
        QCOMPARE(cart->depth(), 1);
        // The last page of a stack cannot be popped: the call returns false and the tab keeps its
        // root.
        QVERIFY(!cart->pop());
    }

    void theSplashIsReplacedNotCovered()
    {
        QWidget host;
        Locator locator;
        // The notice host is optional; back() below has to work without one.
        Navigator nav(&host, nullptr, locator);
        nav.push(samplePage(u"splash"_s));
        nav.replace(samplePage(u"shell"_s));
        QCOMPARE(nav.rootStack()->depth(), 1);
        QVERIFY(!nav.back());
        QCOMPARE(nav.rootStack()->top()->objectName(), u"shell"_s);
    }

    // Depth counts the shell, so a page with a dialog on it makes 3. The "back" trigger calls the
    // navigator directly, while "esc" and "mouseBack" arrive as input events. Some rows differ
    // between the two.
    void backStep_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("notice");
        QTest::addColumn<bool>("drawer");

        const QStringList none;
        QTest::newRow("shell alone: nothing") << none << u"back"_s << 1 << false << false;
        QTest::newRow("shell alone, Esc: nothing") << none << u"esc"_s << 1 << false << false;
        QTest::newRow("page closes") << QStringList{u"page"_s} << u"back"_s << 1 << false << false;
        QTest::newRow("Esc closes the page") << QStringList{u"page"_s} << u"esc"_s << 1 << false << false;
        QTest::newRow("mouse back closes the page")
            << QStringList{u"page"_s} << u"mouseBack"_s << 1 << false << false;
        // One back step closes one thing: the notice goes, and the page stays at depth 2.
        QTest::newRow("a notice closes first, alone")
            << QStringList{u"page"_s, u"notice"_s} << u"back"_s << 2 << false << false;
        QTest::newRow("Esc with a notice closes the notice only")
            << QStringList{u"page"_s, u"notice"_s} << u"esc"_s << 2 << false << false;
        QTest::newRow("the drawer closes, not the shell")
            << QStringList{u"drawer"_s} << u"esc"_s << 1 << false << false;
        // Opening order decides. The page came after the drawer, so it goes first and the drawer
        // is still open afterwards.
        QTest::newRow("a page above the drawer closes before it")
            << QStringList{u"drawer"_s, u"page"_s} << u"back"_s << 1 << false << true;
        QTest::newRow("a dialog closes before its page")
            << QStringList{u"page"_s, u"dialog"_s} << u"esc"_s << 2 << false << false;
        // Refusing the back key holds for input only. Esc leaves shell, page and dialog at 3,
        // while back() called from code brings the same setup down to 2 in the next row.
        QTest::newRow("a dialog that refuses the back key stays")
            << QStringList{u"page"_s, u"lockedDialog"_s} << u"esc"_s << 3 << false << false;
        QTest::newRow("code's back step closes even that dialog")
            << QStringList{u"page"_s, u"lockedDialog"_s} << u"back"_s << 2 << false << false;
        QTest::newRow("busy overlay swallows Esc")
            << QStringList{u"page"_s, u"busy"_s} << u"esc"_s << 2 << false << false;
        QTest::newRow("busy overlay swallows mouse back")
            << QStringList{u"page"_s, u"busy"_s} << u"mouseBack"_s << 2 << false << false;
        QTest::newRow("busy overlay keeps the notice too")
            << QStringList{u"page"_s, u"notice"_s, u"busy"_s} << u"esc"_s << 2 << true << false;
    }

    void backStep()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, trigger);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.host));
        for (const QString &step : setup) {
            if (step == u"page")
                w.nav.push(samplePage(u"page"_s));
            else if (step == u"notice")
                w.showNotice();
            else if (step == u"drawer")
                w.nav.openDrawer(sampleContent(u"drawer"_s, {200, 100}));
            else if (step == u"dialog")
                w.nav.showDialog(sampleContent(u"dialog"_s, {200, 100}));
            else if (step == u"lockedDialog")
                w.nav.showDialog(sampleContent(u"locked"_s, {200, 100}),
                                 {.barrierDismissible = false, .backDismissible = false});
            else if (step == u"busy")
                w.nav.showBusy();
        }

        // Taken after the setup, so it is the dialog if there is one. Under a busy overlay the
        // event is still aimed at the page below, so the navigator must stop it there.
        QWidget *target = w.nav.rootStack()->top();
        if (trigger == u"back")
            w.nav.back();
        else if (trigger == u"esc")
            QTest::keyClick(target, Qt::Key_Escape);
        else
            QTest::mouseClick(target, Qt::BackButton);

        QTEST(w.nav.rootStack()->depth(), "depth");
        QTEST(w.notices.isShowing(), "notice");
        QTEST(w.nav.isDrawerOpen(), "drawer");
    }

    void busyOverlayKeepsTapsFromThePage()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.host));
        auto *button = w.shell->findChild<QPushButton *>(u"button"_s);
        QSignalSpy clicked(button, &QPushButton::clicked);

        w.nav.showBusy();
        QVERIFY(w.nav.isBusy());
        // QTest delivers the event straight to the button without looking at what covers it, so
        // lying on top is not enough for the overlay; it has to block the input itself.
        QTest::mouseClick(button, Qt::LeftButton);
        // Space presses a focused button, so this is the keyboard route to the same click.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(clicked.count(), 0);

        w.nav.hideBusy();
        // The same click counts now, which shows that the overlay caused the zero above and not an
        // unresponsive button.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    // A dialog whose minimum width exceeds what its layout asks for (a fixed minimum on a short
    // text) still stands in the middle of the window.
    void dialogWiderThanItsHintIsCentred()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.host));
        auto *content = new QWidget;
        content->setObjectName(u"content"_s);
        auto *column = new QVBoxLayout(content);
        column->addWidget(new QLabel(u"OK"_s));
        // Wider than the layout needs for "OK", so centring by the size hint would push the dialog
        // off to the right.
        content->setMinimumWidth(300);
        w.nav.showDialog(content);
        QWidget *dialog = w.find(u"dialog"_s);
        // The positions are relative to the dialog. At width 300 in a 400 wide dialog the left
        // edge is 50, and both centres come to 199: (50 + 349) / 2 and (0 + 399) / 2, rounded
        // down.
        QCOMPARE(content->geometry().center().x(), dialog->rect().center().x());
    }

    // A sheet of fixed height (the review sheet) keeps it even when its layout would answer a
    // smaller height for the width (a wrapping text inside).
    void sheetKeepsItsFixedHeight()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.host));
        auto *content = new QWidget;
        content->setObjectName(u"content"_s);
        auto *column = new QVBoxLayout(content);
        auto *text = new QLabel(u"A text that wraps over lines"_s);
        text->setWordWrap(true);
        column->addWidget(text);
        // Fixes minimum and maximum alike, while the wrapping label lets the layout report a
        // height for the width that is far smaller.
        content->setFixedHeight(300);
        w.nav.showBottomSheet(content);
        // Full width and flush with the bottom edge: 300 high in a 700 high window puts the top at
        // 400.
        QCOMPARE(content->geometry(), QRect(0, 700 - 300, 400, 300));
    }

    void barrierTaps()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.host));

        w.nav.showDialog(sampleContent(u"dialog"_s, {200, 100}));
        QWidget *dialog = w.find(u"dialog"_s);
        QWidget *content = dialog->findChild<QWidget *>(u"content"_s);
        QCOMPARE(content->geometry().center(), dialog->rect().center());
        QTest::mouseClick(content, Qt::LeftButton); // taps on the content never dismiss
        QCOMPARE(w.nav.rootStack()->depth(), 2);
        // Content of 200 by 100 centred in the window starts at about (100, 300), so (5, 5) hits
        // only the barrier.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, {5, 5});
        QCOMPARE(w.nav.rootStack()->depth(), 1);

        w.nav.showDialog(sampleContent(u"locked"_s, {200, 100}), {.barrierDismissible = false});
        QTest::mouseClick(w.nav.rootStack()->top(), Qt::LeftButton, {}, {5, 5});
        QCOMPARE(w.nav.rootStack()->depth(), 2);
        // closeModal() is given the content widget, not the dialog around it, and still closes a
        // dialog whose barrier ignores taps.
        QVERIFY(w.nav.closeModal(w.nav.rootStack()->top()->findChild<QWidget *>(u"content"_s)));
        QCOMPARE(w.nav.rootStack()->depth(), 1);

        w.nav.showBottomSheet(sampleContent(u"sheet"_s, {100, 150}));
        QWidget *sheet = w.nav.rootStack()->top();
        QCOMPARE(sheet->objectName(), u"bottomSheet"_s);
        // The content asks for a width of 100 but is stretched to the window's 400; only its
        // height of 150 is kept, which puts the top at 550.
        QCOMPARE(sheet->findChild<QWidget *>(u"content"_s)->geometry(), QRect(0, 700 - 150, 400, 150));
        QVERIFY(w.shell->isVisible()); // the page stays visible under the barrier
        QTest::mouseClick(sheet, Qt::LeftButton, {}, {5, 5});
        QCOMPARE(w.nav.rootStack()->depth(), 1);
    }

    void drawerSlidesFromTheEndSide_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("uiLocale");
        QTest::addColumn<int>("panelX");
        // The panel is 304 wide although its content asks for only 100, so at the right edge it
        // starts at x = 96.
        QTest::newRow("left to right: right edge") << Qt::LeftToRight << u"en"_s << 400 - 304;
        QTest::newRow("right to left: left edge") << Qt::RightToLeft << u"en"_s << 0;
        // An Arabic UI opens drawers from the left even over a page built left to right.
        QTest::newRow("arabic UI: left edge") << Qt::LeftToRight << u"ar"_s << 0;
    }

    void drawerSlidesFromTheEndSide()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, uiLocale);
        QFETCH(int, panelX);
        i18n::uiLocale().set(uiLocale);
        // The UI locale is shared by the whole process, so it is reset even when a check fails;
        // otherwise the Arabic row would mirror the drawers of later tests.
        const auto restore = qScopeGuard([] { i18n::uiLocale().set({}); });
        Window w;
        w.host.setLayoutDirection(direction);
        QVERIFY(QTest::qWaitForWindowExposed(&w.host));
        // Attached before the drawer opens, so the zero count below shows that opening does not
        // emit the signal.
        QSignalSpy closed(&w.nav, &Navigator::drawerClosed);

        w.nav.openDrawer(sampleContent(u"drawer"_s, {100, 100}));
        QVERIFY(w.nav.isDrawerOpen());
        QWidget *drawer = w.find(u"drawer"_s);
        QTEST(w.find(u"drawerPanel"_s)->x(), "panelX");
        QCOMPARE(closed.count(), 0);

        // Clicks beside the panel. At x = 0 it covers 0 to 303, so 395 is outside; at x = 96 the
        // point 5 is outside.
        QTest::mouseClick(drawer, Qt::LeftButton, {}, {panelX == 0 ? 395 : 5, 300});
        QVERIFY(!w.nav.isDrawerOpen());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(w.nav.rootStack()->depth(), 1);
    }

    void closingAPageReleasesItsControllers()
    {
        Window w;
        QStringList log;
        QWidget *details = samplePage(u"details"_s);
        w.nav.push(details);
        w.locator.put(std::make_unique<Tracked>(&log), Locator::Scope::page(details));
        w.nav.back();
        // Compared without turning the event loop, so onClose has to run within back() itself.
        QCOMPARE(log, (QStringList{u"init"_s, u"closed"_s}));
        QVERIFY(!w.locator.isRegistered<Tracked>());

        // Reopened, the page starts with a controller of its own.
        QWidget *again = samplePage(u"details"_s);
        w.nav.push(again);
        w.locator.put(std::make_unique<Tracked>(&log), Locator::Scope::page(again));
        QCOMPARE(log.count(u"init"_s), 2);

        // Pages of a tab release theirs the same way.
        QWidget *inTab = samplePage(u"inTab"_s);
        w.nav.pushOnTab(0, inTab);
        // Tracked is registered by type and put() keeps an existing entry, so the earlier one has
        // to go before the tab page can register its own.
        w.nav.back(); // closes the reopened details page, and its controller
        log.clear();
        w.locator.put(std::make_unique<Tracked>(&log), Locator::Scope::page(inTab));
        // Emptying a tab's stack counts as closing its pages, though neither back() nor the root
        // stack is involved.
        w.nav.tabStack(0)->clear();
        QCOMPARE(log, (QStringList{u"init"_s, u"closed"_s}));
        QVERIFY(!w.locator.isRegistered<Tracked>());
    }

    void offAllStartsOver()
    {
        Window w;
        QStringList log;
        QWidget *details = samplePage(u"details"_s);
        w.nav.push(details);
        w.locator.put(std::make_unique<Tracked>(&log), Locator::Scope::page(details));
        w.nav.pushOnTab(2, samplePage(u"inTab"_s));
        w.nav.openDrawer(sampleContent(u"drawer"_s, {100, 100}));
        w.nav.showDialog(sampleContent(u"dialog"_s, {100, 100}));
        // By now there is something open at every level: a page with a controller, a page in a
        // tab, a drawer, a dialog and the busy overlay. One offAll() has to remove them all.
        w.nav.showBusy();

        QWidget *fresh = samplePage(u"splash"_s);
        w.nav.offAll(fresh);
        QCOMPARE(w.nav.rootStack()->depth(), 1);
        QCOMPARE(w.nav.rootStack()->top(), fresh);
        // Tab stacks are emptied down to nothing, unlike pop(), which stops at the last page.
        QCOMPARE(w.nav.tabStack(2)->depth(), 0);
        QVERIFY(!w.nav.isBusy());
        QVERIFY(!w.nav.isDrawerOpen());
        QCOMPARE(log, (QStringList{u"init"_s, u"closed"_s}));
    }

    void noticesShowOneAtATime()
    {
        Window w;
        w.notices.show({.title = u"Error"_s, .message = u"first"_s});
        w.notices.show(
            {.title = u"Warning"_s, .message = u"<b>second</b>"_s, .position = Notice::Position::Bottom});
        // A replaced notice may still be waiting for its deferred deletion, and findChildren()
        // would count it as a second one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto shown = w.host.findChildren<QWidget *>(u"notice"_s);
        QCOMPARE(shown.size(), 1);
        auto *message = shown.first()->findChild<QLabel *>(u"noticeMessage"_s);
        QCOMPARE(message->text(), u"<b>second</b>"_s);
        // Plain text shows the tags as they are written instead of rendering the message in bold.
        QCOMPARE(message->textFormat(), Qt::PlainText);
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a margin of 10
        // below makes it 689.
        QCOMPARE(shown.first()->geometry().bottom(), 700 - 10 - 1);
        QCOMPARE(shown.first()->geometry().left(), 10);
        QCOMPARE(shown.first()->width(), 400 - 20);

        w.notices.close();
        QVERIFY(!w.notices.isShowing());
        w.notices.close(); // closing twice is harmless
    }

    void noticeHidesAfterItsDuration()
    {
        FakeClock clock;
        // Installed before the window and its notice host exist, so that the notice counts its
        // duration on the fake clock and the test needs no real waiting.
        const ClockInstalled onTheClock(clock);
        Window w;
        w.showNotice(std::chrono::milliseconds(50));
        QVERIFY(w.notices.isShowing());
        QCOMPARE(w.notices.currentWidget()->y(), 10);
        clock.advance(std::chrono::milliseconds(49));
        QVERIFY(w.notices.isShowing());
        // Brings the total to exactly 50 ms: the notice stands at 49 and is gone on reaching its
        // duration, not one tick later.
        clock.advance(std::chrono::milliseconds(1));
        QVERIFY(!w.notices.isShowing());
    }
};

QTEST_MAIN(TestNavigator)
#include "test_navigator.moc"

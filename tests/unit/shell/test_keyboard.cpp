// The keyboard path through the screens: Tab presses reach each clickable element, which then
// shows the focus ring, and Enter or Space does what a click does.

#include "shell_fixture.h"

#include "core/http/http_client.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/link_button.h"
#include "ui/kit/single_item_card_widget.h"
#include "ui/kit/tap_feedback.h"
#include "features/account/views/change_password.h"
#include "features/account/views/edit_profile_page.h"
#include "features/account/views/register_page.h"
#include "features/account/views/settings_page.h"
#include "features/account/views/sign_in_page.h"
#include "features/catalogue/views/all_course_view.h"
#include "features/catalogue/views/course_details_page.h"
#include "features/catalogue/views/course_opening.h"
#include "features/shell/views/custom_drawer.h"

#include <QApplication>
#include <QCoroTask>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// findChildren() also returns hidden widgets, and pages that are covered or on another tab can
// hold widgets of the same name, so the first visible one is taken. The default null name matches
// any name. Returns null when nothing fits.
template <typename T> T *visibleChild(QWidget *root, const QString &name = QString())
{
    for (T *child : root->findChildren<T *>(name)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

// Uses the mouse, so that setting up a case doesn't depend on the keyboard path under test.
void clickTab(MainNavigationPage *shell, int tab)
{
    QTest::mouseClick(shell->bottomBar()->button(tab), Qt::LeftButton);
}

// One element and the key that activates it. The test calls open, tabs to the widget it returned,
// sends key and then polls done until it is true, so done must be free of side effects and able to
// run before the result is there.
struct ScreenCase {
    const char *name;
    // Whether a student's token is stored; this happens before the shell opens, so the shell
    // starts out signed in.
    bool student;
    // Opens the screen; returns the element to reach.
    std::function<QWidget *(ShellFixture &, MainNavigationPage *)> open;
    // Key_Return is the main key and Key_Enter the one on the keypad; the test adds the keypad
    // modifier for the latter.
    Qt::Key key;
    // True once the activation did what a click does.
    std::function<bool(ShellFixture &, MainNavigationPage *)> done;
};

// The drawer cases tell by this widget's object name which page the row opened.
QWidget *top(ShellFixture &fx)
{
    return fx.navigator()->rootStack()->top();
}

// The list is built once and then shared, so an index from the data function means the same case
// in the test. The functions in it capture nothing and take the fixture and the shell as
// arguments, because each row runs with a new shell.
const QList<ScreenCase> &screenCases()
{
    static const QList<ScreenCase> cases{
        {"home, course card, Enter", false,
         [](ShellFixture &, MainNavigationPage *shell) -> QWidget * {
             return visibleChild<SingleItemCardWidget>(shell->tabScreen(0), u"courseCard"_s);
         },
         Qt::Key_Return,
         [](ShellFixture &fx, MainNavigationPage *) { return visibleChild<CourseDetailsPage>(&fx.window()) != nullptr; }},
        {"home, search field, Enter", false,
         [](ShellFixture &, MainNavigationPage *shell) -> QWidget * {
             return visibleChild<QLineEdit>(shell->tabScreen(0), u"searchField"_s);
         },
         Qt::Key_Return,
         [](ShellFixture &fx, MainNavigationPage *) { return visibleChild<AllCourseView>(&fx.window()) != nullptr; }},
        {"home, See All, Space", false,
         [](ShellFixture &, MainNavigationPage *shell) -> QWidget * {
             return visibleChild<QAbstractButton>(shell->tabScreen(0), u"seeAllPopular"_s);
         },
         Qt::Key_Space,
         [](ShellFixture &fx, MainNavigationPage *) { return visibleChild<AllCourseView>(&fx.window()) != nullptr; }},
        {"bottom bar, cart tab, Space", false,
         [](ShellFixture &, MainNavigationPage *shell) -> QWidget * { return shell->bottomBar()->button(1); },
         Qt::Key_Space,
         [](ShellFixture &, MainNavigationPage *shell) { return shell->bottomBar()->currentIndex() == 1; }},
        {"bottom bar, dashboard tab, Enter", true,
         [](ShellFixture &, MainNavigationPage *shell) -> QWidget * { return shell->bottomBar()->button(2); },
         Qt::Key_Enter,
         [](ShellFixture &, MainNavigationPage *shell) {
             // Checks the page as well as the bar, since the bar's index alone wouldn't show that
             // the dashboard came into view.
             return shell->bottomBar()->currentIndex() == 2 && shell->tabScreen(2)->isVisible();
         }},
        {"drawer, edit profile row, Enter", true,
         [](ShellFixture &fx, MainNavigationPage *shell) -> QWidget * {
             clickTab(shell, 3);
             // The drawer isn't taken to be open as soon as the click returns. If it stays closed,
             // the null result fails the test at its check of the target.
             if (!QTest::qWaitFor([&fx] { return fx.navigator()->isDrawerOpen(); }))
                 return nullptr;
             return shell->drawer()->findChild<DrawerListItem *>(u"drawerEditProfile"_s);
         },
         Qt::Key_Return, [](ShellFixture &fx, MainNavigationPage *) { return top(fx)->objectName() == u"editProfile"; }},
        {"drawer, settings row, Space", true,
         [](ShellFixture &fx, MainNavigationPage *shell) -> QWidget * {
             clickTab(shell, 3);
             if (!QTest::qWaitFor([&fx] { return fx.navigator()->isDrawerOpen(); }))
                 return nullptr;
             return shell->drawer()->findChild<DrawerListItem *>(u"drawerSettings"_s);
         },
         Qt::Key_Space, [](ShellFixture &fx, MainNavigationPage *) { return top(fx)->objectName() == u"settingsPage"; }},
        {"settings, language row, Enter", true,
         [](ShellFixture &fx, MainNavigationPage *) -> QWidget * {
             auto *page = new SettingsPage;
             fx.navigator()->push(page);
             return page->languageRow();
         },
         Qt::Key_Return,
         [](ShellFixture &fx, MainNavigationPage *) {
             // The page is looked up again because done receives only the fixture and the shell.
             // Until the sheet exists this gives false, and the test asks again.
             auto *page = fx.window().findChild<SettingsPage *>();
             return page && page->languageSheet();
         }},
        {"course details, reviews tab, Enter", false,
         [](ShellFixture &fx, MainNavigationPage *) -> QWidget * {
             course_opening::openCourse(3);
             // Waits for the page to show, because the tab below is searched for just once.
             if (!QTest::qWaitFor([&fx] { return visibleChild<CourseDetailsPage>(&fx.window()) != nullptr; }))
                 return nullptr;
             return visibleChild<QAbstractButton>(&fx.window(), u"reviewsTab"_s);
         },
         Qt::Key_Return,
         [](ShellFixture &fx, MainNavigationPage *) {
             auto *reviews = visibleChild<QAbstractButton>(&fx.window(), u"reviewsTab"_s);
             // A checked tab alone isn't enough: a review card has to be visible too, which shows
             // that the tab's content came up.
             return reviews && reviews->isChecked() && visibleChild<QWidget>(&fx.window(), u"reviewCard"_s);
         }},
        {"sign-in, register link, Space", false,
         [](ShellFixture &, MainNavigationPage *shell) -> QWidget * {
             clickTab(shell, 1);
             auto *signIn = qobject_cast<SignInPage *>(shell->tabScreen(1));
             // If tab 1 holds some other page, the cast gives null and the test stops at its check
             // of the target instead of using a wrong pointer.
             return signIn ? signIn->registerLink() : nullptr;
         },
         Qt::Key_Space,
         [](ShellFixture &, MainNavigationPage *shell) {
             return qobject_cast<SignInPage *>(shell->tabScreen(1))->isShowingRegister();
         }},
    };
    return cases;
}

// One form and the key press that should send it. The fill function has to leave the form
// complete, because the test then presses the key once and waits for one request to path.
struct FormCase {
    const char *name;
    bool student;
    // Opens the form and fills it; returns the field that then takes the key.
    std::function<QWidget *(ShellFixture &, MainNavigationPage *)> fill;
    // Held down together with Return. The one-line fields need none; the review is a multi-line
    // field, where a plain Return starts a new line, so it is sent with Ctrl.
    Qt::KeyboardModifiers modifiers;
    // As the backend records it, with the "/api" prefix.
    QString path;
};

// The visible one-line fields of page, top to bottom.
QList<QLineEdit *> fieldsOf(QWidget *page)
{
    QList<QLineEdit *> fields;
    for (QLineEdit *field : page->findChildren<QLineEdit *>()) {
        // Read-only fields are left out, so the positions that the cases use count only fields a
        // user can fill.
        if (field->isVisible() && !field->isReadOnly())
            fields << field;
    }
    // findChildren() follows the object tree, which needn't match the layout, so the fields are
    // put in order by height. Mapping each to page makes the heights comparable even when the
    // fields have different parents. Fields at the same height come in no fixed order.
    std::sort(fields.begin(), fields.end(), [page](QLineEdit *a, QLineEdit *b) {
        return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
    });
    return fields;
}

// Settles after the push, so that the caller finds the page's fields visible and in their final
// places.
QWidget *pushed(ShellFixture &fx, QWidget *page)
{
    fx.navigator()->push(page);
    fx.settle();
    return page;
}

const QList<FormCase> &formCases()
{
    static const QList<FormCase> cases{
        {"sign-up, Enter in the confirmation", false,
         [](ShellFixture &fx, MainNavigationPage *shell) -> QWidget * {
             clickTab(shell, 1);
             auto *signIn = qobject_cast<SignInPage *>(shell->tabScreen(1));
             QTest::mouseClick(signIn->registerLink(), Qt::LeftButton);
             fx.settle();
             const QList<QLineEdit *> fields = fieldsOf(signIn->registerPage());
             // The values are assigned by position: name, address, password, confirmation. If the
             // form gains or loses a field, the case fails here and doesn't type into the wrong
             // one or index past the end.
             if (fields.size() != 4)
                 return nullptr;
             const QStringList values{u"Nadia Saidi"_s, u"nadia@marvessa.test"_s, u"secret123"_s, u"secret123"_s};
             for (int i = 0; i < 4; ++i)
                 typeInto(fields[i], values[i]);
             return fields.last();
         },
         Qt::NoModifier, u"/api/signup"_s},
        {"change password, Enter in the confirmation", true,
         [](ShellFixture &fx, MainNavigationPage *) -> QWidget * {
             const QList<QLineEdit *> fields = fieldsOf(pushed(fx, new ChangePassword));
             if (fields.size() != 3)
                 return nullptr;
             // The current password comes first, then the new one twice, in the order of the
             // fields on the page.
             typeInto(fields[0], QString::fromUtf8(fake::studentPassword));
             typeInto(fields[1], u"another123"_s);
             typeInto(fields[2], u"another123"_s);
             return fields.last();
         },
         Qt::NoModifier, u"/api/change-password"_s},
        {"edit profile, Enter in the name", true,
         [](ShellFixture &fx, MainNavigationPage *) -> QWidget * {
             QWidget *page = pushed(fx, new EditProfile);
             auto *name = page->findChild<QLineEdit *>(u"fullNameField"_s);
             // The page fills in the stored name after it opens. Typing starts only once that text
             // is there, so that loading it can't replace what was typed.
             if (!name || !QTest::qWaitFor([name] { return name->isVisible() && !name->text().isEmpty(); }))
                 return nullptr;
             typeInto(name, u"Sara H."_s);
             return name;
         },
         Qt::NoModifier, u"/api/update-profile"_s},
        {"review, Ctrl+Enter in the text", true,
         [](ShellFixture &fx, MainNavigationPage *) -> QWidget * {
             course_opening::openCourse(3);
             if (!QTest::qWaitFor([&fx] { return visibleChild<CourseDetailsPage>(&fx.window()) != nullptr; }))
                 return nullptr;
             QTest::mouseClick(visibleChild<QAbstractButton>(&fx.window(), u"reviewsTab"_s), Qt::LeftButton);
             fx.settle();
             QTest::mouseClick(visibleChild<QAbstractButton>(&fx.window(), u"rateRow"_s), Qt::LeftButton);
             // The field is looked for only after the click on the rate row. The lookup doesn't
             // wait, so the click has to bring the field up at once.
             auto *field = visibleChild<QPlainTextEdit>(&fx.window(), u"reviewField"_s);
             if (!field)
                 return nullptr;
             field->setFocus();
             QTest::keyClicks(field, u"Clear and useful"_s);
             return field;
         },
         Qt::ControlModifier, u"/api/submit-review"_s},
    };
    return cases;
}

// Serves path with the seeded answer changed by edit.
void serveEdited(ShellFixture &fx, const QString &path, const std::function<void(Json &)> &edit)
{
    // Fetches the current answer through the client and changes only what edit touches, so the
    // other fields stay as seeded. The path comes without "/api" here and gets it for the
    // override: "/states/1" would be served as "/api/states/1".
    const HttpReply reply = QCoro::waitFor(http().get(QUrl(app_config::baseUrl() + path), app_config::header()));
    Result<Json> body = reply.json();
    // A failed check leaves only this helper. The failure is recorded, but the calling test goes
    // on with its next line.
    QVERIFY(body);
    Json data = body.value();
    edit(data);
    fx.backend().overrideRoute({.method = "GET", .path = u"/api"_s + path, .status = 200,
                                .body = QByteArray::fromStdString(data.dump())});
}

// Presses Tab until target has the focus; false when a whole round passes without it.
bool tabTo(QWidget &window, QWidget *target)
{
    // The limit ends the search when the target isn't in the tab order, where the focus would go
    // round for ever. Focus is tested before each press, so a target that already has it needs no
    // key.
    for (int presses = 0; presses < 400; ++presses) {
        if (QApplication::focusWidget() == target)
            return true;
        QWidget *from = QApplication::focusWidget();
        // A key press goes to the focused widget, as from a real keyboard; when nothing has the
        // focus, the window takes it and picks the first widget.
        QTest::keyClick(from ? from : &window, Qt::Key_Tab);
    }
    // Covers the last press, whose effect the loop no longer looks at.
    return QApplication::focusWidget() == target;
}

} // namespace

// Drives the real shell in a shown window, since focus moves only in an active one. The tables
// above supply the cases, and the tests run them by index; each test starts from the state that
// reset() leaves.
class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fx.start(); }
    void init() { m_fx.reset(); }
    // init() cleans up only before a test, so the pages of the last one are taken down here.
    void cleanupTestCase() { m_fx.reset(); }

    void tabReachesAndKeysActivate_data();
    void tabReachesAndKeysActivate();
    void dialogKeepsTheKeyboard();
    void pageComesBeforeTheBottomBar();
    void enterSubmitsTheForm_data();
    void enterSubmitsTheForm();
    void pictures_data();
    void pictures();

private:
    ShellFixture m_fx;
};

void TestKeyboard::tabReachesAndKeysActivate_data()
{
    // Only the index is passed, so the case type with its functions needn't become a meta type;
    // the row still carries the case's name.
    QTest::addColumn<int>("index");
    for (int i = 0; i < screenCases().size(); ++i)
        QTest::newRow(screenCases().at(i).name) << i;
}

void TestKeyboard::tabReachesAndKeysActivate()
{
    QFETCH(int, index);
    const ScreenCase &c = screenCases().at(index);
    // Has to come before openShell(), which builds the shell and waits for its first loads.
    if (c.student)
        m_fx.storeStudentToken();
    MainNavigationPage *shell = m_fx.openShell();
    QWidget *target = c.open(m_fx, shell);
    QVERIFY(target);
    // Some cases return their element right after pushing the page or opening the drawer; it has
    // to be laid out and visible before Tab can reach it.
    m_fx.settle();
    QVERIFY(target->isVisible());

    QVERIFY2(tabTo(m_fx.window(), target), qPrintable(u"Tab never reached "_s + target->objectName()));
    if (auto *button = qobject_cast<QAbstractButton *>(target)) {
        QVERIFY(TapFeedback::of(button));
        QVERIFY(TapFeedback::of(button)->showsFocus());
    } else { // the home page's search field marks its row
        // A text field has no TapFeedback, so the ring is recognised by the border style in its
        // parent's style sheet. If the row marks its focus in another way, this check has to
        // change with it.
        QVERIFY(target->parentWidget()->styleSheet().contains(u"solid"_s));
    }
    m_fx.screenshot(u"keyboard_"_s + QString::number(index));

    // Qt reports the keypad's Enter as Key_Enter with the keypad modifier, so the simulated press
    // carries it too.
    QTest::keyClick(target, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QTRY_VERIFY_WITH_TIMEOUT(c.done(m_fx, shell), 5000);
    m_fx.settle();
}

// Keys must not reach the pages under a dialog's barrier; closing it gives the focus back.
void TestKeyboard::dialogKeepsTheKeyboard()
{
    m_fx.storeStudentToken();
    m_fx.openShell();
    auto *settings = new SettingsPage;
    m_fx.navigator()->push(settings);
    m_fx.settle();
    // The row gets the focus by keyboard first, so that there is a known place for it to return to
    // when the dialog closes.
    QVERIFY(tabTo(m_fx.window(), settings->deleteAccountRow()));
    QTest::keyClick(settings->deleteAccountRow(), Qt::Key_Return);
    QTRY_VERIFY(settings->deleteAccountDialog());
    QWidget *dialog = settings->deleteAccountDialog();
    m_fx.settle();

    QSet<QWidget *> reached;
    // Twelve presses are meant to go round the dialog's few controls more than once, so a Tab that
    // leaves after the last control is caught as well.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY2(focused && dialog->isAncestorOf(focused), qPrintable(focused ? focused->objectName() : u"none"_s));
        reached << focused;
    }
    // Without this, a focus that never moved from one widget would pass the loop above.
    QVERIFY(reached.size() >= 2); // the password field and the buttons
    // Going backwards is tried separately, since it could leave the dialog from the first control
    // even where Tab stays inside.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!settings->deleteAccountDialog());
    // The focus must return to the very row that opened the dialog, and with its ring, so that a
    // keyboard user sees where they are.
    QCOMPARE(QApplication::focusWidget(), settings->deleteAccountRow());
    QVERIFY(TapFeedback::of(settings->deleteAccountRow())->showsFocus());
}

// The first Tab lands on the tab's page, not on the bottom bar made before it; the bar comes
// after the page's controls, and Tab goes round.
void TestKeyboard::pageComesBeforeTheBottomBar()
{
    m_fx.storeStudentToken();
    MainNavigationPage *shell = m_fx.openShell();
    // The last tab is left out, because it opens the drawer and has no page for Tab to land on.
    for (int tab : {int(DashboardController::HomeTab), int(DashboardController::CartTab),
                    int(DashboardController::DashboardTab)}) {
        clickTab(shell, tab);
        m_fx.settle();
        // The click may leave the focus on the bar. Clearing it makes the next Tab start from
        // nothing, as on a freshly shown page.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QTest::keyClick(&m_fx.window(), Qt::Key_Tab);
        QWidget *first = QApplication::focusWidget();
        QVERIFY2(first && shell->tabStack(tab)->isAncestorOf(first),
                 qPrintable(u"tab %1: the first Tab reached %2"_s.arg(tab).arg(first ? first->objectName() : u"nothing"_s)));
        // Going back from the first control must wrap to the bar's last button, which puts the bar
        // at the end of the round; the Tab after it closes the circle at the same control.
        QTest::keyClick(first, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), shell->bottomBar()->button(Navigator::tabCount - 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
    }
}

void TestKeyboard::enterSubmitsTheForm_data()
{
    // As with the screens, the row carries just an index into the shared list.
    QTest::addColumn<int>("index");
    for (int i = 0; i < formCases().size(); ++i)
        QTest::newRow(formCases().at(i).name) << i;
}

void TestKeyboard::enterSubmitsTheForm()
{
    QFETCH(int, index);
    const FormCase &c = formCases().at(index);
    if (c.student)
        m_fx.storeStudentToken();
    MainNavigationPage *shell = m_fx.openShell();
    QWidget *field = c.fill(m_fx, shell);
    QVERIFY(field);
    // Opening and filling the form sends requests of its own; with those dropped, the count below
    // belongs to the key press alone.
    m_fx.backend().clearRequests();
    QTest::keyClick(field, Qt::Key_Return, c.modifiers);
    // Polls because the request reaches the backend after the key press has returned.
    QTRY_COMPARE(m_fx.requestCount(c.path), 1);
    m_fx.settle();
}

// Pictures of the focus ring, the hovered link and emoji in backend texts, in each look; only
// when SHELL_SCREENSHOTS names a folder.
void TestKeyboard::pictures_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("arabic");
    QTest::newRow("light") << false << false;
    QTest::newRow("dark") << true << false;
    QTest::newRow("arabic") << false << true;
}

void TestKeyboard::pictures()
{
    QFETCH(bool, dark);
    QFETCH(bool, arabic);
    // Skips before anything is changed, so a run without the folder leaves no theme or altered
    // answers behind.
    if (qEnvironmentVariableIsEmpty("SHELL_SCREENSHOTS"))
        QSKIP("pictures are taken only when SHELL_SCREENSHOTS names a folder");
    const QString look = arabic ? u"arabic"_s : dark ? u"dark"_s : u"light"_s;
    if (dark) {
        KeyValueStore::defaultStore().write(u"isDarkMode"_s, true);
        Themes::apply(ThemeMode::Dark);
    }
    // Served before the shell opens, so that its first loads already get the Arabic texts. The map
    // covers only these four keys.
    if (arabic)
        m_fx.serveLanguage("ar", R"({"Home":"الرئيسية","Cart":"السلة","See All":"عرض الكل","Settings":"الإعدادات"})");
    // The answers are replaced before the shell and the course page are opened, since pages
    // already loaded would keep the old texts.
    serveEdited(m_fx, u"/get-popular-courses"_s, [](Json &answer) {
        answer["data"][0]["title"] = "Python 🐍 for everyone 🎓👍🏽";
    });
    serveEdited(m_fx, u"/get-course-details/3"_s, [](Json &answer) {
        answer["data"]["title"] = "Python 🐍 for everyone 🎓";
        // These emoji take several code points each: the heart has a variation selector, the thumb
        // a skin tone, and the flag is a pair of letters. They show whether such sequences are
        // drawn as one sign.
        answer["data"]["reviews"][0]["comment"] = "Loved it ❤️ 👍🏽 🇩🇿 great teacher 🎓";
    });
    m_fx.storeStudentToken();
    MainNavigationPage *shell = m_fx.openShell();
    m_fx.settle();

    QVERIFY(tabTo(m_fx.window(), visibleChild<SingleItemCardWidget>(shell->tabScreen(0), u"courseCard"_s)));
    m_fx.screenshot(u"home_card_focused_"_s + look);
    // Moving the mouse leaves the keyboard focus on the card, so this picture shows the hovered
    // link and the focus ring together.
    QTest::mouseMove(visibleChild<QAbstractButton>(shell->tabScreen(0), u"seeAllFeatured"_s));
    m_fx.screenshot(u"link_hovered_"_s + look);

    clickTab(shell, 3);
    QTRY_VERIFY(m_fx.navigator()->isDrawerOpen());
    QVERIFY(tabTo(m_fx.window(), shell->drawer()->findChild<DrawerListItem *>(u"drawerChangePassword"_s)));
    m_fx.screenshot(u"drawer_row_focused_"_s + look);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    m_fx.navigator()->closeDrawer();

    auto *settings = new SettingsPage;
    m_fx.navigator()->push(settings);
    m_fx.settle();
    QVERIFY(tabTo(m_fx.window(), settings->privacyRow()));
    m_fx.screenshot(u"settings_row_focused_"_s + look);
    // Leaves the settings page before the course opens, so the course page isn't stacked on top of
    // it.
    m_fx.navigator()->back();

    course_opening::openCourse(3);
    QTRY_VERIFY(visibleChild<CourseDetailsPage>(&m_fx.window()));
    m_fx.settle();
    m_fx.screenshot(u"details_emoji_title_"_s + look);
    auto *reviews = visibleChild<QAbstractButton>(&m_fx.window(), u"reviewsTab"_s);
    QVERIFY(reviews);
    // The tab is reached by keyboard and not clicked, since the next picture is to show its focus
    // ring along with the reviews.
    QVERIFY(tabTo(m_fx.window(), reviews));
    QTest::keyClick(reviews, Qt::Key_Return);
    m_fx.settle();
    m_fx.screenshot(u"details_tab_focused_review_emoji_"_s + look);
    // A check that fails earlier returns before this line; the key is then removed by the next
    // reset().
    KeyValueStore::defaultStore().remove(u"isDarkMode"_s);
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"

#include "shell_fixture.h"

#include "services/theme_service.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/styled_label.h"
#include "features/account/views/auth_text_field.h"
#include "features/account/views/sign_in_page.h"
#include "features/shell/views/custom_drawer.h"
#include "features/shell/views/splash_screen.h"
#include "features/catalogue/views/all_course_view.h"
#include "features/catalogue/views/course_opening.h"

#include "support/await_task.h"
#include "support/ink.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int tabs = Navigator::tabCount;

QString kindOf(QWidget *screen)
{
    if (!screen)
        return u"none"_s;
    if (qobject_cast<SignInPage *>(screen))
        return u"signIn"_s;
    return screen->objectName();
}

QStringList tabKinds(MainNavigationPage *shell)
{
    QStringList kinds;
    for (int tab = 0; tab < tabs; ++tab)
        kinds << kindOf(shell->tabScreen(tab));
    return kinds;
}

const QStringList guestTabs{u"homePage"_s, u"signIn"_s, u"signIn"_s, u"signIn"_s};
const QStringList studentTabs{u"homePage"_s, u"cartPage"_s, u"courseAndClass"_s, u"homePage"_s};

QString rowTitle(QWidget *root, const QString &name)
{
    auto *row = root->findChild<DrawerListItem *>(name);
    return row ? row->title() : u"<missing>"_s;
}

} // namespace

class TestShell : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fx.start(); }
    void init() { m_fx.reset(); }
    void cleanupTestCase() { m_fx.reset(); }

    void guestSeesSignInOnEveryTabButHome();
    void labelsFollowTheMap();
    void spinnerReplacesTheShellWhileLoading();
    void signInThroughTheForm();
    void accountTabOpensTheDrawerForAStudent();
    void guestDrawerAndItsClosing();
    void guestMenuOnAPageAboveTheShellDoesNothing();
    void drawerRowsOpenTheirPages();
    void themeRow();
    void avatar_data();
    void avatar();
    void signOutFromTheDrawer_data();
    void signOutFromTheDrawer();
    void offlinePageStandsInForTheShell();
    void arabicTranslatesAndMirrorsTheBar();
    void backArrowsFollowTheReadingWay();
    void arabicMapHoldsTheAppsWording();
    void openScreensFollowANewMap_data();
    void openScreensFollowANewMap();
    void splashFrameIsThePicture_data();
    void splashFrameIsThePicture();

private:
    void clickTab(MainNavigationPage *shell, int tab)
    {
        QTest::mouseClick(shell->bottomBar()->button(tab), Qt::LeftButton);
    }

    ShellFixture m_fx;
};

void TestShell::guestSeesSignInOnEveryTabButHome()
{
    MainNavigationPage *shell = m_fx.openShell();
    QCOMPARE(tabKinds(shell), guestTabs);
    QCOMPARE(shell->bottomBar()->currentIndex(), 0);
    m_fx.screenshot(u"shell_guest_light"_s);

    // Selecting a guest's tab shows the sign-in screen there and asks the backend nothing about
    // the cart; the Account tab opens no drawer.
    for (int tab : {1, 2, 3}) {
        clickTab(shell, tab);
        QCOMPARE(shell->dashboardController()->tabController(), tab);
        QVERIFY(shell->tabStack(tab)->isVisible());
        QVERIFY(qobject_cast<SignInPage *>(shell->tabScreen(tab))->isVisible());
    }
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(u"/api/cart-list"_s), 0);
    QCOMPARE(m_fx.requestCount(u"/api/user"_s), 0);
    QVERIFY(!m_fx.navigator()->isDrawerOpen());
    QVERIFY(!shell->dashboardController()->loggedIn());
}

void TestShell::labelsFollowTheMap()
{
    m_fx.serveLanguage("en", R"({"Home":"Start","Dashboard":"Learning","Account":"Me"})");
    MainNavigationPage *shell = m_fx.openShell();
    QStringList labels;
    for (int tab = 0; tab < tabs; ++tab)
        labels << shell->bottomBar()->button(tab)->label();
    // A key the map lacks leaves its item without a label.
    QCOMPARE(labels, (QStringList{u"Start"_s, QString(), u"Learning"_s, u"Me"_s}));
    QVERIFY(!shell->bottomBar()->button(1)->item().title.has_value());

    const BottomBarItem cart = shell->bottomBar()->button(1)->item();
    QCOMPARE(cart.activeIcon, u"images/icon_cart_active.svg"_s);
    QCOMPARE(cart.inactiveIcon, u"images/icon_cart_inactive.svg"_s);
    QCOMPARE(cart.iconSize, 26);
    QCOMPARE(shell->bottomBar()->height(), 70);
}

void TestShell::spinnerReplacesTheShellWhileLoading()
{
    m_fx.storeStudentToken();
    MainNavigationPage *shell = m_fx.openShell();
    clickTab(shell, 3);
    QTRY_VERIFY(m_fx.navigator()->isDrawerOpen());

    m_fx.backend().overrideRoute(
        {.method = "GET", .path = u"/api/get-lang"_s, .delay = std::chrono::milliseconds(800)});
    app_config::stctrl()->getLanguage();
    QVERIFY(shell->isShowingSpinner());
    QVERIFY(!shell->bottomBar()->isVisible());
    QVERIFY(!m_fx.navigator()->isDrawerOpen());
    QVERIFY(shell->findChild<QWidget *>(u"shellSpinner"_s)->isVisible());
    m_fx.screenshot(u"shell_loading"_s);

    QTRY_VERIFY(!shell->isShowingSpinner());
    QVERIFY(shell->bottomBar()->isVisible());
    // The drawer went with the shell without a user's closing: the tab stays where it was.
    QCOMPARE(shell->dashboardController()->tabController(), 3);

    // A map that never arrives does not leave the spinner up.
    m_fx.backend().overrideRoute({.method = "GET",
                                  .path = u"/api/get-lang"_s,
                                  .failure = fake::RouteOverride::Failure::DroppedConnection});
    app_config::stctrl()->getLanguage();
    QTRY_VERIFY(!shell->isShowingSpinner());
}

void TestShell::signInThroughTheForm()
{
    MainNavigationPage *shell = m_fx.openShell();
    clickTab(shell, 1);
    auto *page = qobject_cast<SignInPage *>(shell->tabScreen(1));
    QVERIFY(page);
    m_fx.screenshot(u"sign_in_light"_s);
    typeInto(page->emailField()->lineEdit(), QString::fromLatin1(fake::studentEmail));
    typeInto(page->passwordField()->lineEdit(), QString::fromLatin1(fake::studentPassword));
    // A tap beside the form, which no control takes, ends the typing.
    page->passwordField()->lineEdit()->setFocus();
    QVERIFY(page->passwordField()->lineEdit()->hasFocus());
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() / 2, page->height() - 20));
    QVERIFY(!QApplication::focusWidget());

    // A second tap while the first sign-in runs sends nothing more.
    m_fx.backend().overrideRoute(
        {.method = "POST", .path = u"/api/login"_s, .delay = std::chrono::milliseconds(300)});
    QTest::mouseClick(page->signInButton(), Qt::LeftButton);
    QVERIFY(shell->dashboardController()->isLoading());
    page->signInButton()->click();

    QTRY_COMPARE(tabKinds(shell), studentTabs);
    QTRY_VERIFY(!shell->isShowingSpinner());
    m_fx.settle();
    QCOMPARE(m_fx.requestCount(u"/api/login"_s), 1);
    QVERIFY(m_fx.requestCount(u"/api/user"_s) >= 1);
    QVERIFY(m_fx.requestCount(u"/api/cart-list"_s) >= 1);
    QVERIFY(shell->dashboardController()->loggedIn());
    QCOMPARE(shell->dashboardController()->tabController(), 1);
    QVERIFY(shell->tabScreen(1)->isVisible());
    // The password does not stay behind in the form.
    QCOMPARE(shell->dashboardController()->loginPasswordController(), QString());
    m_fx.screenshot(u"shell_signed_in_light"_s);
}

void TestShell::accountTabOpensTheDrawerForAStudent()
{
    m_fx.storeStudentToken();
    MainNavigationPage *shell = m_fx.openShell();
    QCOMPARE(tabKinds(shell), studentTabs);

    clickTab(shell, 3);
    QTRY_VERIFY(m_fx.navigator()->isDrawerOpen());
    QVERIFY(shell->drawer()->showsSignedInLayout());
    QVERIFY(shell->tabScreen(3)->isVisible()); // the Home page, under the drawer
    m_fx.settle();
    QVERIFY(m_fx.requestCount(u"/api/user"_s) >= 1);
    QCOMPARE(shell->drawer()->findChild<QLabel *>(u"drawerName"_s)->text(), u"Sara Haddad"_s);
    // The drawer lies at the end side: the right in a left-to-right layout.
    QWidget *panel = m_fx.window().findChild<QWidget *>(u"drawerPanel"_s);
    QCOMPARE(panel->geometry().right(), shell->width() - 1);
    m_fx.screenshot(u"drawer_signed_in_light"_s);

    QTest::mouseClick(shell->drawer()->findChild<QToolButton *>(u"drawerBack"_s), Qt::LeftButton);
    QVERIFY(!m_fx.navigator()->isDrawerOpen());
    QCOMPARE(shell->dashboardController()->tabController(), 0);
    QVERIFY(shell->tabScreen(0)->isVisible());
}

void TestShell::guestDrawerAndItsClosing()
{
    MainNavigationPage *shell = m_fx.openShell();
    auto *bar = shell->tabScreen(0)->findChild<AppBarWidget *>();
    QVERIFY(bar && bar->menuButton()->isVisible());
    QTest::mouseClick(bar->menuButton(), Qt::LeftButton);
    QVERIFY(m_fx.navigator()->isDrawerOpen());
    CustomDrawer *drawer = shell->drawer();
    QVERIFY(!drawer->showsSignedInLayout());
    QCOMPARE(drawer->findChild<QLabel *>(u"drawerPleaseLogIn"_s)->text(), u"Please Log in"_s);
    QVERIFY(drawer->findChild<DrawerListItem *>(u"drawerTheme"_s)->hasArrow());
    QVERIFY(drawer->findChild<DrawerListItem *>(u"drawerSettings"_s)->hasArrow());
    QVERIFY(!drawer->findChild<DrawerListItem *>(u"drawerSignOut"_s));
    QCOMPARE(drawer->findChild<ProfileAvatar *>()->asset(), u"images/fcimg.png"_s);
    m_fx.screenshot(u"drawer_guest_light"_s);

    // The back action closes it; a guest then lands on the Dashboard tab's sign-in screen.
    QTest::keyClick(&m_fx.window(), Qt::Key_Escape);
    QVERIFY(!m_fx.navigator()->isDrawerOpen());
    QCOMPARE(shell->dashboardController()->tabController(), 2);
    QVERIFY(qobject_cast<SignInPage *>(shell->tabScreen(2))->isVisible());
}

// The category page and the all-courses view carry the guest's menu button too; there it must not
// open the shell's drawer, whose closing would switch the hidden shell to another tab.
void TestShell::guestMenuOnAPageAboveTheShellDoesNothing()
{
    MainNavigationPage *shell = m_fx.openShell();
    auto *page = new AllCourseView;
    m_fx.navigator()->push(page);
    m_fx.settle();
    auto *bar = page->findChild<AppBarWidget *>();
    QVERIFY(bar && bar->menuButton()->isVisible());
    QTest::mouseClick(bar->menuButton(), Qt::LeftButton);
    m_fx.settle();
    QVERIFY(!m_fx.navigator()->isDrawerOpen());
    QCOMPARE(m_fx.navigator()->rootStack()->top(), page);
    QCOMPARE(shell->dashboardController()->tabController(), 0);
}

void TestShell::drawerRowsOpenTheirPages()
{
    m_fx.storeStudentToken();
    MainNavigationPage *shell = m_fx.openShell();
    Navigator *navigator = m_fx.navigator();
    const struct {
        QString row;
        QString page;
        bool drawerStays;
    } rows[] = {{u"drawerEditProfile"_s, u"editProfile"_s, true},
                {u"drawerChangePassword"_s, u"changePassword"_s, true},
                {u"drawerSettings"_s, u"settingsPage"_s, false}};
    for (const auto &row : rows) {
        clickTab(shell, 3);
        QTRY_VERIFY(navigator->isDrawerOpen());
        QTest::mouseClick(shell->drawer()->findChild<DrawerListItem *>(row.row), Qt::LeftButton);
        QCOMPARE(navigator->rootStack()->top()->objectName(), row.page);
        QVERIFY(navigator->back()); // closes the page, not the drawer beneath it
        QCOMPARE(navigator->rootStack()->top(), shell);
        QCOMPARE(navigator->isDrawerOpen(), row.drawerStays);
        navigator->closeDrawer();
        QCOMPARE(shell->dashboardController()->tabController(), 0);
    }
}

void TestShell::themeRow()
{
    KeyValueStore::defaultStore().write(u"isDarkMode"_s, true);
    Themes::apply(ThemeService().theme());
    m_fx.storeStudentToken();
    MainNavigationPage *shell = m_fx.openShell();
    m_fx.screenshot(u"shell_signed_in_dark"_s);
    clickTab(shell, 3);
    QTRY_VERIFY(m_fx.navigator()->isDrawerOpen());
    QCOMPARE(rowTitle(shell->drawer(), u"drawerTheme"_s), u"Light Theme"_s);
    QVERIFY(!shell->drawer()->findChild<DrawerListItem *>(u"drawerTheme"_s)->hasArrow());
    m_fx.screenshot(u"drawer_signed_in_dark"_s);

    QTest::mouseClick(shell->drawer()->findChild<DrawerListItem *>(u"drawerTheme"_s), Qt::LeftButton);
    QCOMPARE(Themes::mode()(), ThemeMode::Light);
    QCOMPARE(KeyValueStore::defaultStore().read(u"isDarkMode"_s).toBool(), false);
    QTRY_COMPARE(rowTitle(shell->drawer(), u"drawerTheme"_s), u"Dark Theme"_s);
    QVERIFY(m_fx.navigator()->isDrawerOpen());
}

void TestShell::avatar_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("asset");
    QTest::newRow("no image") << "null"_ba << u"images/profile.jpg"_s;
    QTest::newRow("empty image") << R"("")"_ba << u"images/profile.jpg"_s;
    QTest::newRow("image address") << R"("{root}/uploads/users/2.png")"_ba << QString();
}

void TestShell::avatar()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, asset);
    const QByteArray picture = QByteArray(image).replace("{root}", m_fx.backend().rootUrl().toUtf8());
    m_fx.backend().overrideRoute(
        {.method = "GET",
         .path = u"/api/user"_s,
         .status = 200,
         .body = R"({"success":true,"data":{"id":2,"name":"Sara Haddad","image":)" + picture + "}}"});
    m_fx.storeStudentToken();
    MainNavigationPage *shell = m_fx.openShell();
    clickTab(shell, 3);
    QTRY_VERIFY(m_fx.navigator()->isDrawerOpen());
    auto *avatar = shell->drawer()->findChild<ProfileAvatar *>();
    QCOMPARE(avatar->asset(), asset);
    if (asset.isEmpty())
        QCOMPARE(avatar->networkImage()->url().toString(), QString::fromUtf8(picture).remove(u'"'));
}

void TestShell::signOutFromTheDrawer_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("accepted") << 200;
    // An expired token: the server refuses, this machine still forgets the student.
    QTest::newRow("refused") << 401;
}

void TestShell::signOutFromTheDrawer()
{
    QFETCH(int, status);
    if (status != 200)
        m_fx.backend().overrideRoute({.method = "GET", .path = u"/api/logout"_s, .status = status});
    m_fx.storeStudentToken();
    MainNavigationPage *shell = m_fx.openShell();
    clickTab(shell, 3);
    QTRY_VERIFY(m_fx.navigator()->isDrawerOpen());
    QTest::mouseClick(shell->drawer()->findChild<DrawerListItem *>(u"drawerSignOut"_s), Qt::LeftButton);

    QTRY_COMPARE(tabKinds(shell), guestTabs);
    QTRY_VERIFY(!shell->isShowingSpinner());
    // The student is forgotten locally before "/logout" is even sent.
    QTRY_COMPARE(m_fx.requestCount(u"/api/logout"_s), 1);
    QVERIFY(!KeyValueStore::defaultStore().contains(u"token"_s));
    QTRY_VERIFY(!m_fx.navigator()->isDrawerOpen());
    QCOMPARE(shell->dashboardController()->tabController(), 3);
    QTRY_VERIFY(qobject_cast<SignInPage *>(shell->tabScreen(3))->isVisible());
    QTRY_COMPARE(m_fx.noticeTitle(), status == 200 ? u"Done"_s : u"Error in Sign out"_s);
}

void TestShell::offlinePageStandsInForTheShell()
{
    MainNavigationPage *shell = m_fx.openShell();
    ConnectivityMonitor::instance().report(QNetworkInformation::Reachability::Disconnected);
    QVERIFY(shell->connectionChecker()->offlinePage());
    QVERIFY(shell->connectionChecker()->offlinePage()->isVisible());
    QVERIFY(!shell->bottomBar()->isVisible());
    m_fx.screenshot(u"shell_offline"_s);
    ConnectivityMonitor::instance().report(QNetworkInformation::Reachability::Online);
    QVERIFY(shell->bottomBar()->isVisible());
}

void TestShell::arabicTranslatesAndMirrorsTheBar()
{
    m_fx.serveLanguage(
        "ar", R"({"Home":"الرئيسية","Cart":"السلة","Dashboard":"لوحة التحكم","Account":"الحساب",)"
              R"("Please Log in":"يرجى تسجيل الدخول","Sign In":"تسجيل الدخول","Settings":"الإعدادات",)"
              R"("Dark Theme":"المظهر الداكن"})");
    MainNavigationPage *shell = m_fx.openShell();
    QVERIFY(app_config::stctrl()->mirrored());
    QCOMPARE(shell->bottomBar()->button(1)->label(), u"السلة"_s);
    m_fx.screenshot(u"shell_guest_arabic"_s);

    // The bar reads from the right: Home first on the right. The drawer comes from the end
    // side, which is the left under Arabic.
    QVERIFY(shell->bottomBar()->button(0)->x() > shell->bottomBar()->button(3)->x());
    QCOMPARE(shell->layoutDirection(), Qt::RightToLeft);
    QTest::mouseClick(shell->tabScreen(0)->findChild<AppBarWidget *>()->menuButton(), Qt::LeftButton);
    QVERIFY(m_fx.navigator()->isDrawerOpen());
    QWidget *panel = m_fx.window().findChild<QWidget *>(u"drawerPanel"_s);
    QCOMPARE(panel->geometry().left(), 0);
    QCOMPARE(shell->drawer()->findChild<QLabel *>(u"drawerPleaseLogIn"_s)->text(), u"يرجى تسجيل الدخول"_s);
    m_fx.screenshot(u"drawer_guest_arabic"_s);
}

// The drawer's back arrow and that of a page it opens point back along the reading direction, and
// the drawer's row titles start on the reading side, also after the language changes under them.
void TestShell::backArrowsFollowTheReadingWay()
{
    // An arrow's head carries more of its ink than its shaft: the head's half is the heavier.
    const auto pointsRight = [](QWidget *arrow) {
        const auto [left, right] = support::Ink(arrow).halves();
        return right > left;
    };
    m_fx.storeStudentToken();
    MainNavigationPage *shell = m_fx.openShell();
    Navigator *navigator = m_fx.navigator();
    for (const bool arabic : {false, true}) {
        clickTab(shell, 3);
        QTRY_VERIFY(navigator->isDrawerOpen());
        m_fx.settle();
        QCOMPARE(pointsRight(shell->drawer()->findChild<QToolButton *>(u"drawerBack"_s)), arabic);
        // A row's title starts by its icon, on the reading side.
        auto *title = shell->drawer()->findChild<DrawerListItem *>(u"drawerChangePassword"_s)->findChild<QWidget *>(u"drawerRowTitle"_s);
        const QRect ink = support::inkBounds(title);
        QCOMPARE(ink.left() > title->width() - 1 - ink.right(), arabic);
        QTest::mouseClick(shell->drawer()->findChild<DrawerListItem *>(u"drawerChangePassword"_s), Qt::LeftButton);
        m_fx.settle();
        QCOMPARE(pointsRight(navigator->rootStack()->top()->findChild<QToolButton *>(u"changePasswordBack"_s)), arabic);
        if (arabic)
            m_fx.screenshot(u"change_password_arabic"_s);
        navigator->back();
        m_fx.screenshot(arabic ? u"drawer_signed_in_arabic"_s : u"drawer_signed_in_light"_s);
        navigator->closeDrawer();
        if (arabic)
            break;
        // The language changes while the shell and its drawer stay.
        m_fx.serveLanguage("ar", R"({"Home":"الرئيسية"})");
        QVERIFY(awaitTask(app_config::stctrl()->getLanguage()).isOk());
        m_fx.settle();
    }
}

// The fake's Arabic map, which the tests and the demo show, has an entry for every text the
// application looks up in the translation map by its English wording, so an Arabic screen shows
// no English that would be translated by a real map. The card form keeps its English wording.
void TestShell::arabicMapHoldsTheAppsWording()
{
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/tests/fake_backend/data/lang_ar.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject translations = QJsonDocument::fromJson(file.readAll()).object();
    const QStringList englishOnly{u"Card number"_s,         u"Expiration Date"_s,         u"CVV"_s,
                                  u"Postal code"_s,         u"Invalid card number"_s,     u"Invalid expiration date"_s,
                                  u"Invalid CVV"_s};
    // i18n::translated, SiteController::translated and the pages' short forms tr and tr_.
    static const QRegularExpression lookUp(uR"re((?:translated|\btr_?)\(u"((?:[^"\\]|\\.)*)"_s\))re"_s);
    QStringList missing;
    int found = 0;
    QDirIterator sources(QStringLiteral(VELMORA_SOURCE_DIR "/app"), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile source(sources.next());
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        for (const QRegularExpressionMatch &match : lookUp.globalMatch(text)) {
            ++found;
            const QString english = match.captured(1);
            if (!translations.contains(english) && !englishOnly.contains(english))
                missing << u"\"%1\" (%2)"_s.arg(english, sources.fileName());
        }
    }
    QVERIFY(found > 100);
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u"; "_s)));
}

// A new translation map (a language chosen in the settings, the map reloaded at sign-in or
// sign-out) reaches the screens already open, the shell's tabs and the pages above it: no text
// they show stays in the wording the map now translates.
void TestShell::openScreensFollowANewMap_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("guest") << false;
    QTest::newRow("student") << true;
}

void TestShell::openScreensFollowANewMap()
{
    QFETCH(bool, signedIn);
    if (signedIn)
        m_fx.storeStudentToken();
    MainNavigationPage *shell = m_fx.openShell();
    for (int tab = tabs - 1; tab >= 0; --tab) {
        clickTab(shell, tab);
        m_fx.settle();
    }
    if (m_fx.navigator()->isDrawerOpen())
        m_fx.navigator()->back();
    // Pages stay open above the shell too: a course's details, and the student's enrolled course
    // above them.
    PageStack *pages = m_fx.navigator()->rootStack();
    const auto openCourse = [&](int id, const char *kind) {
        QWidget *below = pages->top();
        course_opening::openCourse(id);
        return QTest::qWaitFor([&] { return pages->top() != below && !course_opening::isOpening(); }, 10000) &&
               pages->top()->inherits(kind);
    };
    QVERIFY(openCourse(3, "CourseDetailsPage"));
    if (signedIn)
        QVERIFY(openCourse(2, "MyCourseDetailsView"));
    m_fx.settle();

    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/tests/fake_backend/data/lang_ar.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray map = file.readAll();
    const QJsonObject translations = QJsonDocument::fromJson(map).object();
    m_fx.serveLanguage("ar", map);
    QVERIFY(awaitTask(app_config::stctrl()->getLanguage()).isOk());
    m_fx.settle();

    QStringList untranslated;
    const auto sweep = [&](const QString &where) {
        for (QWidget *widget : m_fx.window().findChildren<QWidget *>()) {
            if (!widget->isVisible())
                continue;
            QStringList texts;
            if (auto *label = qobject_cast<QLabel *>(widget))
                texts << label->text();
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                texts << button->text();
            if (auto *field = qobject_cast<QLineEdit *>(widget))
                texts << field->placeholderText();
            for (const QString &text : std::as_const(texts)) {
                const QString wanted = translations.value(text).toString();
                if (!wanted.isEmpty() && wanted != text)
                    untranslated << u"%1: %2 \"%3\""_s.arg(where, widget->objectName(), text);
            }
        }
    };
    // The pages above the shell, the top one first, then the shell's tabs.
    while (pages->top() != shell) {
        sweep(pages->top()->metaObject()->className());
        QVERIFY(m_fx.navigator()->back());
        m_fx.settle();
    }
    for (int tab = 0; tab < tabs; ++tab) {
        clickTab(shell, tab);
        m_fx.settle();
        sweep(u"tab %1"_s.arg(tab));
    }
    untranslated.removeDuplicates();
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u"; "_s)));
}

void TestShell::splashFrameIsThePicture_data()
{
    QTest::addColumn<bool>("decodedAhead");
    QTest::addColumn<QSize>("readAhead");
    QTest::addColumn<QSize>("window");
    QTest::newRow("read on the spot") << false << QSize() << QSize(1280, 720);
    QTest::newRow("read ahead for the window") << false << QSize(1280, 720) << QSize(1280, 720);
    QTest::newRow("read ahead, then resized") << false << QSize(1280, 720) << QSize(900, 1000);
    QTest::newRow("portrait window") << false << QSize(500, 900) << QSize(500, 900);
    QTest::newRow("small landscape window") << false << QSize(480, 200) << QSize(480, 200);
    QTest::newRow("decoded ahead, framed for the window") << true << QSize(1280, 720) << QSize(1280, 720);
    QTest::newRow("decoded ahead, framed on the spot") << true << QSize() << QSize(900, 1000);
}

// Whether the worker scaled the picture for the window or the splash scales it for a new size, the
// frame is the picture scaled smoothly to cover the window, its overflow cut off evenly. The
// picture may have been decoded ahead on the thread that loads the application code.
void TestShell::splashFrameIsThePicture()
{
    QFETCH(bool, decodedAhead);
    QFETCH(QSize, readAhead);
    QFETCH(QSize, window);
    if (decodedAhead)
        std::thread(&SplashScreen::decodePictureAhead).join();
    if (readAhead.isValid())
        SplashScreen::preloadPicture(readAhead);
    SplashScreen splash;
    splash.resize(window);
    // The spinner near the bottom turns with time: only the picture above it is compared.
    const QRect compared(0, 0, window.width(), window.height() - 60);
    const QImage frame = splash.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(compared);

    // Painted as the splash used to, on every paint: the whole picture, premultiplied.
    const QImage picture =
        QImage(assetPath(u"images/Splash.png"_s)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!picture.isNull());
    QImage expected(window, QImage::Format_RGB32);
    const QSize covered = picture.size().scaled(window, Qt::KeepAspectRatioByExpanding);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint((window.width() - covered.width()) / 2, (window.height() - covered.height()) / 2),
                                covered),
                          picture);
    }
    expected = expected.copy(compared);

    // The same pixels (give or take a rounding: the frame is scaled from the part of the picture it shows).
    int largest = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = frame.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
            if (x % 8 == 0 && y % 8 == 0)
                colours.insert(b);
        }
    }
    QVERIFY2(largest <= 1, qPrintable(QString::number(largest)));
    // The picture is there, not only the background: its circles and logo give several colours.
    QVERIFY2(colours.size() > 3, qPrintable(QString::number(colours.size())));
}

QTEST_MAIN(TestShell)
#include "test_shell.moc"

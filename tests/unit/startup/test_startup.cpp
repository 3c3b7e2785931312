/*
 * Runs the application's start-up against a fake backend and fake services, then restarts it in
 * the same process. The tests depend on their declaration order: startUpSequence() fills m_root
 * through the runApp callback, and restartKeepsControllersAndSignIn() goes on with that widget
 * tree and its signed-in student. Both install a FakeClock, so the splash ends when the test
 * advances the time and not by waiting. Network answers still arrive through the real event loop,
 * hence the QTRY macros.
 */
#include "startup_test_support.h"

#include "config/app_config.h"
#include "config/main_globals.h"
#include "config/themes.h"
#include "session/account_controller.h"
#include "session/cart_controller.h"
#include "session/dashboard_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "session/site_controller.h"
#include "core/http/http_client.h"
#include "core/storage/key_value_store.h"
#include "core/locator.h"
#include "ui/navigator.h"
#include "ui/network_image.h"
#include "ui/kit/connection_checker_widget.h"
#include "features/shell/views/app_start.h"
#include "features/shell/views/deferred_start.h"
#include "features/shell/views/main_navigation_page.h"
#include "features/shell/views/my_app.h"
#include "features/shell/views/splash_screen.h"
#include "support/fake_clock.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Keeps the logged order and any repeats, so one list comparison checks which requests went out,
// in what order and how many.
QStringList pathsOf(const QList<fake::RecordedRequest> &requests)
{
    QStringList paths;
    for (const fake::RecordedRequest &request : requests)
        paths << request.path;
    return paths;
}

// data is pasted in as raw JSON, not quoted: {"a":1} gives {"success":true,"data":{"a":1},...}.
// The temporary byte arrays passed by the rows live until the end of their full expression, long
// enough for this copy.
QByteArray settingsBody(const char *data)
{
    return R"({"success":true,"data":)"_ba + data + R"(,"message":"Getting settings"})"_ba;
}

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void settingAnswers_data();
    void settingAnswers();
    void startUpSequence();
    void restartKeepsControllersAndSignIn();
    void cleanupTestCase();

private:
    // Asks the root for its current child each time, because a restart replaces it. Needs m_root
    // to be set.
    MyApp *app() const { return qobject_cast<MyApp *>(m_root->child()); }
    QWidget *topPage() const { return app()->navigator()->rootStack()->top(); }
    QString signIn();

    // Declared first and so destroyed last, after the widgets and the backend; the settings file
    // and the stores lie in this folder.
    QTemporaryDir m_dir;
    fake::FakeBackend m_backend;
    std::unique_ptr<RestartApp> m_root;
    std::shared_ptr<fakes::LocalNotifications> m_notifications;
    std::shared_ptr<fakes::MediaEngine> m_media;
    std::shared_ptr<fakes::SecureStorage> m_secrets;
};

void TestStartUp::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(fakes::startBackendForClient(m_backend, m_dir.path()), qPrintable(m_backend.lastError()));
    setAssetsDirectory(QStringLiteral(ASSETS_DIR));

    m_notifications = fakes::publish<fakes::LocalNotifications>();
    m_media = fakes::publish<fakes::MediaEngine>();
    m_secrets = fakes::publish<fakes::SecureStorage>();
    // Reported by hand, so that the result does not depend on the network of the machine running
    // the test.
    ConnectivityMonitor::instance().report(QNetworkInformation::Reachability::Online);
}

QString TestStartUp::signIn()
{
    // Talks to the login address directly, without the controllers, so getting a token leaves
    // their state alone. An answer that gives no JSON value returns an empty string, which the
    // caller checks.
    const Json body{{"email", fake::studentEmail}, {"password", fake::studentPassword}};
    const HttpReply reply =
        QCoro::waitFor(http().post(QUrl(app_config::baseUrl() + u"/login"_s), app_config::header(), body));
    const Result<Json> answer = reply.json();
    if (!answer)
        return {};
    return QString::fromStdString(answer.value()["data"]["access_token"].get<std::string>());
}

void TestStartUp::settingAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("symbol");

    // The symbol the test sets beforehand. A row that expects it says the answer changes nothing;
    // a row that expects an empty string says the answer clears the symbol.
    const QString kept = u"kept"_s;
    // Part of each body that is meant to be taken, because an answer without theme_color leaves
    // the symbol as it was. The rows start from a QByteArray since two character pointers cannot
    // be added.
    const char *colours = R"("theme_color":{"primary_color":"#8555f9"})";
    QTest::newRow("200 with a symbol")
        << 200 << settingsBody(QByteArray(R"({"currency_symbol":"€",)") + colours + "}") << u"€"_s;
    QTest::newRow("200 without a symbol")
        << 200 << settingsBody(QByteArray("{") + colours + "}") << QString();
    QTest::newRow("symbol null") << 200
                                 << settingsBody(QByteArray(R"({"currency_symbol":null,)") + colours + "}")
                                 << QString();
    QTest::newRow("500") << 500 << R"({"success":false,"message":"Server Error"})"_ba << QString();
    // The status outweighs the body: the symbol is there and readable, yet a 500 clears it.
    QTest::newRow("500 with a symbol")
        << 500 << settingsBody(QByteArray(R"({"currency_symbol":"€",)") + colours + "}") << QString();
    QTest::newRow("no data") << 200 << R"({"success":true,"message":"Getting settings"})"_ba << kept;
    QTest::newRow("data without theme_color") << 200 << settingsBody(R"({"currency_symbol":"€"})") << kept;
    // One member of the wrong type discards the whole answer, including its valid symbol; the next
    // row differs only in sending 1 as a number and is taken.
    QTest::newRow("student_reg as text")
        << 200 << settingsBody(QByteArray(R"({"student_reg":"1","currency_symbol":"€",)") + colours + "}")
        << kept;
    QTest::newRow("student_reg as number")
        << 200 << settingsBody(QByteArray(R"({"student_reg":1,"currency_symbol":"€",)") + colours + "}")
        << u"€"_s;
    QTest::newRow("body not JSON") << 200 << "<html>Settings</html>"_ba << kept;
}

void TestStartUp::settingAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, symbol);

    // Cleared here as well as at the end, since a failed comparison returns from the test before
    // its last line.
    m_backend.clearOverrides();
    m_backend.overrideRoute({.method = "GET", .path = u"/api/settings"_s, .status = status, .body = body});
    main_globals::setCurrencySymbol(u"kept"_s);

    // This slot is not a coroutine, so a small one awaits the fetch. waitFor() runs the event loop
    // until it has finished, so the symbol is settled when it is compared.
    QCoro::waitFor(
        []() -> QCoro::Task<> { app_start::keepCurrencySymbol(co_await app_start::fetchSetting()); }());
    QCOMPARE(main_globals::currencySymbol(), symbol);
    m_backend.clearOverrides();
}

void TestStartUp::startUpSequence()
{
    // A student signed in on an earlier run: both copies of the token are in the secure storage.
    const QString token = signIn();
    QVERIFY(!token.isEmpty());
    m_secrets->values.insert(u"default_store/token"_s, token);
    m_secrets->values.insert(u"preferences/token"_s, token);
    // Drops the login made by signIn(); the settings request has to be the first one in the log
    // below.
    m_backend.clearRequests();
    // Emptied, so that the "$" awaited later can only come from the settings answer.
    main_globals::setCurrencySymbol(QString());

    // Installed before start-up makes the splash, so that the splash's delay runs on this clock.
    // The clock is declared before its installer and therefore outlives it.
    FakeClock clock;
    const ClockInstalled onTheClock(clock);
    // Has to be announced before the message is logged. It is a check too: the test fails if the
    // message never comes.
    QTest::ignoreMessage(QtInfoMsg,
                         qPrintable(u"Fetching settings from: "_s + m_backend.apiUrl() + u"/settings"_s));
    QCoro::waitFor(
        app_start::startUp({.storesFolder = m_dir.filePath(u"stores"_s), .runApp = [this](QWidget *root) {
                                // The test owns the root from here on. Any other kind of widget
                                // would give null and stop the test at the QVERIFY after the call.
                                m_root.reset(qobject_cast<RestartApp *>(root));
                                root->resize(400, 700);
                                root->show();
                            }}));
    QVERIFY(m_root);
    QCOMPARE(QLocale().name(), u"en_US"_s);
    // The binding registers its four controllers without making them.
    QVERIFY(Locator::instance().isRegistered<DashboardController>());
    QVERIFY(Locator::instance().isRegistered<HomeController>());
    QVERIFY(Locator::instance().isRegistered<CartController>());
    QVERIFY(Locator::instance().isRegistered<AccountController>());
    QVERIFY(KeyValueStore::defaultStore().filePath().startsWith(m_dir.path()));
    // Nothing wrote to this store in the test, only to the secure storage, so start-up must have
    // carried the token over.
    QCOMPARE(KeyValueStore::defaultStore().read(u"token"_s).toString(), token);

    // Media player and notification channels before the UI.
    QCOMPARE(m_media->initializeCalls, 1);
    QCOMPARE(m_media->playersMade, 0);
    QCOMPARE(m_notifications->initializeCalls, 1);
    QCOMPARE(m_notifications->defaultIcon, u"resource://drawable/notification_icon"_s);
    QVERIFY(m_notifications->debugOutput);
    const auto groups = m_notifications->channelGroups();
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups[0].key, u"basic_channel_group"_s);
    QCOMPARE(groups[0].name, u"Basic group"_s);
    const auto channels = m_notifications->channels();
    QCOMPARE(channels.size(), 1);
    QCOMPARE(channels[0].key, u"basic_channel"_s);
    QCOMPARE(channels[0].name, u"Basic notifications"_s);
    QCOMPARE(channels[0].description, u"Notification channel for basic tests"_s);
    QCOMPARE(channels[0].groupKey, u"basic_channel_group"_s);
    // rgba() packs the colour as 0xAARRGGBB; the leading FF is full opacity.
    QCOMPARE(channels[0].defaultColor.rgba(), 0xFF9D50DDu);
    QCOMPARE(channels[0].ledColor, QColor(Qt::white));

    // The splash first, with only the settings request under way.
    QVERIFY(qobject_cast<SplashScreen *>(topPage()));
    QCOMPARE(Themes::mode().value(), ThemeMode::Light);
    QTRY_COMPARE(main_globals::currencySymbol(), u"$"_s);
    const QList<fake::RecordedRequest> first = m_backend.requests();
    // The whole list is compared, so any further request during the splash fails the test.
    QCOMPARE(pathsOf(first), QStringList{u"/api/settings"_s});
    QCOMPARE(first[0].method, "GET"_ba);
    QCOMPARE(first[0].header("Content-Type"), "application/json"_ba);
    QCOMPARE(first[0].header("Accept"), "application/json"_ba);
    // The settings request carries neither the token nor the key, even though a student is signed
    // in.
    QVERIFY(!first[0].hasHeader("Authorization"));
    QVERIFY(!first[0].hasHeader("ApiKey"));

    // Three seconds after the splash was made the shell takes its place.
    clock.advance(SplashScreen::delay - 1ms);
    // Pins the exact moment: at 2999 ms the splash is still on top, and one more millisecond
    // brings the shell.
    QVERIFY(qobject_cast<SplashScreen *>(topPage()));
    clock.advance(1ms);
    QVERIFY(qobject_cast<MainNavigationPage *>(topPage()));
    // The shell replaces the splash instead of lying on top of it, so back() has nowhere to go and
    // returns false.
    QCOMPARE(app()->navigator()->rootStack()->depth(), 1);
    QVERIFY(!app()->navigator()->back());
    QVERIFY(qobject_cast<MainNavigationPage *>(topPage()));

    // The shell's controller lookups: the cart list and the signed-in student's profile, both with
    // the token. They are under way at once, so the threaded backend may log them in either order.
    const auto shellRequests = [this] {
        // Built afresh at each call, because the log grows while the test waits. Other requests of
        // the shell are left out, so they do not disturb the count of two.
        QList<fake::RecordedRequest> found;
        for (const fake::RecordedRequest &request : m_backend.requests()) {
            if (request.path == u"/api/cart-list" || request.path == u"/api/user")
                found << request;
        }
        return found;
    };
    QTRY_COMPARE(shellRequests().size(), 2);
    QCOMPARE(m_backend.requests().constFirst().path, u"/api/settings"_s);
    for (const fake::RecordedRequest &request : shellRequests()) {
        QCOMPARE(request.header("Authorization"), "Bearer "_ba + token.toUtf8());
        QCOMPARE(request.header("ApiKey"), m_backend.apiKey());
    }
    auto *dashboard = Locator::instance().find<DashboardController>();
    QCOMPARE(qobject_cast<MainNavigationPage *>(topPage())->dashboardController(), dashboard);
    QVERIFY(dashboard->loggedIn());
}

void TestStartUp::restartKeepsControllersAndSignIn()
{
    // Fails at once when startUpSequence() did not leave a running application, as when this test
    // is run alone.
    QVERIFY(m_root);
    auto *dashboard = Locator::instance().find<DashboardController>();
    auto *cart = Locator::instance().find<CartController>();
    auto *account = Locator::instance().find<AccountController>();
    SiteController *site = app_config::stctrl();
    QTRY_VERIFY(!site->langCode().isEmpty());
    const QString language = site->langCode();
    // These turn null when the widgets are deleted, which shows below that the old tree really
    // goes away and is not just hidden.
    QPointer<MyApp> before = app();
    QPointer<QWidget> shellBefore = topPage();
    // The theme is read from the store again.
    KeyValueStore::defaultStore().write(u"isDarkMode"_s, true);

    FakeClock clock;
    const ClockInstalled onTheClock(clock);
    RestartApp::restartApp();
    QVERIFY(app() != before);
    // The new application is in place as soon as restartApp() returns, but the old one may go only
    // on a later turn of the event loop, hence the wait.
    QTRY_VERIFY(!before && !shellBefore);
    QCOMPARE(Themes::mode().value(), ThemeMode::Dark);
    QVERIFY(qobject_cast<SplashScreen *>(topPage()));
    // Work the start defers to its first frame on screen is done before the shell at the latest,
    // also when no frame ever reached the screen.
    bool deferredBeforeShell = false;
    // Records which page is on top when the work runs: the splash gives true, while work run after
    // the change of pages would find the shell and give false. It captures locals by reference, so
    // it has to run before this test returns.
    deferred_start::add([&] { deferredBeforeShell = qobject_cast<SplashScreen *>(topPage()); });
    clock.advance(SplashScreen::delay);
    QVERIFY(qobject_cast<MainNavigationPage *>(topPage()));
    QVERIFY(deferredBeforeShell);

    auto *shell = qobject_cast<MainNavigationPage *>(topPage());
    // The controllers are compared as pointers: equal texts or flags would not show that the
    // restart kept the same objects.
    QCOMPARE(shell->dashboardController(), dashboard);
    QCOMPARE(Locator::instance().find<DashboardController>(), dashboard);
    QCOMPARE(Locator::instance().find<CartController>(), cart);
    QCOMPARE(Locator::instance().find<AccountController>(), account);
    QVERIFY(dashboard->loggedIn());
    QCOMPARE(app_config::stctrl(), site);
    QCOMPARE(site->langCode(), language);
    KeyValueStore::defaultStore().remove(u"isDarkMode"_s);
}

void TestStartUp::cleanupTestCase()
{
    // As the engine ends a run: the controllers go first, while the pages still exist.
    app_start::shutdown();
    // Done here so that the pages go right after the shutdown, not only when the test object is
    // destroyed.
    m_root.reset();
}

QTEST_MAIN(TestStartUp)
#include "test_startup.moc"

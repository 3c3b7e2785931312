// The main road through the real program: velmora under its own X server against the
// fake-backend program, driven through the automation socket as a user would drive it. Each step
// checks the screen and the backend's request log and leaves a picture in the artifacts folder.
// A step whose first screen is missing fails; the steps that need it are skipped.

#include "automation_client.h"
#include "child_process.h"
#include "fake_backend/fake_backend.h"

#include <QtNetwork>
#include <QtTest>


namespace {

const QString binDir = QStringLiteral(VELMORA_BIN_DIR);
const QString artifactsDir = QStringLiteral(E2E_ARTIFACTS_DIR);
const QString closeScript = QStringLiteral(X11_CLOSE_SCRIPT);

// The object names the road looks for; docs/ARCHITECTURE.md ("Automation names") lists the same.
const struct {
    QString splash = "splashScreen";
    QString shell = "mainNavigationPage";
    QString homePage = "homePage";
    QString courseCard = "courseCard"; // a card of the home page's featured courses
    QString courseDetailsPage = "courseDetailsPage";
    QString courseDetailsTabs = "courseDetailsTabs";
    QString descriptionTab = "Tab1";
    QString enrollCourseButton = "enrollCourseButton"; // add to cart; a guest's way to sign in
    QString viewCartButton = "viewCartButton";
    QString homeTab = "homeTab";
    QString accountTab = "accountTab";
    QString loginEmailField = "loginEmailField";
    QString loginPasswordField = "loginPasswordField";
    QString loginButton = "loginButton";
    QString drawer = "customDrawer";
    QString drawerSignOut = "drawerSignOut";
    QString cartTab = "cartTab";
    QString cartPage = "cartPage";
    QString cartCard = "cartCard";
    QString couponField = "couponField";
    QString applyCouponButton = "applyCouponButton";
    QString removeCouponButton = "removeCouponButton";
    QString checkoutButton = "checkoutButton";
    QString checkoutPage = "checkoutPage";
    QString addressToggle = "addressToggle";
    QString createOrderButton = "createOrderButton";
    QString paymentScreen = "paymentScreen";
    QString paymentMethodTile = "paymentMethodTile";
    QString paymentContinueButton = "paymentContinueButton";
    QString dashboardTab = "dashboardTab";
    QString dashboard = "courseAndClass";
    QString myCourseCard = "myCourseCardFrame";
    QString myCourseView = "myCourseDetailsView";
    QString curriculum = "curriculumWidget";
    QString chapterCard = "chapterCard";
    QString quizPage = "startQuizPage";
    QString optionRow = "optionRow";
    QString continueButton = "continueButton";
    QString quizBackButton = "quizBackButton";
    QString leaveQuizYes = "leaveQuizYes";
    QString quizSummary = "myQuizResultSummary";
} names;

// How long a screen may take to appear; the backend answers on the loopback at once.
constexpr int screenMs = 10000;
// How long to look for the first widget of a step before calling its screen unbuilt.
constexpr int firstWidgetMs = 5000;

// Headers that Qt's network stack adds to every request on its own.
const QStringList transportHeaders = {"host", "connection", "accept-encoding", "accept-language",
                                      "user-agent"};

struct Request {
    QString method;
    QString path;
    QJsonArray headers; // [name, value] pairs
    QJsonValue body;

    QString header(const QString &name) const
    {
        for (const QJsonValue &pair : headers) {
            if (pair[0].toString().compare(name, Qt::CaseInsensitive) == 0)
                return pair[1].toString();
        }
        return QString();
    }
    // The headers the program chose itself, in lower case and sorted.
    QStringList ownHeaderNames() const
    {
        QStringList own;
        for (const QJsonValue &pair : headers) {
            const QString name = pair[0].toString().toLower();
            if (!transportHeaders.contains(name))
                own << name;
        }
        own.sort();
        return own;
    }
    QString describe() const { return method + u' ' + path; }
};

// Position of the first request at or after from with that method and path, or -1.
qsizetype indexOf(const QList<Request> &log, const QString &method, const QString &path, qsizetype from = 0)
{
    for (qsizetype i = from; i < log.size(); ++i) {
        if (log[i].method == method && log[i].path == path)
            return i;
    }
    return -1;
}

QString describe(const QList<Request> &log)
{
    QStringList lines;
    for (const Request &r : log)
        lines << r.describe();
    return lines.join(u'\n');
}

QProcessEnvironment environmentOn(const QString &display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    return env;
}

QString run(const QString &program, const QStringList &arguments, const QString &display)
{
    QProcess process;
    process.setProcessEnvironment(environmentOn(display));
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

// Fails the step when its first widget is not shown, telling a missing widget from a hidden one.
#define REQUIRE_SCREEN(name)                                                                                 \
    do {                                                                                                     \
        if (!m_client.wait(name, firstWidgetMs).value(u"ok").toBool()) {                                     \
            QVERIFY2(m_client.isConnected(), "the program is gone");                                         \
            QVERIFY2(!m_client.exists(name), qPrintable(name + QStringLiteral(" exists but is not shown"))); \
            QFAIL(qPrintable(name + QStringLiteral(" not found")));                                          \
        }                                                                                                    \
    } while (false)

#define REQUIRE_STEP(done, what)                                                                             \
    do {                                                                                                     \
        if (!(done))                                                                                         \
            QSKIP("needs the " what " step");                                                                \
    } while (false)

#define VERIFY_OK(call)                                                                                      \
    do {                                                                                                     \
        const QJsonObject answer_ = (call);                                                                  \
        QVERIFY2(answer_.value(u"ok").toBool(), qPrintable(answer_.value(u"error").toString()));             \
    } while (false)

class TestMainRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowOnScreen();
    void splashThenShell();
    void firstRequestIsTheSiteSettings();
    void homePageWithPictures();
    void openCourseFromHomePage();
    void videoLessonFromCurriculum();
    void signInFromAccountTab();
    void addSameCourseToCart();
    void cartCheckoutWithNewAddress();
    void walletPaysTheOrder();
    void freeCourseThroughTheCart();
    void stripeWithThreeDSecure();
    void enrolledCourseFromDashboard();
    void videoLessonPlays();
    void pdfLessonShowsAndSaves();
    void quizLessonToSummaryAndResults();
    void courseFilesDownloadAndUnpack();
    void liveClassJoinedAndRated();
    void signOutFromDrawer();
    void closingTheWindowEndsTheProgram();
    void cleanupTestCase();

private:
    QList<Request> requests();
    // The requests since the step's mark, once each of expected ("GET /api/user", or a prefix
    // "GET /uploads/*") has arrived or time ran out; moves the mark past them.
    QList<Request> requestsOfStep(const QStringList &expected);
    void markStep() { m_mark = requests().size(); }
    void screenshot(const QString &name);
    QString windowId();
    // Waits until the widget is shown and has stopped moving (an opening card or sheet).
    bool settled(const QString &name, const QString &containing = {});
    // The ids of a list of the signed-in student's, straight from the backend.
    QStringList idsOf(const QString &path);
    // Opens a course of the catalogue from a category tile of the home page.
    bool openCourseOfCategory(const QString &category, const QString &title);
    // The Cart tab through the checkout with the saved address to the order's answer.
    bool orderWithSavedAddress();
    // Leaves pages with the back action until the widget is gone.
    bool backUntilHidden(const QString &name, int attempts = 3);
    // The payment reports kept for sending again: -1 when none was ever kept.
    int pendingReports();
    // Steers one of the fake's routes (a delay, say) for the rest of the run.
    bool overrideRoute(const QJsonObject &route);

    QTemporaryDir m_home;
    ChildProcess m_xvfb;
    ChildProcess m_backend;
    ChildProcess m_velmora;
    QString m_display;
    QString m_rootUrl;
    QString m_apiKey;
    QNetworkAccessManager m_network;
    AutomationClient m_client;
    qsizetype m_mark = 0;

    bool m_shellShown = false;
    bool m_homeShown = false;
    QString m_courseId;
    QString m_token;
    bool m_inCart = false;
    bool m_ordered = false;
    bool m_paid = false;
    bool m_courseOpen = false;
    int m_orders = 0;
};

namespace {

bool anyStartsWith(const QList<Request> &log, const QString &method, const QString &prefix)
{
    return std::any_of(log.begin(), log.end(),
                       [&](const Request &r) { return r.method == method && r.path.startsWith(prefix); });
}

} // namespace

void TestMainRoad::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(QDir().mkpath(artifactsDir));
    for (const QFileInfo &old : QDir(artifactsDir).entryInfoList(QDir::Files))
        QFile::remove(old.filePath());

    // The X server picks a free display itself, so parallel runs never share one.
    m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-dpi", "96", "-nolisten", "tcp",
                          "-noreset"});
    const QString display =
        m_xvfb.waitForOutput(QRegularExpression("^(\\d+)\\s*$", QRegularExpression::MultilineOption), 10000);
    QVERIFY2(!display.isEmpty(), "Xvfb did not start");
    m_display = u':' + display;

    const QString settings = m_home.filePath("settings.json");
    m_backend.start(binDir + "/fake-backend", {"--port", "0", "--write-settings", settings});
    m_rootUrl = m_backend.waitForOutput(QRegularExpression("fake-backend listening on (\\S+)"), 10000);
    QVERIFY2(!m_rootUrl.isEmpty(), "fake-backend did not start");
    QFile settingsFile(settings);
    QVERIFY(settingsFile.open(QIODevice::ReadOnly));
    m_apiKey = QJsonDocument::fromJson(settingsFile.readAll())["api_key"].toString();

    // A home of its own: the stores, the token file and the caches start empty and stay here.
    QProcessEnvironment env = environmentOn(m_display);
    for (const char *folder :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = m_home.filePath(QString::fromLatin1(folder).toLower());
        QVERIFY(QDir().mkpath(path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(folder, path);
    }
    env.remove("DBUS_SESSION_BUS_ADDRESS"); // never the developer's own credential store
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Under Xvfb a web view beside a video surface needs the software scene graph.
    env.insert("QT_QUICK_BACKEND", "software");
    env.insert("VELMORA_ENGINE_TRACE", "1");
    env.insert("VELMORA_SETTINGS", settings);
    const QString socket = m_home.filePath("automation.sock");
    env.insert("VELMORA_AUTOMATION", socket);
    m_velmora.setProcessEnvironment(env);
    m_velmora.setWorkingDirectory(m_home.path());
    m_velmora.start(binDir + "/velmora");
    QVERIFY2(m_velmora.waitForStarted(), qPrintable(m_velmora.errorString()));
    QVERIFY2(m_client.connectTo(socket, 20000), "the program's automation socket never answered");
}

void TestMainRoad::windowOnScreen()
{
    QString id;
    QVERIFY(QTest::qWaitFor([&] { return !(id = windowId()).isEmpty(); }, screenMs));
    const QString info = run("xwininfo", {"-id", id}, m_display);
    QVERIFY2(info.contains(QRegularExpression("Width: 1280\\b")) &&
                 info.contains(QRegularExpression("Height: 720\\b")),
             qPrintable(info));
    QVERIFY(info.contains("Map State: IsViewable"));
}

void TestMainRoad::splashThenShell()
{
    VERIFY_OK(m_client.wait(names.splash, screenMs));
    screenshot("01-splash");

    // The splash hands over after 3 s, by replacement.
    VERIFY_OK(m_client.wait(names.shell, screenMs));
    QVERIFY(m_client.waitHidden(names.splash, 2000));
    screenshot("02-shell");
    VERIFY_OK(m_client.back());
    QTest::qWait(300);
    QVERIFY(!m_client.isVisible(names.splash));
    QVERIFY(m_client.isVisible(names.shell));
    m_shellShown = true;
}

void TestMainRoad::firstRequestIsTheSiteSettings()
{
    const QList<Request> log = requests();
    QVERIFY2(!log.isEmpty(), "the program sent no request");
    const Request &settings = log.first();
    QCOMPARE(settings.describe(), "GET /api/settings");
    // Exactly these two: no token and no key for the public settings.
    QCOMPARE(settings.ownHeaderNames(), (QStringList{"accept", "content-type"}));
    QCOMPARE(settings.header("Content-Type"), "application/json");
    QCOMPARE(settings.header("Accept"), "application/json");
    QCOMPARE(indexOf(log, "GET", "/api/settings", 1), -1);
}

void TestMainRoad::homePageWithPictures()
{
    REQUIRE_STEP(m_shellShown, "shell");
    // The cards, not the page, tell the real home page from a stand-in.
    REQUIRE_SCREEN(names.courseCard);
    VERIFY_OK(m_client.wait(names.homePage, screenMs));

    // A guest's start: the cart, the translations, the languages and the home page's lists, each
    // with the key; the catalogue's without a token.
    const QList<Request> log = requestsOfStep(
        {"GET /api/cart-list", "GET /api/get-lang", "GET /api/languages", "GET /api/top-categories",
         "GET /api/get-popular-courses", "GET /api/get-popular-classes", "GET /api/get-all-courses",
         "GET /api/get-all-quizzes", "GET /uploads/*"});
    for (const Request &r : log) {
        if (!r.path.startsWith("/api/") || r.path == "/api/settings")
            continue;
        QVERIFY2(r.header("ApiKey") == m_apiKey, qPrintable(r.describe()));
        if (r.path != "/api/cart-list")
            QVERIFY2(r.header("Authorization") == "Bearer null", qPrintable(r.describe()));
    }
    const bool picturesLoaded = std::any_of(log.begin(), log.end(), [](const Request &r) {
        return r.method == "GET" && r.path.startsWith("/uploads/");
    });
    QVERIFY2(picturesLoaded, qPrintable(describe(log)));
    QTest::qWait(300); // the pictures' answers are drawn on the next frame
    screenshot("03-home");
    m_homeShown = true;
}

void TestMainRoad::openCourseFromHomePage()
{
    REQUIRE_STEP(m_homeShown, "home page");
    REQUIRE_SCREEN(names.courseCard);
    markStep();
    VERIFY_OK(m_client.click(names.courseCard));
    VERIFY_OK(m_client.wait(names.courseDetailsPage, screenMs));
    VERIFY_OK(m_client.wait(names.courseDetailsTabs, screenMs));
    VERIFY_OK(m_client.wait(names.descriptionTab, screenMs));
    VERIFY_OK(m_client.wait(names.enrollCourseButton, screenMs));
    screenshot("04-course-details");

    // The details first, without a token; the cart is reloaded only once they are in.
    const QList<Request> log = requestsOfStep({"GET /api/cart-list"});
    const auto details = std::find_if(log.begin(), log.end(), [](const Request &r) {
        return r.method == "GET" && r.path.startsWith("/api/get-course-details/");
    });
    QVERIFY2(details != log.end(), qPrintable(describe(log)));
    m_courseId = details->path.section(u'/', -1);
    QVERIFY2(QRegularExpression("^\\d+$").match(m_courseId).hasMatch(), qPrintable(details->path));
    QCOMPARE(details->header("Authorization"), "Bearer null");
    QVERIFY2(indexOf(log, "GET", "/api/cart-list", details - log.begin()) > details - log.begin(),
             qPrintable(describe(log)));

    VERIFY_OK(m_client.back());
    QVERIFY(m_client.waitHidden(names.courseDetailsPage, screenMs));
    VERIFY_OK(m_client.wait(names.homePage, screenMs));
}

void TestMainRoad::videoLessonFromCurriculum()
{
    REQUIRE_STEP(!m_courseId.isEmpty(), "course details");
    VERIFY_OK(m_client.click(names.courseCard));
    VERIFY_OK(m_client.wait(names.courseDetailsPage, screenMs));
    REQUIRE_SCREEN(QStringLiteral("curriculumTab"));
    VERIFY_OK(m_client.click(QStringLiteral("curriculumTab")));
    VERIFY_OK(m_client.wait(QStringLiteral("expansionHeader"), screenMs));
    VERIFY_OK(m_client.click(QStringLiteral("expansionHeader")));
    VERIFY_OK(m_client.wait(QStringLiteral("lessonRow"), screenMs));
    markStep();
    // The first lesson of the first featured course is a free video.
    VERIFY_OK(m_client.click(QStringLiteral("lessonRow")));
    REQUIRE_SCREEN(QStringLiteral("playerSettingsButton"));

    // The stand-in lookup names the fake's media: a picture stream and, later, its sound.
    const QList<Request> log = requestsOfStep({"GET /media/video-*", "GET /media/audio-*"});
    QVERIFY2(std::any_of(log.begin(), log.end(),
                         [](const Request &r) { return r.path.startsWith("/media/audio-"); }),
             qPrintable(describe(log)));
    screenshot("04b-video-lesson");

    VERIFY_OK(m_client.back());
    QVERIFY(m_client.waitHidden(QStringLiteral("yqPlayer"), screenMs));
    VERIFY_OK(m_client.back());
    QVERIFY(m_client.waitHidden(names.courseDetailsPage, screenMs));
    VERIFY_OK(m_client.wait(names.homePage, screenMs));
}

void TestMainRoad::signInFromAccountTab()
{
    REQUIRE_STEP(m_shellShown, "shell");
    REQUIRE_SCREEN(names.accountTab);
    VERIFY_OK(m_client.click(names.accountTab));
    VERIFY_OK(m_client.wait(names.loginEmailField, screenMs));
    markStep();
    VERIFY_OK(m_client.type(names.loginEmailField, QString::fromLatin1(fake::studentEmail)));
    VERIFY_OK(m_client.type(names.loginPasswordField, QString::fromLatin1(fake::studentPassword)));
    screenshot("05-sign-in");
    VERIFY_OK(m_client.click(names.loginButton));
    QVERIFY(m_client.waitHidden(names.loginEmailField, screenMs));
    VERIFY_OK(m_client.wait(names.homePage, screenMs));
    screenshot("06-signed-in");

    // The sign-in without a token; then, with the new token, the profile, the cart and the
    // translations.
    const QList<Request> log =
        requestsOfStep({"POST /api/login", "GET /api/user", "GET /api/cart-list", "GET /api/get-lang"});
    const qsizetype login = indexOf(log, "POST", "/api/login");
    QVERIFY2(login >= 0, qPrintable(describe(log)));
    QCOMPARE(log[login].header("Authorization"), "Bearer null");
    QCOMPARE(log[login].header("Content-Type"), "application/json");
    QCOMPARE(log[login].body.toObject().value("email").toString(), QString::fromLatin1(fake::studentEmail));
    const qsizetype profile = indexOf(log, "GET", "/api/user", login);
    QVERIFY2(profile > login, qPrintable(describe(log)));
    m_token = log[profile].header("Authorization").mid(QStringLiteral("Bearer ").size());
    QVERIFY2(m_token.size() > 5 && m_token != "null", "no token after the sign-in");
    for (const QString path : {"/api/cart-list", "/api/get-lang"}) {
        const qsizetype at = indexOf(log, "GET", path, login);
        QVERIFY2(at > login,
                 qPrintable(path + QStringLiteral(" missing after the sign-in in\n") + describe(log)));
        QCOMPARE(log[at].header("Authorization"), "Bearer " + m_token);
        QCOMPARE(log[at].header("ApiKey"), m_apiKey);
    }
}

void TestMainRoad::addSameCourseToCart()
{
    REQUIRE_STEP(!m_token.isEmpty(), "sign-in");
    REQUIRE_STEP(!m_courseId.isEmpty(), "course");
    REQUIRE_SCREEN(names.homeTab);
    VERIFY_OK(m_client.click(names.homeTab));
    VERIFY_OK(m_client.wait(names.courseCard, screenMs));
    markStep();
    // The seeded student is neither enrolled in the first featured course nor has it in the cart.
    VERIFY_OK(m_client.click(names.courseCard));
    VERIFY_OK(m_client.wait(names.enrollCourseButton, screenMs));
    VERIFY_OK(m_client.click(names.enrollCourseButton));
    VERIFY_OK(m_client.wait(names.viewCartButton, screenMs));
    screenshot("07-in-cart");

    const QString details = "/api/get-course-details/" + m_courseId;
    const QList<Request> log = requestsOfStep({"GET " + details, "GET /api/add-to-cart/" + m_courseId});
    const qsizetype opened = indexOf(log, "GET", details);
    QVERIFY2(opened >= 0, qPrintable(describe(log)));
    const qsizetype added = indexOf(log, "GET", "/api/add-to-cart/" + m_courseId, opened);
    QVERIFY2(added > opened, qPrintable(describe(log)));
    QCOMPARE(log[added].header("Authorization"), "Bearer " + m_token);
    QCOMPARE(log[added].header("ApiKey"), m_apiKey);
    // Then the cart and the details again, to learn that the course is in the cart.
    QVERIFY2(indexOf(log, "GET", "/api/cart-list", added) > added, qPrintable(describe(log)));
    QVERIFY2(indexOf(log, "GET", details, added) > added, qPrintable(describe(log)));
    m_inCart = true;

    // The add-to-cart notice may still show: the first back action closes only the notice.
    for (int attempt = 0; attempt < 2 && !m_client.waitHidden(names.courseDetailsPage, 300); ++attempt)
        VERIFY_OK(m_client.back());
    QVERIFY(m_client.waitHidden(names.courseDetailsPage, screenMs));
}

void TestMainRoad::cartCheckoutWithNewAddress()
{
    REQUIRE_STEP(m_inCart, "add to cart");
    REQUIRE_SCREEN(names.cartTab);
    markStep();
    VERIFY_OK(m_client.click(names.cartTab));
    REQUIRE_SCREEN(names.cartPage);
    VERIFY_OK(m_client.wait(names.cartCard, screenMs));
    VERIFY_OK(m_client.wait(names.checkoutButton, screenMs));
    (void)requestsOfStep({"GET /api/cart-list"});

    // A coupon of the fake: ten per cent off the cart's total.
    VERIFY_OK(m_client.type(names.couponField, QStringLiteral("SAVE10")));
    VERIFY_OK(m_client.click(names.applyCouponButton));
    VERIFY_OK(m_client.wait(names.removeCouponButton, screenMs));
    screenshot("10-cart-with-coupon");
    QList<Request> log = requestsOfStep({"POST /api/apply-coupon"});
    const qsizetype coupon = indexOf(log, "POST", "/api/apply-coupon");
    QVERIFY2(coupon >= 0, qPrintable(describe(log)));
    QCOMPARE(log[coupon].body.toObject().value("code").toString(), QStringLiteral("SAVE10"));
    QCOMPARE(log[coupon].header("Authorization"), "Bearer " + m_token);

    // The seeded student has a saved address; the road adds a new one.
    VERIFY_OK(m_client.click(names.checkoutButton));
    REQUIRE_SCREEN(names.checkoutPage);
    VERIFY_OK(m_client.wait(names.addressToggle, screenMs));
    (void)requestsOfStep({"GET /api/countries"});
    VERIFY_OK(m_client.click(names.addressToggle));
    VERIFY_OK(m_client.wait(QStringLiteral("firstNameField"), screenMs));
    VERIFY_OK(m_client.wait(names.createOrderButton, screenMs));
    const QList<QPair<QString, QString>> fields = {{"firstNameField", "Sara"},
                                                   {"lastNameField", "Haddad"},
                                                   {"addressField", "3 Rue Larbi Ben M'hidi"},
                                                   {"emailField", "student@marvessa.test"},
                                                   {"phoneField", "0550999888"}};
    for (const auto &[field, text] : fields)
        VERIFY_OK(m_client.type(field, text));
    screenshot("11-checkout-new-address");
    markStep();
    VERIFY_OK(m_client.click(names.createOrderButton));
    log = requestsOfStep({"POST /api/make-order"});
    const qsizetype order = indexOf(log, "POST", "/api/make-order");
    QVERIFY2(order >= 0, qPrintable(describe(log)));
    QCOMPARE(log[order].header("Authorization"), "Bearer " + m_token);
    QCOMPARE(
        std::count_if(log.begin(), log.end(), [](const Request &r) { return r.path == "/api/make-order"; }),
        1);

    // The cart holds paid courses: the order goes on to the payment-method screen.
    REQUIRE_SCREEN(names.paymentScreen);
    m_ordered = true;
}

void TestMainRoad::walletPaysTheOrder()
{
    REQUIRE_STEP(m_ordered, "order");
    // The wallet, the first method, is chosen from the start; the seeded balance covers the cart.
    VERIFY_OK(m_client.wait(names.paymentMethodTile, screenMs));
    VERIFY_OK(m_client.wait(names.paymentContinueButton, screenMs));
    QTest::qWait(300);
    screenshot("12-payment-methods");
    markStep();
    VERIFY_OK(m_client.click(names.paymentContinueButton));

    // Paid, the student lands on the Dashboard tab with the lists reloaded.
    VERIFY_OK(m_client.wait(names.dashboard, screenMs));
    QVERIFY(m_client.waitHidden(names.paymentScreen, screenMs));
    VERIFY_OK(m_client.wait(names.myCourseCard, screenMs));
    QTest::qWait(300);
    screenshot("13-dashboard-after-payment");
    const QList<Request> log = requestsOfStep({"POST /api/make-payment/Wallet", "GET /api/my-courses"});
    QCOMPARE(std::count_if(log.begin(), log.end(),
                           [](const Request &r) { return r.path.startsWith("/api/make-payment/"); }),
             1);
    const qsizetype paid = indexOf(log, "POST", "/api/make-payment/Wallet");
    QVERIFY2(paid >= 0, qPrintable(describe(log)));
    QCOMPARE(log[paid].header("Authorization"), "Bearer " + m_token);
    QVERIFY2(indexOf(log, "GET", "/api/my-courses", paid) > paid, qPrintable(describe(log)));

    // The course bought on the road is now among the student's courses.
    QNetworkRequest mine(QUrl(m_rootUrl + "/api/my-courses"));
    mine.setRawHeader("Authorization", ("Bearer " + m_token).toUtf8());
    mine.setRawHeader("ApiKey", m_apiKey.toUtf8());
    mine.setRawHeader("Accept", "application/json");
    std::unique_ptr<QNetworkReply> reply(m_network.get(mine));
    QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
    QStringList ids;
    for (const QJsonValue &course : QJsonDocument::fromJson(reply->readAll())["data"].toArray())
        ids << QString::number(course["id"].toInt());
    QVERIFY2(ids.contains(m_courseId), qPrintable(ids.join(u',')));
    // Kept before it was sent, the accepted report is no longer kept: it is never sent again.
    QVERIFY(QTest::qWaitFor([&] { return pendingReports() == 0; }, screenMs));
    m_paid = true;
}

void TestMainRoad::freeCourseThroughTheCart()
{
    REQUIRE_STEP(!m_token.isEmpty(), "sign-in");
    REQUIRE_SCREEN(names.homeTab);
    VERIFY_OK(m_client.click(names.homeTab));
    markStep();
    // Course 5 has no price: it is not "free" to the catalogue, so it goes through the cart, and
    // a cart that costs nothing makes a free order.
    QVERIFY(openCourseOfCategory("Design", "UI Design Principles"));
    VERIFY_OK(m_client.wait(names.enrollCourseButton, screenMs));
    VERIFY_OK(m_client.click(names.enrollCourseButton));
    VERIFY_OK(m_client.wait(names.viewCartButton, screenMs));
    QList<Request> log = requestsOfStep({"GET /api/add-to-cart/5"});
    QCOMPARE(std::count_if(log.begin(), log.end(),
                           [](const Request &r) { return r.path == "/api/add-to-cart/5"; }),
             1);
    QVERIFY(backUntilHidden(names.courseDetailsPage));
    QVERIFY(backUntilHidden("courseCategoryPage"));

    QVERIFY(orderWithSavedAddress());
    // No payment: the checkout closes, the Dashboard tab shows the course with "Done".
    QVERIFY(m_client.waitHidden(names.checkoutPage, screenMs));
    VERIFY_OK(m_client.wait(names.dashboard, screenMs));
    VERIFY_OK(m_client.wait(names.myCourseCard, screenMs, "UI Design Principles"));
    QVERIFY(!m_client.isVisible(names.paymentScreen));
    QTest::qWait(300);
    screenshot("17-free-order-on-dashboard");
    log = requestsOfStep({"POST /api/make-order", "GET /api/my-courses"});
    QCOMPARE(
        std::count_if(log.begin(), log.end(), [](const Request &r) { return r.path == "/api/make-order"; }),
        1);
    QVERIFY2(!anyStartsWith(log, "POST", "/api/make-payment/"), qPrintable(describe(log)));
    QVERIFY2(idsOf("/api/my-courses").contains("5"), "course 5 is not among the student's courses");
}

void TestMainRoad::stripeWithThreeDSecure()
{
    REQUIRE_STEP(!m_token.isEmpty(), "sign-in");
    REQUIRE_SCREEN(names.homeTab);
    VERIFY_OK(m_client.click(names.homeTab));
    QVERIFY(openCourseOfCategory("Design", "Figma from Scratch"));
    VERIFY_OK(m_client.wait(names.enrollCourseButton, screenMs));
    VERIFY_OK(m_client.click(names.enrollCourseButton));
    VERIFY_OK(m_client.wait(names.viewCartButton, screenMs));
    QVERIFY(backUntilHidden(names.courseDetailsPage));
    QVERIFY(backUntilHidden("courseCategoryPage"));
    markStep();
    QVERIFY(orderWithSavedAddress());
    REQUIRE_SCREEN(names.paymentScreen);

    // Stripe's card form, then its 3-D Secure page in the payment window.
    QVERIFY(settled(names.paymentMethodTile, "Stripe"));
    VERIFY_OK(m_client.click(names.paymentMethodTile, "Stripe"));
    VERIFY_OK(m_client.click(names.paymentContinueButton));
    REQUIRE_SCREEN(QStringLiteral("stripePaymentScreen"));
    const QList<QPair<QString, QString>> card = {{"cardNumberField", "4000 0025 0000 3155"},
                                                 {"cardExpiryField", "12/34"},
                                                 {"cardCvcField", "123"},
                                                 {"cardPostalField", "16000"}};
    for (const auto &[field, text] : card)
        VERIFY_OK(m_client.type(field, text));
    screenshot("18-stripe-card");
    VERIFY_OK(m_client.click(QStringLiteral("stripeContinue")));
    REQUIRE_SCREEN(QStringLiteral("redirectWebView"));
    const QString readyLink = "document.readyState == 'complete' && !!document.getElementById('complete')";
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QJsonObject page = m_client.page("redirectWebView", readyLink);
                     return page.value("url").toString().contains("/stripe/3ds/") &&
                            page.value("result").toBool();
                 },
                 screenMs),
             qPrintable(m_client.page("redirectWebView").value("url").toString()));
    screenshot("19-stripe-3d-secure");
    VERIFY_OK(m_client.page("redirectWebView",
                            "setTimeout(() => document.getElementById('complete').click(), 0); true"));

    // Authenticated, the payment is reported once and the student lands on the Dashboard tab.
    VERIFY_OK(m_client.wait(names.dashboard, screenMs));
    QVERIFY(m_client.waitHidden(QStringLiteral("stripePaymentScreen"), screenMs));
    VERIFY_OK(m_client.wait(names.myCourseCard, screenMs, "Figma from Scratch"));
    screenshot("20-dashboard-after-stripe");
    const QList<Request> log =
        requestsOfStep({"GET /stripe/3ds/*", "POST /api/make-payment/Stripe", "GET /api/my-courses"});
    QCOMPARE(std::count_if(log.begin(), log.end(),
                           [](const Request &r) { return r.path.startsWith("/api/make-payment/"); }),
             1);
    QVERIFY2(anyStartsWith(log, "GET", "/stripe/3ds/"), qPrintable(describe(log)));
    const qsizetype paid = indexOf(log, "POST", "/api/make-payment/Stripe");
    QVERIFY2(paid >= 0, qPrintable(describe(log)));
    QCOMPARE(log[paid].header("Authorization"), "Bearer " + m_token);
    QVERIFY2(idsOf("/api/my-courses").contains("6"), "course 6 is not among the student's courses");
    QVERIFY(QTest::qWaitFor([&] { return pendingReports() == 0; }, screenMs));
}

void TestMainRoad::enrolledCourseFromDashboard()
{
    REQUIRE_STEP(!m_token.isEmpty(), "sign-in");
    REQUIRE_SCREEN(names.dashboardTab);
    markStep();
    VERIFY_OK(m_client.click(names.dashboardTab));
    REQUIRE_SCREEN(names.dashboard);
    // Course 1 of the seeded student holds a video, a PDF and a quiz lesson and the course files.
    QVERIFY(settled(names.myCourseCard, "Modern Web Development"));
    screenshot("21-dashboard");
    VERIFY_OK(m_client.click(names.myCourseCard, "Modern Web Development"));
    REQUIRE_SCREEN(names.myCourseView);
    VERIFY_OK(m_client.wait(names.curriculum, screenMs));
    VERIFY_OK(m_client.wait(names.chapterCard, screenMs));
    QTest::qWait(300);
    screenshot("22-enrolled-course");
    const QList<Request> log = requestsOfStep({"GET /api/my-courses", "GET /api/get-course-details/1"});
    for (const Request &r : log) {
        if (r.path == "/api/my-courses")
            QCOMPARE(r.header("Authorization"), "Bearer " + m_token);
    }
    m_courseOpen = true;
}

void TestMainRoad::videoLessonPlays()
{
    REQUIRE_STEP(m_courseOpen, "enrolled course");
    VERIFY_OK(m_client.click(QStringLiteral("expansionHeader"), "Getting started"));
    QVERIFY(settled(QStringLiteral("lessonRow"), "Welcome to the course"));
    markStep();
    VERIFY_OK(m_client.click(QStringLiteral("lessonRow"), "Welcome to the course"));
    REQUIRE_SCREEN(QStringLiteral("yqPlayer"));

    // The player is left whatever happens, so that the lessons after it find the course.
    const auto leave = qScopeGuard([this] { (void)backUntilHidden(QStringLiteral("yqPlayer")); });

    // Frames arrive: the media's position moves on, until the end of the fake's short video.
    const auto position = [&] { return m_client.property("yqPlayer", "playbackPosition").toInteger(); };
    const auto playing = [&] {
        const qint64 from = position();
        return QTest::qWaitFor(
            [&] {
                const qint64 now = position();
                const qint64 length = m_client.property("yqPlayer", "playbackDuration").toInteger();
                return now > from + 300 || (from > 0 && length > 0 && now >= length - 700);
            },
            screenMs);
    };
    QVERIFY2(QTest::qWaitFor([&] { return position() > 0; }, screenMs), "the video never played");
    QVERIFY2(playing(), "the video does not move on");
    screenshot("23-video-playing");
    const int firstQuality = m_client.property("yqPlayer", "qualityHeight").toInt();
    QVERIFY(firstQuality > 0);

    // A faster speed reaches the player.
    VERIFY_OK(m_client.click(QStringLiteral("playerSettingsButton")));
    QVERIFY(settled(QStringLiteral("speedSettingRow")));
    VERIFY_OK(m_client.click(QStringLiteral("speedSettingRow")));
    QVERIFY(settled(QStringLiteral("speedRow"), "1.5"));
    VERIFY_OK(m_client.click(QStringLiteral("speedRow"), "1.5"));
    QVERIFY(QTest::qWaitFor([&] { return m_client.property("yqPlayer", "playbackRate").toDouble() == 1.5; },
                            screenMs));
    QVERIFY2(playing(), "the video does not move on at 1.5x");

    // Another quality: the player opens the other stream where it was, at the chosen speed.
    VERIFY_OK(m_client.click(QStringLiteral("playerSettingsButton")));
    QVERIFY(settled(QStringLiteral("qualitySettingRow")));
    VERIFY_OK(m_client.click(QStringLiteral("qualitySettingRow")));
    QVERIFY(settled(QStringLiteral("qualityRow")));
    const int otherHeight = firstQuality == 240 ? 480 : 240;
    VERIFY_OK(m_client.click(QStringLiteral("qualityRow"), QString::number(otherHeight) + u'p'));
    QVERIFY(QTest::qWaitFor(
        [&] { return m_client.property("yqPlayer", "qualityHeight").toInt() == otherHeight; }, screenMs));
    QVERIFY2(QTest::qWaitFor([&] { return position() > 0; }, screenMs), "the new quality never played");
    QVERIFY2(playing(), "the new quality does not move on");
    QCOMPARE(m_client.property("yqPlayer", "playbackRate").toDouble(), 1.5);
    screenshot("24-video-quality-speed");
    const QList<Request> log = requestsOfStep({"GET /media/video-*", "GET /media/audio-*"});
    QVERIFY2(anyStartsWith(log, "GET", "/media/video-"), qPrintable(describe(log)));

    QVERIFY(backUntilHidden(QStringLiteral("yqPlayer")));
    VERIFY_OK(m_client.wait(names.myCourseView, screenMs));
}

void TestMainRoad::pdfLessonShowsAndSaves()
{
    REQUIRE_STEP(m_courseOpen, "enrolled course");
    REQUIRE_SCREEN(names.myCourseView);
    QVERIFY(settled(QStringLiteral("lessonRow"), "HTML cheat sheet"));
    markStep();
    VERIFY_OK(m_client.click(QStringLiteral("lessonRow"), "HTML cheat sheet"));
    REQUIRE_SCREEN(QStringLiteral("pdfViewPage"));
    const auto leave = qScopeGuard([this] { (void)backUntilHidden(QStringLiteral("pdfViewPage")); });
    VERIFY_OK(m_client.wait(QStringLiteral("pdfView"), screenMs));
    QTest::qWait(300);
    screenshot("25-pdf-lesson");
    (void)requestsOfStep({"GET /uploads/lessons/html-cheat-sheet.pdf"});

    // Saved under its title in the Downloads folder of the student's home.
    const QString saved = m_home.filePath("home/Downloads/HTML cheat sheet.pdf");
    QFile::remove(saved);
    VERIFY_OK(m_client.click(QStringLiteral("pdfDownloadButton")));
    QVERIFY2(
        QTest::qWaitFor([&] { return QFileInfo(saved).size() > 0; }, screenMs),
        qPrintable(
            QDir(m_home.filePath("home")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u',')));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    QVERIFY(backUntilHidden(QStringLiteral("pdfViewPage")));
    VERIFY_OK(m_client.wait(names.myCourseView, screenMs));
}

void TestMainRoad::quizLessonToSummaryAndResults()
{
    REQUIRE_STEP(m_courseOpen, "enrolled course");
    REQUIRE_SCREEN(names.myCourseView);
    VERIFY_OK(m_client.click(QStringLiteral("expansionHeader"), "Styling with CSS"));
    if (!settled(QStringLiteral("lessonRow"), "JavaScript Check-up")) {
        screenshot("26-quiz-lesson-missing");
        QFAIL("the quiz lesson is not listed");
    }
    markStep();
    VERIFY_OK(m_client.click(QStringLiteral("lessonRow"), "JavaScript Check-up"));
    VERIFY_OK(m_client.wait(QStringLiteral("startQuizDialog"), screenMs));
    screenshot("26-quiz-lesson-start");
    VERIFY_OK(m_client.click(QStringLiteral("startQuizButton")));
    REQUIRE_SCREEN(names.quizPage);
    VERIFY_OK(m_client.wait(names.optionRow, screenMs));
    screenshot("27-quiz");
    QList<Request> log = requestsOfStep({"POST /api/quiz-start/*"});
    QVERIFY2(anyStartsWith(log, "POST", "/api/quiz-start/"), qPrintable(describe(log)));

    VERIFY_OK(m_client.click(names.optionRow));
    VERIFY_OK(m_client.click(names.continueButton));
    log = requestsOfStep({"POST /api/quiz-single-submit"});
    QVERIFY2(indexOf(log, "POST", "/api/quiz-single-submit") >= 0, qPrintable(describe(log)));

    // Leaving submits what was answered and shows the summary, then the results.
    VERIFY_OK(m_client.click(names.quizBackButton));
    VERIFY_OK(m_client.wait(names.leaveQuizYes, screenMs));
    VERIFY_OK(m_client.click(names.leaveQuizYes));
    VERIFY_OK(m_client.wait(names.quizSummary, screenMs));
    QTest::qWait(300);
    screenshot("28-quiz-summary");
    log = requestsOfStep({"POST /api/quiz-final-submit"});
    QCOMPARE(std::count_if(log.begin(), log.end(),
                           [](const Request &r) { return r.path == "/api/quiz-final-submit"; }),
             1);
    VERIFY_OK(m_client.wait(QStringLiteral("showResultsButton"), screenMs));
    VERIFY_OK(m_client.click(QStringLiteral("showResultsButton")));
    VERIFY_OK(m_client.wait(QStringLiteral("quizResultScreen"), screenMs));
    QTest::qWait(300);
    screenshot("29-quiz-results");

    // Back from the results to the summary; the back action there closes it with the quiz page.
    VERIFY_OK(m_client.back());
    QVERIFY(m_client.waitHidden(QStringLiteral("quizResultScreen"), screenMs));
    VERIFY_OK(m_client.wait(names.quizSummary, screenMs));
    VERIFY_OK(m_client.back());
    QVERIFY(m_client.waitHidden(names.quizSummary, screenMs));
    QVERIFY(m_client.waitHidden(names.quizPage, screenMs));
    VERIFY_OK(m_client.wait(names.myCourseView, screenMs));
}

void TestMainRoad::courseFilesDownloadAndUnpack()
{
    REQUIRE_STEP(m_courseOpen, "enrolled course");
    REQUIRE_SCREEN(names.myCourseView);
    VERIFY_OK(m_client.click(QStringLiteral("myFilesTab")));
    REQUIRE_SCREEN(QStringLiteral("Tab2"));
    QVERIFY(settled(QStringLiteral("fileRow"), "Project starter"));
    screenshot("30-course-files");
    // The archive's answer waits a moment, so that the progress dialog is seen for sure.
    QVERIFY(overrideRoute({{"path", "/uploads/files/web-project-starter.zip"}, {"delay_ms", 1500}}));
    markStep();
    VERIFY_OK(m_client.click(QStringLiteral("fileRow"), "Project starter"));
    VERIFY_OK(m_client.wait(QStringLiteral("downloadAlertDialog"), screenMs));
    VERIFY_OK(m_client.click(QStringLiteral("downloadYes")));
    VERIFY_OK(m_client.wait(QStringLiteral("progressDialog"), screenMs));
    screenshot("31-download-progress");

    // Downloaded, the archive waits in the downloads folder; a tap unpacks it beside itself.
    REQUIRE_SCREEN(QStringLiteral("downloadsFolder"));
    const auto leave = qScopeGuard([this] { (void)backUntilHidden(QStringLiteral("downloadsFolder"), 4); });
    QVERIFY(m_client.waitHidden(QStringLiteral("progressDialog"), screenMs));
    QVERIFY(settled(QStringLiteral("myFilesItem"), "Project starter.zip"));
    QTest::qWait(300);
    screenshot("32-downloads-folder");
    const QList<Request> log = requestsOfStep({"GET /uploads/files/web-project-starter.zip"});
    QCOMPARE(
        std::count_if(log.begin(), log.end(),
                      [](const Request &r) { return r.path == "/uploads/files/web-project-starter.zip"; }),
        1);
    VERIFY_OK(m_client.click(QStringLiteral("myFilesItem"), "Project starter.zip"));
    QVERIFY2(settled(QStringLiteral("folderArrow")), "no unpacked folder listed");
    screenshot("33-unpacked");
    QDirIterator unpacked(m_home.filePath("xdg_data_home"), {"*Project starter"}, QDir::Dirs,
                          QDirIterator::Subdirectories);
    QVERIFY2(unpacked.hasNext(), "the archive was not unpacked on disk");

    // The unpacked folder opens on a page of its own, over the first.
    VERIFY_OK(m_client.click(QStringLiteral("folderArrow")));
    QVERIFY(QTest::qWaitFor(
        [&] {
            return m_client.find(QStringLiteral("downloadsFolder")).value("count").toInt() == 1 &&
                   !m_client.isVisible(QStringLiteral("myFilesItem"), "Project starter.zip");
        },
        screenMs));
    QVERIFY(settled(QStringLiteral("myFilesItem")));
    screenshot("34-unpacked-folder");
    QVERIFY(backUntilHidden(QStringLiteral("downloadsFolder"), 4));
    VERIFY_OK(m_client.wait(names.myCourseView, screenMs));
    QVERIFY(backUntilHidden(names.myCourseView));
}

void TestMainRoad::liveClassJoinedAndRated()
{
    REQUIRE_STEP(!m_token.isEmpty(), "sign-in");
    REQUIRE_SCREEN(names.dashboardTab);
    VERIFY_OK(m_client.click(names.dashboardTab));
    REQUIRE_SCREEN(names.dashboard);
    VERIFY_OK(m_client.click(QStringLiteral("myClassesTab")));
    // The seeded student follows class 11, whose Zoom meeting runs now.
    QVERIFY(settled(QStringLiteral("myClassCardFrame"), "Building a Portfolio Site"));
    VERIFY_OK(m_client.click(QStringLiteral("myClassCardFrame"), "Building a Portfolio Site"));
    REQUIRE_SCREEN(QStringLiteral("myClassDetailsPage"));
    QVERIFY(settled(QStringLiteral("liveMeetingRow")));
    screenshot("35-live-class");
    markStep();
    VERIFY_OK(m_client.click(QStringLiteral("liveMeetingRow")));

    // No Zoom application here: the meeting's web client opens in the window.
    REQUIRE_SCREEN(QStringLiteral("zoomLaunchMeeting"));
    auto leave = qScopeGuard([this] { (void)backUntilHidden(QStringLiteral("zoomLaunchMeeting")); });
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QJsonObject page = m_client.page("zoomLaunchMeeting", "document.readyState");
                     return page.value("url").toString().contains("/wc/") &&
                            page.value("result").toString() == "complete";
                 },
                 screenMs),
             qPrintable(m_client.page("zoomLaunchMeeting").value("url").toString()));
    QTest::qWait(300);
    screenshot("36-meeting-page");
    QList<Request> log = requestsOfStep({"GET /wc/*"});
    QVERIFY2(anyStartsWith(log, "GET", "/wc/"), qPrintable(describe(log)));
    leave.dismiss();
    QVERIFY(backUntilHidden(QStringLiteral("zoomLaunchMeeting")));
    VERIFY_OK(m_client.wait(QStringLiteral("myClassDetailsPage"), screenMs));

    // The class rated from its Reviews tab: one review reaches the backend.
    VERIFY_OK(m_client.click(QStringLiteral("reviewsTab")));
    QVERIFY(settled(QStringLiteral("rateRow")));
    VERIFY_OK(m_client.click(QStringLiteral("rateRow")));
    QVERIFY(settled(QStringLiteral("reviewSheet")));
    VERIFY_OK(m_client.type(QStringLiteral("reviewField"), QStringLiteral("Clear and well paced.")));
    screenshot("37-class-review");
    VERIFY_OK(m_client.click(QStringLiteral("submitReviewButton")));
    QVERIFY(m_client.waitHidden(QStringLiteral("reviewSheet"), screenMs));
    log = requestsOfStep({"POST /api/submit-review"});
    QCOMPARE(std::count_if(log.begin(), log.end(),
                           [](const Request &r) { return r.path == "/api/submit-review"; }),
             1);
    QVERIFY(backUntilHidden(QStringLiteral("myClassDetailsPage")));
    VERIFY_OK(m_client.wait(names.shell, screenMs));
}

void TestMainRoad::signOutFromDrawer()
{
    REQUIRE_STEP(!m_token.isEmpty(), "sign-in");
    REQUIRE_SCREEN(names.accountTab);
    markStep();
    VERIFY_OK(m_client.click(names.accountTab));
    VERIFY_OK(m_client.wait(names.drawer, screenMs));
    VERIFY_OK(m_client.wait(names.drawerSignOut, screenMs));
    screenshot("08-drawer");
    VERIFY_OK(m_client.click(names.drawerSignOut));
    QVERIFY(m_client.waitHidden(names.drawerSignOut, screenMs));
    if (m_client.isVisible(names.drawer))
        VERIFY_OK(m_client.back());
    VERIFY_OK(m_client.wait(names.loginEmailField, screenMs));
    // Nothing of the password is left in the form.
    QCOMPARE(m_client.text(names.loginPasswordField), QString());
    screenshot("09-signed-out");

    const QList<Request> log = requestsOfStep({"GET /api/user", "GET /api/logout", "GET /api/get-lang"});
    const qsizetype profile = indexOf(log, "GET", "/api/user");
    const qsizetype logout = indexOf(log, "GET", "/api/logout");
    QVERIFY2(profile >= 0 && logout > profile, qPrintable(describe(log)));
    QCOMPARE(log[logout].header("Authorization"), "Bearer " + m_token);
    QCOMPARE(log[logout].header("ApiKey"), m_apiKey);
    // The translations are reloaded as a guest.
    const qsizetype lang = indexOf(log, "GET", "/api/get-lang", logout);
    QVERIFY2(lang > logout, qPrintable(describe(log)));
    QCOMPARE(log[lang].header("Authorization"), "Bearer null");
}

void TestMainRoad::closingTheWindowEndsTheProgram()
{
    const QString id = windowId();
    QVERIFY(!id.isEmpty());
    QProcess close;
    close.setProcessEnvironment(environmentOn(m_display));
    close.start("python3", {closeScript, id});
    QVERIFY(close.waitForFinished(10000));
    QVERIFY2(m_velmora.waitForFinished(10000), "the program did not end after its window closed");
    QCOMPARE(m_velmora.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_velmora.exitCode(), 0);
}

void TestMainRoad::cleanupTestCase()
{
    // What CI keeps besides the pictures: the program's console and the backend's request log,
    // tokens left out.
    if (m_backend.state() == QProcess::Running) {
        QJsonArray log;
        for (const Request &r : requests()) {
            QJsonArray headers;
            for (const QJsonValue &pair : r.headers) {
                const QString name = pair[0].toString();
                const QString value = pair[1].toString();
                const bool token = name.compare("Authorization", Qt::CaseInsensitive) == 0 &&
                                   value != "Bearer null" && value.trimmed() != "Bearer";
                headers.append(QJsonArray{name, token ? QStringLiteral("Bearer [token]") : value});
            }
            log.append(QJsonObject{{"method", r.method}, {"path", r.path}, {"headers", headers}});
        }
        QFile file(artifactsDir + "/requests.json");
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(log).toJson());
    }
    m_velmora.stop();
    QFile console(artifactsDir + "/velmora-console.txt");
    if (console.open(QIODevice::WriteOnly))
        console.write(m_velmora.readAllStandardError() + m_velmora.readAllStandardOutput());
    m_backend.stop();
    m_xvfb.stop();
}

QList<Request> TestMainRoad::requests()
{
    std::unique_ptr<QNetworkReply> reply(
        m_network.get(QNetworkRequest(QUrl(m_rootUrl + "/__control/requests"))));
    (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    QList<Request> log;
    for (const QJsonValue &entry : QJsonDocument::fromJson(reply->readAll()).array()) {
        log.append(Request{entry["method"].toString(), entry["path"].toString(), entry["headers"].toArray(),
                           QJsonDocument::fromJson(entry["body"].toString().toUtf8()).object()});
    }
    return log;
}

QList<Request> TestMainRoad::requestsOfStep(const QStringList &expected)
{
    QList<Request> log;
    (void)QTest::qWaitFor(
        [&] {
            log = requests().mid(m_mark);
            return std::all_of(expected.begin(), expected.end(), [&](const QString &wanted) {
                const bool prefix = wanted.endsWith(u'*');
                return std::any_of(log.begin(), log.end(), [&](const Request &r) {
                    return prefix ? r.describe().startsWith(wanted.chopped(1)) : r.describe() == wanted;
                });
            });
        },
        5000);
    m_mark += log.size();
    return log;
}

bool TestMainRoad::settled(const QString &name, const QString &containing)
{
    return m_client.wait(name, screenMs, containing).value(u"ok").toBool() &&
           m_client.waitStill(name, screenMs, containing);
}

QStringList TestMainRoad::idsOf(const QString &path)
{
    QNetworkRequest mine(QUrl(m_rootUrl + path));
    mine.setRawHeader("Authorization", ("Bearer " + m_token).toUtf8());
    mine.setRawHeader("ApiKey", m_apiKey.toUtf8());
    mine.setRawHeader("Accept", "application/json");
    std::unique_ptr<QNetworkReply> reply(m_network.get(mine));
    (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    QStringList ids;
    for (const QJsonValue &item : QJsonDocument::fromJson(reply->readAll())["data"].toArray())
        ids << QString::number(item["id"].toInt());
    return ids;
}

int TestMainRoad::pendingReports()
{
    QDirIterator found(m_home.path(), {"pending_payment_reports.json"}, QDir::Files,
                       QDirIterator::Subdirectories);
    if (!found.hasNext())
        return -1;
    QFile file(found.next());
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QJsonDocument kept = QJsonDocument::fromJson(file.readAll());
    return kept.isObject() ? int(kept.object().size()) : -2;
}

bool TestMainRoad::overrideRoute(const QJsonObject &route)
{
    QNetworkRequest request(QUrl(m_rootUrl + "/__control/route"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(m_network.post(request, QJsonDocument(route).toJson()));
    (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

bool TestMainRoad::openCourseOfCategory(const QString &category, const QString &title)
{
    if (!settled("categoryTile", category) || !m_client.click("categoryTile", category).value(u"ok").toBool())
        return false;
    if (!m_client.wait("courseCategoryPage", screenMs).value(u"ok").toBool() ||
        !settled(names.courseCard, title) || !m_client.click(names.courseCard, title).value(u"ok").toBool())
        return false;
    return m_client.wait(names.courseDetailsPage, screenMs).value(u"ok").toBool();
}

bool TestMainRoad::orderWithSavedAddress()
{
    if (!m_client.click(names.cartTab).value(u"ok").toBool() ||
        !m_client.wait(names.cartPage, screenMs).value(u"ok").toBool() || !settled(names.checkoutButton) ||
        !m_client.click(names.checkoutButton).value(u"ok").toBool() ||
        !m_client.wait(names.checkoutPage, screenMs).value(u"ok").toBool())
        return false;
    // The first saved address is chosen from the start.
    if (!settled("savedAddressRadio") || !settled("proceedToPaymentButton"))
        return false;
    screenshot(QStringLiteral("checkout-saved-address-%1").arg(++m_orders));
    return m_client.click("proceedToPaymentButton").value(u"ok").toBool();
}

bool TestMainRoad::backUntilHidden(const QString &name, int attempts)
{
    // A notice may still show: a back action then closes only the notice.
    for (int attempt = 0; attempt < attempts && !m_client.waitHidden(name, 400); ++attempt) {
        if (!m_client.back().value(u"ok").toBool())
            return false;
    }
    return m_client.waitHidden(name, screenMs);
}

void TestMainRoad::screenshot(const QString &name)
{
    VERIFY_OK(m_client.grab(artifactsDir + u'/' + name + ".png"));
}

QString TestMainRoad::windowId()
{
    // The visible top-level window titled velmora (Qt also keeps a hidden 1x1 leader window).
    const QString id =
        run("xdotool", {"search", "--onlyvisible", "--name", "^velmora$"}, m_display).section(u'\n', 0, 0);
    return id.isEmpty() ? id : QStringLiteral("0x%1").arg(id.toULongLong(), 0, 16);
}

QTEST_GUILESS_MAIN(TestMainRoad)
#include "test_main_road.moc"

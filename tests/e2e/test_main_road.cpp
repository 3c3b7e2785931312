// The main road through the real program: velmora under its own X server against the
// fake-backend program, driven through the automation socket as a user would drive it. Each step
// checks the screen and the backend's request log and leaves a picture in the artifacts folder.
// A step whose first screen is missing fails; the steps that need it are skipped.

#include "fake_backend/fake_backend.h"
#include "program_run.h"

#include <QtNetwork>
#include <QtTest>

namespace {

// Both paths are string macros given by the build, so the program does not compile without them.
const QString artifactsDir = QStringLiteral(E2E_ARTIFACTS_DIR);
const QString closeScript = QStringLiteral(X11_CLOSE_SCRIPT);

// The object names the road looks for; docs/ARCHITECTURE.md ("Automation names") lists the same.
const struct {
    // Each value goes to the program as the "name" of a request and has to equal the widget's
    // object name there, letter for letter. A name changed on one side only makes the step time
    // out as if the widget were missing.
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

} // namespace

// Qt Test runs the private slots in their declared order, with initTestCase() first and
// cleanupTestCase() last, and the steps build on one another: one program, one student, one cart.
// A failing QVERIFY or QCOMPARE returns from its slot at once, so a flag set further down stays
// false and REQUIRE_STEP skips the steps that ask for it. Moving a slot changes what the later
// ones find on the screen.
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
    // Has to stay behind the steps that act as the student. m_token keeps its value after the
    // sign-out, so REQUIRE_STEP would not hold back a signed-in step placed after this one.
    void signOutFromDrawer();
    void closingTheWindowEndsTheProgram();
    void cleanupTestCase();

private:
    QList<Request> requests() { return m_run.requests(); }
    QList<Request> requestsOfStep(const QStringList &expected) { return m_run.requestsOfStep(expected); }
    void markStep() { m_run.markStep(); }
    void screenshot(const QString &name);
    QString windowId() { return m_run.windowId(); }
    bool settled(const QString &name, const QString &containing = {}) { return m_run.settled(name, containing); }
    // Needs the sign-in step first, because until then m_token is empty.
    QStringList idsOf(const QString &path) { return m_run.idsOf(path, m_token); }
    // Opens a course of the catalogue from a category tile of the home page.
    bool openCourseOfCategory(const QString &category, const QString &title);
    // The Cart tab through the checkout with the saved address to the order's answer.
    bool orderWithSavedAddress();
    bool backUntilHidden(const QString &name, int attempts = 3) { return m_run.backUntilHidden(name, attempts); }
    int pendingReports() { return m_run.pendingReports(); }
    bool overrideRoute(const QJsonObject &route) { return m_run.overrideRoute(route); }

    // Members are initialised in the order of their declaration, and the references below bind to
    // parts of this object, so it has to stay above them.
    ProgramRun m_run{artifactsDir};
    QTemporaryDir &m_home = m_run.home;
    Child &m_velmora = m_run.velmora;
    QString &m_display = m_run.display;
    QString &m_rootUrl = m_run.rootUrl;
    QString &m_apiKey = m_run.apiKey;
    QNetworkAccessManager &m_network = m_run.network;
    AutomationClient &m_client = m_run.client;

    // The flags record how far the road has come. Each starts false and is set only after the
    // checks that later steps rely on have passed.
    bool m_shellShown = false;
    bool m_homeShown = false;
    // Cut from the path of the first course-details request and kept as text, because it goes into
    // paths and is compared with the texts of idsOf(). Empty until the first course was opened.
    QString m_courseId;
    // The bare token without "Bearer ", taken from the first profile request after the sign-in and
    // not from the answer to the sign-in.
    QString m_token;
    bool m_inCart = false;
    bool m_ordered = false;
    bool m_paid = false;
    bool m_courseOpen = false;
    // Numbers the checkout pictures, so that a second order does not write over the first one's.
    int m_orders = 0;
};

void TestMainRoad::initTestCase()
{
    // start() gives an empty text on success, and otherwise says what did not come up. A failure
    // here keeps Qt Test from running the steps.
    const QString failed = m_run.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void TestMainRoad::windowOnScreen()
{
    QString id;
    // xdotool finds nothing until the window is on the display, so it is asked again and again.
    // The assignment inside the condition leaves the last answer in id for the check below.
    QVERIFY(QTest::qWaitFor([&] { return !(id = windowId()).isEmpty(); }, screenMs));
    const QString info = run("xwininfo", {"-id", id}, m_display);
    // The word boundary keeps a width of 12800 from passing as 1280.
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
    // A back action on the shell must not bring the splash back, which it could if the shell
    // merely lay on top of it. The 300 ms leave time for a wrong page to appear before the two
    // checks.
    VERIFY_OK(m_client.back());
    QTest::qWait(300);
    QVERIFY(!m_client.isVisible(names.splash));
    QVERIFY(m_client.isVisible(names.shell));
    m_shellShown = true;
}

void TestMainRoad::firstRequestIsTheSiteSettings()
{
    // Read with requests(), which leaves the mark at the start of the log. The home page step can
    // therefore still find the requests sent while the program was starting.
    const QList<Request> log = requests();
    QVERIFY2(!log.isEmpty(), "the program sent no request");
    const Request &settings = log.first();
    QCOMPARE(settings.describe(), "GET /api/settings");
    // Exactly these two: no token and no key for the public settings.
    QCOMPARE(settings.ownHeaderNames(), (QStringList{"accept", "content-type"}));
    QCOMPARE(settings.header("Content-Type"), "application/json");
    QCOMPARE(settings.header("Accept"), "application/json");
    // The search starts at 1, behind the request checked above, so -1 means that the settings were
    // asked for just once so far.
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
    // The pictures under /uploads/ need no key, and the settings request was checked in the step
    // before. The cart list is held to the key only, since the guest's token rule is checked for
    // the other calls.
    for (const Request &r : log) {
        if (!r.path.startsWith("/api/") || r.path == "/api/settings")
            continue;
        QVERIFY2(r.header("ApiKey") == m_apiKey, qPrintable(r.describe()));
        if (r.path != "/api/cart-list")
            QVERIFY2(r.header("Authorization") == "Bearer null", qPrintable(r.describe()));
    }
    // requestsOfStep() returns its list after a timeout too, so having waited for a request does
    // not prove that it came. The pictures are therefore looked for once more.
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
    // Marked just before the click, so that requests from the home page's start are not taken for
    // those of the course page.
    markStep();
    VERIFY_OK(m_client.click(names.courseCard));
    VERIFY_OK(m_client.wait(names.courseDetailsPage, screenMs));
    VERIFY_OK(m_client.wait(names.courseDetailsTabs, screenMs));
    VERIFY_OK(m_client.wait(names.descriptionTab, screenMs));
    VERIFY_OK(m_client.wait(names.enrollCourseButton, screenMs));
    screenshot("04-course-details");

    // The details first, without a token; the cart is reloaded only once they are in.
    const QList<Request> log = requestsOfStep({"GET /api/cart-list"});
    // The course's number is not known yet, so the request is found by its prefix.
    const auto details = std::find_if(log.begin(), log.end(), [](const Request &r) {
        return r.method == "GET" && r.path.startsWith("/api/get-course-details/");
    });
    QVERIFY2(details != log.end(), qPrintable(describe(log)));
    // The last part of the path is the number: "/api/get-course-details/7" gives "7". The check
    // below refuses an empty or non-numeric part before later steps build paths from it.
    m_courseId = details->path.section(u'/', -1);
    QVERIFY2(QRegularExpression("^\\d+$").match(m_courseId).hasMatch(), qPrintable(details->path));
    QCOMPARE(details->header("Authorization"), "Bearer null");
    // The search begins at the details request itself. With details at 0 and the cart at 1 the
    // check reads 1 > 0; without a later cart request it reads -1 > 0 and fails.
    QVERIFY2(indexOf(log, "GET", "/api/cart-list", details - log.begin()) > details - log.begin(),
             qPrintable(describe(log)));

    VERIFY_OK(m_client.back());
    QVERIFY(m_client.waitHidden(names.courseDetailsPage, screenMs));
    VERIFY_OK(m_client.wait(names.homePage, screenMs));
}

void TestMainRoad::videoLessonFromCurriculum()
{
    // The number itself is not used here; it only shows that the first card has led to a course
    // page before.
    REQUIRE_STEP(!m_courseId.isEmpty(), "course details");
    VERIFY_OK(m_client.click(names.courseCard));
    VERIFY_OK(m_client.wait(names.courseDetailsPage, screenMs));
    REQUIRE_SCREEN(QStringLiteral("curriculumTab"));
    VERIFY_OK(m_client.click(QStringLiteral("curriculumTab")));
    VERIFY_OK(m_client.wait(QStringLiteral("expansionHeader"), screenMs));
    VERIFY_OK(m_client.click(QStringLiteral("expansionHeader")));
    VERIFY_OK(m_client.wait(QStringLiteral("lessonRow"), screenMs));
    // The page and its curriculum are open by now, so what follows the mark comes from the click
    // on the lesson.
    markStep();
    // The first lesson of the first featured course is a free video.
    VERIFY_OK(m_client.click(QStringLiteral("lessonRow")));
    REQUIRE_SCREEN(QStringLiteral("playerSettingsButton"));

    // The stand-in lookup names the fake's media: a picture stream and, later, its sound.
    const QList<Request> log = requestsOfStep({"GET /media/video-*", "GET /media/audio-*"});
    // The sound is requested after the picture, so it is the one looked for: finding it shows that
    // the lookup went all the way through.
    QVERIFY2(std::any_of(log.begin(), log.end(),
                         [](const Request &r) { return r.path.startsWith("/media/audio-"); }),
             qPrintable(describe(log)));
    screenshot("04b-video-lesson");

    // Two pages lie over the home page: the first back action closes the player, the second the
    // course.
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
    // For a guest this tab leads to the sign-in form. Once signed in, the same tab opens the
    // drawer, which signOutFromDrawer() relies on.
    VERIFY_OK(m_client.click(names.accountTab));
    VERIFY_OK(m_client.wait(names.loginEmailField, screenMs));
    markStep();
    VERIFY_OK(m_client.type(names.loginEmailField, QString::fromLatin1(fake::studentEmail)));
    VERIFY_OK(m_client.type(names.loginPasswordField, QString::fromLatin1(fake::studentPassword)));
    screenshot("05-sign-in");
    VERIFY_OK(m_client.click(names.loginButton));
    // The form has to be gone before the home page counts as the result of the sign-in.
    QVERIFY(m_client.waitHidden(names.loginEmailField, screenMs));
    VERIFY_OK(m_client.wait(names.homePage, screenMs));
    screenshot("06-signed-in");

    // The sign-in without a token; then, with the new token, the profile, the cart and the
    // translations.
    const QList<Request> log =
        requestsOfStep({"POST /api/login", "GET /api/user", "GET /api/cart-list", "GET /api/get-lang"});
    // The later searches start at this index, and it is used to read the log, so -1 has to be
    // ruled out first.
    const qsizetype login = indexOf(log, "POST", "/api/login");
    QVERIFY2(login >= 0, qPrintable(describe(log)));
    QCOMPARE(log[login].header("Authorization"), "Bearer null");
    QCOMPARE(log[login].header("Content-Type"), "application/json");
    QCOMPARE(log[login].body.toObject().value("email").toString(), QString::fromLatin1(fake::studentEmail));
    // Starting at the sign-in passes over profile requests made before it.
    const qsizetype profile = indexOf(log, "GET", "/api/user", login);
    QVERIFY2(profile > login, qPrintable(describe(log)));
    // The prefix is seven characters long, so "Bearer abcdef" gives "abcdef". A guest's header
    // would give "null", which the next check refuses together with an empty or very short token.
    m_token = log[profile].header("Authorization").mid(QStringLiteral("Bearer ").size());
    QVERIFY2(m_token.size() > 5 && m_token != "null", "no token after the sign-in");
    // Both requests must follow the sign-in, but their order among themselves is left open. The
    // searches start at the sign-in, since the guest's start asked for the same paths.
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
    // Set after the home page is shown, so that the course page opened next is the first thing in
    // this step's log.
    markStep();
    // The seeded student is neither enrolled in the first featured course nor has it in the cart.
    VERIFY_OK(m_client.click(names.courseCard));
    VERIFY_OK(m_client.wait(names.enrollCourseButton, screenMs));
    VERIFY_OK(m_client.click(names.enrollCourseButton));
    // The button that leads to the cart takes over once the course is in it, so its appearance is
    // the sign that adding has worked.
    VERIFY_OK(m_client.wait(names.viewCartButton, screenMs));
    screenshot("07-in-cart");

    const QString details = "/api/get-course-details/" + m_courseId;
    const QList<Request> log = requestsOfStep({"GET " + details, "GET /api/add-to-cart/" + m_courseId});
    // The details path is expected twice, before and after the adding. In a log of details, add,
    // cart, details the indexes are 0 for opened and 1 for added, and the two searches from added
    // give 2 and 3.
    const qsizetype opened = indexOf(log, "GET", details);
    QVERIFY2(opened >= 0, qPrintable(describe(log)));
    const qsizetype added = indexOf(log, "GET", "/api/add-to-cart/" + m_courseId, opened);
    QVERIFY2(added > opened, qPrintable(describe(log)));
    QCOMPARE(log[added].header("Authorization"), "Bearer " + m_token);
    QCOMPARE(log[added].header("ApiKey"), m_apiKey);
    // Then the cart and the details again, to learn that the course is in the cart.
    QVERIFY2(indexOf(log, "GET", "/api/cart-list", added) > added, qPrintable(describe(log)));
    QVERIFY2(indexOf(log, "GET", details, added) > added, qPrintable(describe(log)));
    // Set before the page is closed: the course is in the cart from here on, whatever becomes of
    // the notice.
    m_inCart = true;

    // The add-to-cart notice may still show: the first back action closes only the notice.
    for (int attempt = 0; attempt < 2 && !m_client.waitHidden(names.courseDetailsPage, 300); ++attempt)
        VERIFY_OK(m_client.back());
    // Failing to close the page would leave the Cart tab out of reach for the next step.
    QVERIFY(m_client.waitHidden(names.courseDetailsPage, screenMs));
}

void TestMainRoad::cartCheckoutWithNewAddress()
{
    REQUIRE_STEP(m_inCart, "add to cart");
    REQUIRE_SCREEN(names.cartTab);
    // Marked before the tab is opened, because the cart list requested on opening is waited for
    // below.
    markStep();
    VERIFY_OK(m_client.click(names.cartTab));
    REQUIRE_SCREEN(names.cartPage);
    VERIFY_OK(m_client.wait(names.cartCard, screenMs));
    VERIFY_OK(m_client.wait(names.checkoutButton, screenMs));
    (void)requestsOfStep({"GET /api/cart-list"});

    // A coupon of the fake: ten per cent off the cart's total.
    VERIFY_OK(m_client.type(names.couponField, QStringLiteral("SAVE10")));
    VERIFY_OK(m_client.click(names.applyCouponButton));
    // The remove button stands for an accepted coupon; the request's contents are checked
    // afterwards from the log.
    VERIFY_OK(m_client.wait(names.removeCouponButton, screenMs));
    screenshot("10-cart-with-coupon");
    // The mark moved on with the wait for the cart list, so this log holds the coupon's request
    // and what came around it, not the opening of the cart.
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
    // The toggle switches from the saved address to the form for a new one, so its first field is
    // waited for before anything is typed.
    VERIFY_OK(m_client.click(names.addressToggle));
    VERIFY_OK(m_client.wait(QStringLiteral("firstNameField"), screenMs));
    VERIFY_OK(m_client.wait(names.createOrderButton, screenMs));
    // Pairs of a field's object name and the text typed into it, in the order in which they are
    // filled.
    const QList<QPair<QString, QString>> fields = {{"firstNameField", "Sara"},
                                                   {"lastNameField", "Haddad"},
                                                   {"addressField", "3 Rue Larbi Ben M'hidi"},
                                                   {"emailField", "student@marvessa.test"},
                                                   {"phoneField", "0550999888"}};
    for (const auto &[field, text] : fields)
        VERIFY_OK(m_client.type(field, text));
    screenshot("11-checkout-new-address");
    // Marked right before the click, so that the count below covers this one click: an order sent
    // twice would give 2.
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
    // Set only with the payment screen showing, because walletPaysTheOrder() carries on from that
    // screen without opening it.
    m_ordered = true;
}

void TestMainRoad::walletPaysTheOrder()
{
    REQUIRE_STEP(m_ordered, "order");
    // The wallet, the first method, is chosen from the start; the seeded balance covers the cart.
    VERIFY_OK(m_client.wait(names.paymentMethodTile, screenMs));
    VERIFY_OK(m_client.wait(names.paymentContinueButton, screenMs));
    // Being shown does not mean being drawn: the short wait lets the screen settle before its
    // picture is taken.
    QTest::qWait(300);
    screenshot("12-payment-methods");
    // The order's own requests lie before this mark, so the payments counted below come from the
    // continue button alone.
    markStep();
    VERIFY_OK(m_client.click(names.paymentContinueButton));

    // Paid, the student lands on the Dashboard tab with the lists reloaded.
    VERIFY_OK(m_client.wait(names.dashboard, screenMs));
    // The dashboard alone is not enough: the payment screen has to be gone as well.
    QVERIFY(m_client.waitHidden(names.paymentScreen, screenMs));
    VERIFY_OK(m_client.wait(names.myCourseCard, screenMs));
    QTest::qWait(300);
    screenshot("13-dashboard-after-payment");
    const QList<Request> log = requestsOfStep({"POST /api/make-payment/Wallet", "GET /api/my-courses"});
    // The count takes in payments by whatever method, and the search below asks for the wallet.
    // Together they allow one payment, and that by the wallet.
    QCOMPARE(std::count_if(log.begin(), log.end(),
                           [](const Request &r) { return r.path.startsWith("/api/make-payment/"); }),
             1);
    const qsizetype paid = indexOf(log, "POST", "/api/make-payment/Wallet");
    QVERIFY2(paid >= 0, qPrintable(describe(log)));
    QCOMPARE(log[paid].header("Authorization"), "Bearer " + m_token);
    // The list has to be asked for again after the payment; a request made before it could not
    // hold the new course.
    QVERIFY2(indexOf(log, "GET", "/api/my-courses", paid) > paid, qPrintable(describe(log)));

    // The course bought on the road is now among the student's courses.
    QNetworkRequest mine(QUrl(m_rootUrl + "/api/my-courses"));
    mine.setRawHeader("Authorization", ("Bearer " + m_token).toUtf8());
    mine.setRawHeader("ApiKey", m_apiKey.toUtf8());
    mine.setRawHeader("Accept", "application/json");
    // The backend is asked directly, so the result does not depend on what the program shows or
    // has cached. The pointer deletes the reply when the step ends.
    std::unique_ptr<QNetworkReply> reply(m_network.get(mine));
    QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
    QStringList ids;
    // The ids arrive as numbers and are turned into text, because m_courseId is text.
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
    // The step before ended on the Dashboard tab, while the category tiles are on the home page.
    VERIFY_OK(m_client.click(names.homeTab));
    markStep();
    // Course 5 has no price: it is not "free" to the catalogue, so it goes through the cart, and
    // a cart that costs nothing makes a free order.
    QVERIFY(openCourseOfCategory("Design", "UI Design Principles"));
    VERIFY_OK(m_client.wait(names.enrollCourseButton, screenMs));
    VERIFY_OK(m_client.click(names.enrollCourseButton));
    VERIFY_OK(m_client.wait(names.viewCartButton, screenMs));
    // Also moves the mark past the adding, so the log read after the order starts behind it.
    QList<Request> log = requestsOfStep({"GET /api/add-to-cart/5"});
    QCOMPARE(std::count_if(log.begin(), log.end(),
                           [](const Request &r) { return r.path == "/api/add-to-cart/5"; }),
             1);
    // The course was opened from a category page, so two pages have to be closed, the course
    // first. Each call sends back actions only while its page still shows.
    QVERIFY(backUntilHidden(names.courseDetailsPage));
    QVERIFY(backUntilHidden("courseCategoryPage"));

    QVERIFY(orderWithSavedAddress());
    // No payment: the checkout closes, the Dashboard tab shows the course with "Done".
    QVERIFY(m_client.waitHidden(names.checkoutPage, screenMs));
    VERIFY_OK(m_client.wait(names.dashboard, screenMs));
    VERIFY_OK(m_client.wait(names.myCourseCard, screenMs, "UI Design Principles"));
    // Checked only after the dashboard has come up: straight after the click a payment screen
    // might simply not have opened yet.
    QVERIFY(!m_client.isVisible(names.paymentScreen));
    QTest::qWait(300);
    screenshot("17-free-order-on-dashboard");
    // The course list is reloaded after the order, so waiting for it as well gives a wrongly sent
    // payment the time to show up in the log.
    log = requestsOfStep({"POST /api/make-order", "GET /api/my-courses"});
    QCOMPARE(
        std::count_if(log.begin(), log.end(), [](const Request &r) { return r.path == "/api/make-order"; }),
        1);
    QVERIFY2(!anyStartsWith(log, "POST", "/api/make-payment/"), qPrintable(describe(log)));
    // Asks the backend itself whether the free order took effect; the card on the dashboard is
    // only the program's view.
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
    // Marked with the course in the cart and its pages closed, so the log below starts with the
    // checkout.
    markStep();
    QVERIFY(orderWithSavedAddress());
    REQUIRE_SCREEN(names.paymentScreen);

    // Stripe's card form, then its 3-D Secure page in the payment window.
    QVERIFY(settled(names.paymentMethodTile, "Stripe"));
    // Several methods share the tile's object name; the text "Stripe" picks one. The wait above
    // makes sure that it no longer moves when it is clicked.
    VERIFY_OK(m_client.click(names.paymentMethodTile, "Stripe"));
    VERIFY_OK(m_client.click(names.paymentContinueButton));
    REQUIRE_SCREEN(QStringLiteral("stripePaymentScreen"));
    // Typed in this order, field by field, as a user would fill the form.
    const QList<QPair<QString, QString>> card = {{"cardNumberField", "4000 0025 0000 3155"},
                                                 {"cardExpiryField", "12/34"},
                                                 {"cardCvcField", "123"},
                                                 {"cardPostalField", "16000"}};
    for (const auto &[field, text] : card)
        VERIFY_OK(m_client.type(field, text));
    screenshot("18-stripe-card");
    VERIFY_OK(m_client.click(QStringLiteral("stripeContinue")));
    REQUIRE_SCREEN(QStringLiteral("redirectWebView"));
    // The script gives true only when the page has loaded and holds the element to be clicked. The
    // double negation turns the element into a plain boolean, which toBool() below needs.
    const QString readyLink = "document.readyState == 'complete' && !!document.getElementById('complete')";
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     // The address is checked along with the script, because a page shown earlier
                     // in the same view may be fully loaded too.
                     const QJsonObject page = m_client.page("redirectWebView", readyLink);
                     return page.value("url").toString().contains("/stripe/3ds/") &&
                            page.value("result").toBool();
                 },
                 screenMs),
             qPrintable(m_client.page("redirectWebView").value("url").toString()));
    screenshot("19-stripe-3d-secure");
    // The click is put off by setTimeout(), so that the script ends with true first. Clicked
    // directly, the page could be left before the result had been handed back.
    VERIFY_OK(m_client.page("redirectWebView",
                            "setTimeout(() => document.getElementById('complete').click(), 0); true"));

    // Authenticated, the payment is reported once and the student lands on the Dashboard tab.
    VERIFY_OK(m_client.wait(names.dashboard, screenMs));
    // The card form has to close along with the payment window, not merely lie behind the
    // dashboard.
    QVERIFY(m_client.waitHidden(QStringLiteral("stripePaymentScreen"), screenMs));
    VERIFY_OK(m_client.wait(names.myCourseCard, screenMs, "Figma from Scratch"));
    screenshot("20-dashboard-after-stripe");
    const QList<Request> log =
        requestsOfStep({"GET /stripe/3ds/*", "POST /api/make-payment/Stripe", "GET /api/my-courses"});
    // One report of whatever method is allowed; the search for the Stripe path below then settles
    // which one it was.
    QCOMPARE(std::count_if(log.begin(), log.end(),
                           [](const Request &r) { return r.path.startsWith("/api/make-payment/"); }),
             1);
    QVERIFY2(anyStartsWith(log, "GET", "/stripe/3ds/"), qPrintable(describe(log)));
    const qsizetype paid = indexOf(log, "POST", "/api/make-payment/Stripe");
    QVERIFY2(paid >= 0, qPrintable(describe(log)));
    QCOMPARE(log[paid].header("Authorization"), "Bearer " + m_token);
    QVERIFY2(idsOf("/api/my-courses").contains("6"), "course 6 is not among the student's courses");
    // Exactly 0 is wanted: -1 would mean that no report was ever kept before sending, and a
    // positive number that one is still waiting.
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
    // The earlier steps have bought further courses, so several cards share this name and the
    // title has to pick one.
    VERIFY_OK(m_client.click(names.myCourseCard, "Modern Web Development"));
    REQUIRE_SCREEN(names.myCourseView);
    VERIFY_OK(m_client.wait(names.curriculum, screenMs));
    VERIFY_OK(m_client.wait(names.chapterCard, screenMs));
    QTest::qWait(300);
    screenshot("22-enrolled-course");
    const QList<Request> log = requestsOfStep({"GET /api/my-courses", "GET /api/get-course-details/1"});
    // Loading the list more than once is allowed, but each request for it has to carry the
    // student's token.
    for (const Request &r : log) {
        if (r.path == "/api/my-courses")
            QCOMPARE(r.header("Authorization"), "Bearer " + m_token);
    }
    // The four steps that follow start on this open course instead of opening it again. The first
    // three have to come back to it, and the last one leaves it.
    m_courseOpen = true;
}

void TestMainRoad::videoLessonPlays()
{
    REQUIRE_STEP(m_courseOpen, "enrolled course");
    // Lessons are listed inside their chapter, which has to be unfolded before a row can be
    // clicked.
    VERIFY_OK(m_client.click(QStringLiteral("expansionHeader"), "Getting started"));
    QVERIFY(settled(QStringLiteral("lessonRow"), "Welcome to the course"));
    markStep();
    VERIFY_OK(m_client.click(QStringLiteral("lessonRow"), "Welcome to the course"));
    REQUIRE_SCREEN(QStringLiteral("yqPlayer"));

    // The player is left whatever happens, so that the lessons after it find the course.
    const auto leave = qScopeGuard([this] { (void)backUntilHidden(QStringLiteral("yqPlayer")); });

    // Frames arrive: the media's position moves on, until the end of the fake's short video.
    const auto position = [&] { return m_client.property("yqPlayer", "playbackPosition").toInteger(); };
    // Passes once the position has grown by more than 300, or when the end is near. From 1000 it
    // takes 1301; from 4500 in a video of 5000 it passes at once, as 4300 is already reached.
    // Without the second case a check begun near the end could never gain enough. The condition
    // from > 0 keeps a video that has not started from passing by way of its end.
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
    // playing() measures from wherever the video is, so a first movement away from 0 is awaited
    // separately, with a message of its own.
    QVERIFY2(QTest::qWaitFor([&] { return position() > 0; }, screenMs), "the video never played");
    QVERIFY2(playing(), "the video does not move on");
    screenshot("23-video-playing");
    // Kept for choosing a different quality below. A height of 0 would mean that the player does
    // not know its stream.
    const int firstQuality = m_client.property("yqPlayer", "qualityHeight").toInt();
    QVERIFY(firstQuality > 0);

    // A faster speed reaches the player.
    VERIFY_OK(m_client.click(QStringLiteral("playerSettingsButton")));
    QVERIFY(settled(QStringLiteral("speedSettingRow")));
    VERIFY_OK(m_client.click(QStringLiteral("speedSettingRow")));
    QVERIFY(settled(QStringLiteral("speedRow"), "1.5"));
    VERIFY_OK(m_client.click(QStringLiteral("speedRow"), "1.5"));
    // The exact comparison is sound, because 1.5 has an exact binary form.
    QVERIFY(QTest::qWaitFor([&] { return m_client.property("yqPlayer", "playbackRate").toDouble() == 1.5; },
                            screenMs));
    // Having taken on the rate is not enough: the video has to keep moving at it.
    QVERIFY2(playing(), "the video does not move on at 1.5x");

    // Another quality: the player opens the other stream where it was, at the chosen speed.
    VERIFY_OK(m_client.click(QStringLiteral("playerSettingsButton")));
    QVERIFY(settled(QStringLiteral("qualitySettingRow")));
    VERIFY_OK(m_client.click(QStringLiteral("qualitySettingRow")));
    QVERIFY(settled(QStringLiteral("qualityRow")));
    // Picks a height that differs from the current one: 240 leads to 480, and anything else, such
    // as 480, to 240. The list shows it with a "p", as in "240p".
    const int otherHeight = firstQuality == 240 ? 480 : 240;
    VERIFY_OK(m_client.click(QStringLiteral("qualityRow"), QString::number(otherHeight) + u'p'));
    QVERIFY(QTest::qWaitFor(
        [&] { return m_client.property("yqPlayer", "qualityHeight").toInt() == otherHeight; }, screenMs));
    // The other stream is opened anew, so the position may stand at 0 for a while before it moves.
    QVERIFY2(QTest::qWaitFor([&] { return position() > 0; }, screenMs), "the new quality never played");
    QVERIFY2(playing(), "the new quality does not move on");
    // Read after the change of quality, to see that opening the other stream did not put the speed
    // back to normal.
    QCOMPARE(m_client.property("yqPlayer", "playbackRate").toDouble(), 1.5);
    screenshot("24-video-quality-speed");
    const QList<Request> log = requestsOfStep({"GET /media/video-*", "GET /media/audio-*"});
    QVERIFY2(anyStartsWith(log, "GET", "/media/video-"), qPrintable(describe(log)));

    // Checked here, as the guard above throws its result away. The guard still runs at the end,
    // but finds the player hidden and sends no back action.
    QVERIFY(backUntilHidden(QStringLiteral("yqPlayer")));
    VERIFY_OK(m_client.wait(names.myCourseView, screenMs));
}

void TestMainRoad::pdfLessonShowsAndSaves()
{
    REQUIRE_STEP(m_courseOpen, "enrolled course");
    REQUIRE_SCREEN(names.myCourseView);
    // The chapter unfolded for the video lesson is still open, so its rows are looked for without
    // clicking its header again.
    QVERIFY(settled(QStringLiteral("lessonRow"), "HTML cheat sheet"));
    markStep();
    VERIFY_OK(m_client.click(QStringLiteral("lessonRow"), "HTML cheat sheet"));
    REQUIRE_SCREEN(QStringLiteral("pdfViewPage"));
    // Leaves the PDF page on an early return as well; otherwise the quiz step would not find the
    // course.
    const auto leave = qScopeGuard([this] { (void)backUntilHidden(QStringLiteral("pdfViewPage")); });
    VERIFY_OK(m_client.wait(QStringLiteral("pdfView"), screenMs));
    QTest::qWait(300);
    screenshot("25-pdf-lesson");
    (void)requestsOfStep({"GET /uploads/lessons/html-cheat-sheet.pdf"});

    // Saved under its title in the Downloads folder of the student's home.
    const QString saved = m_home.filePath("home/Downloads/HTML cheat sheet.pdf");
    // Removes an older copy, so that the file found below can only come from this click. The
    // "home" in its path is the folder that ProgramRun::start() made for HOME.
    QFile::remove(saved);
    VERIFY_OK(m_client.click(QStringLiteral("pdfDownloadButton")));
    // The file may exist before anything is in it, so its size is polled. On failure the message
    // lists what lies in the home folder.
    QVERIFY2(
        QTest::qWaitFor([&] { return QFileInfo(saved).size() > 0; }, screenMs),
        qPrintable(
            QDir(m_home.filePath("home")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u',')));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // PDF files begin with these five characters, so an error page saved under the same name does
    // not pass.
    QVERIFY(file.read(5) == "%PDF-");
    QVERIFY(backUntilHidden(QStringLiteral("pdfViewPage")));
    VERIFY_OK(m_client.wait(names.myCourseView, screenMs));
}

void TestMainRoad::quizLessonToSummaryAndResults()
{
    REQUIRE_STEP(m_courseOpen, "enrolled course");
    REQUIRE_SCREEN(names.myCourseView);
    // The quiz belongs to another chapter than the video and the PDF, which has to be unfolded
    // first.
    VERIFY_OK(m_client.click(QStringLiteral("expansionHeader"), "Styling with CSS"));
    // A plain condition instead of QVERIFY, so that a picture of the list can be taken before the
    // step fails.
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
    // The path ends in a number that the test does not know, hence the prefix. Each wait in this
    // step moves the mark, so the starting, the single answer and the final submission are looked
    // for separately.
    QList<Request> log = requestsOfStep({"POST /api/quiz-start/*"});
    QVERIFY2(anyStartsWith(log, "POST", "/api/quiz-start/"), qPrintable(describe(log)));

    // Any option will do, since the step checks that an answer is sent and not whether it is
    // right.
    VERIFY_OK(m_client.click(names.optionRow));
    VERIFY_OK(m_client.click(names.continueButton));
    log = requestsOfStep({"POST /api/quiz-single-submit"});
    QVERIFY2(indexOf(log, "POST", "/api/quiz-single-submit") >= 0, qPrintable(describe(log)));

    // Leaving submits what was answered and shows the summary, then the results.
    VERIFY_OK(m_client.click(names.quizBackButton));
    // The back button only asks; the quiz ends with the yes of this dialog.
    VERIFY_OK(m_client.wait(names.leaveQuizYes, screenMs));
    VERIFY_OK(m_client.click(names.leaveQuizYes));
    VERIFY_OK(m_client.wait(names.quizSummary, screenMs));
    QTest::qWait(300);
    screenshot("28-quiz-summary");
    // Exactly one final submission is allowed, so leaving the quiz and showing the summary must
    // not both send it.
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
    // The quiz page lies under the summary and must go with it, or the next step would start on a
    // finished quiz.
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
    // The click opens a question first; the download starts with its yes.
    VERIFY_OK(m_client.click(QStringLiteral("fileRow"), "Project starter"));
    VERIFY_OK(m_client.wait(QStringLiteral("downloadAlertDialog"), screenMs));
    VERIFY_OK(m_client.click(QStringLiteral("downloadYes")));
    VERIFY_OK(m_client.wait(QStringLiteral("progressDialog"), screenMs));
    screenshot("31-download-progress");

    // Downloaded, the archive waits in the downloads folder; a tap unpacks it beside itself.
    REQUIRE_SCREEN(QStringLiteral("downloadsFolder"));
    // The downloads can lie two pages deep once a folder is opened, and a notice may take up one
    // more back action, so four attempts are allowed instead of three.
    const auto leave = qScopeGuard([this] { (void)backUntilHidden(QStringLiteral("downloadsFolder"), 4); });
    // The archive is clicked only after the progress dialog is gone, so that the dialog does not
    // lie over the list.
    QVERIFY(m_client.waitHidden(QStringLiteral("progressDialog"), screenMs));
    QVERIFY(settled(QStringLiteral("myFilesItem"), "Project starter.zip"));
    QTest::qWait(300);
    screenshot("32-downloads-folder");
    // Matches the single download asked for above: the path is counted exactly, so a second fetch
    // of the archive would fail the step.
    const QList<Request> log = requestsOfStep({"GET /uploads/files/web-project-starter.zip"});
    QCOMPARE(
        std::count_if(log.begin(), log.end(),
                      [](const Request &r) { return r.path == "/uploads/files/web-project-starter.zip"; }),
        1);
    VERIFY_OK(m_client.click(QStringLiteral("myFilesItem"), "Project starter.zip"));
    // The arrow belongs to a folder's row, so it appears only when the unpacking has made one.
    QVERIFY2(settled(QStringLiteral("folderArrow")), "no unpacked folder listed");
    screenshot("33-unpacked");
    // The pattern allows something in front of the title but nothing behind it, and only folders
    // count, so "Project starter.zip" is not a hit. The search covers the data folder that start()
    // made for this run.
    QDirIterator unpacked(m_home.filePath("xdg_data_home"), {"*Project starter"}, QDir::Dirs,
                          QDirIterator::Subdirectories);
    QVERIFY2(unpacked.hasNext(), "the archive was not unpacked on disk");

    // The unpacked folder opens on a page of its own, over the first.
    VERIFY_OK(m_client.click(QStringLiteral("folderArrow")));
    // Both conditions are needed before the files are looked at: one page of that name, and the
    // archive's row no longer visible. Otherwise an item of the first page could be taken for one
    // inside the folder.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return m_client.find(QStringLiteral("downloadsFolder")).value("count").toInt() == 1 &&
                   !m_client.isVisible(QStringLiteral("myFilesItem"), "Project starter.zip");
        },
        screenMs));
    QVERIFY(settled(QStringLiteral("myFilesItem")));
    screenshot("34-unpacked-folder");
    // Closes the inner folder and the list it was opened from, as both carry the same name.
    QVERIFY(backUntilHidden(QStringLiteral("downloadsFolder"), 4));
    VERIFY_OK(m_client.wait(names.myCourseView, screenMs));
    // Leaves the course as well, so that the dashboard's tabs can be reached by the next step.
    QVERIFY(backUntilHidden(names.myCourseView));
}

void TestMainRoad::liveClassJoinedAndRated()
{
    REQUIRE_STEP(!m_token.isEmpty(), "sign-in");
    REQUIRE_SCREEN(names.dashboardTab);
    VERIFY_OK(m_client.click(names.dashboardTab));
    REQUIRE_SCREEN(names.dashboard);
    // The dashboard keeps courses and classes apart; without this click the class's card is not
    // shown.
    VERIFY_OK(m_client.click(QStringLiteral("myClassesTab")));
    // The seeded student follows class 11, whose Zoom meeting runs now.
    QVERIFY(settled(QStringLiteral("myClassCardFrame"), "Building a Portfolio Site"));
    VERIFY_OK(m_client.click(QStringLiteral("myClassCardFrame"), "Building a Portfolio Site"));
    REQUIRE_SCREEN(QStringLiteral("myClassDetailsPage"));
    QVERIFY(settled(QStringLiteral("liveMeetingRow")));
    screenshot("35-live-class");
    // The meeting's page is expected after this mark, so only requests caused by joining are
    // searched.
    markStep();
    VERIFY_OK(m_client.click(QStringLiteral("liveMeetingRow")));

    // No Zoom application here: the meeting's web client opens in the window.
    REQUIRE_SCREEN(QStringLiteral("zoomLaunchMeeting"));
    // Not const, unlike the guards of the other steps, because it is dismissed below.
    auto leave = qScopeGuard([this] { (void)backUntilHidden(QStringLiteral("zoomLaunchMeeting")); });
    // A finished page is not enough, since an intermediate one may be finished too: the address
    // must be that of the web client. On failure the message gives the address reached.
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
    // The step now closes the page itself and checks the result. The guard would act only at the
    // end of the step, when other pages are open.
    leave.dismiss();
    QVERIFY(backUntilHidden(QStringLiteral("zoomLaunchMeeting")));
    VERIFY_OK(m_client.wait(QStringLiteral("myClassDetailsPage"), screenMs));

    // The class rated from its Reviews tab: one review reaches the backend.
    VERIFY_OK(m_client.click(QStringLiteral("reviewsTab")));
    QVERIFY(settled(QStringLiteral("rateRow")));
    VERIFY_OK(m_client.click(QStringLiteral("rateRow")));
    // The sheet slides in, so the typing waits until it has come to rest.
    QVERIFY(settled(QStringLiteral("reviewSheet")));
    VERIFY_OK(m_client.type(QStringLiteral("reviewField"), QStringLiteral("Clear and well paced.")));
    screenshot("37-class-review");
    VERIFY_OK(m_client.click(QStringLiteral("submitReviewButton")));
    // The sheet closing comes first, then the log shows that one review, and not two, was sent.
    QVERIFY(m_client.waitHidden(QStringLiteral("reviewSheet"), screenMs));
    log = requestsOfStep({"POST /api/submit-review"});
    QCOMPARE(std::count_if(log.begin(), log.end(),
                           [](const Request &r) { return r.path == "/api/submit-review"; }),
             1);
    // Back to the shell, where the account tab for signing out can be reached.
    QVERIFY(backUntilHidden(QStringLiteral("myClassDetailsPage")));
    VERIFY_OK(m_client.wait(names.shell, screenMs));
}

void TestMainRoad::signOutFromDrawer()
{
    REQUIRE_STEP(!m_token.isEmpty(), "sign-in");
    REQUIRE_SCREEN(names.accountTab);
    markStep();
    // Signed in, the tab opens the drawer instead of the sign-in form.
    VERIFY_OK(m_client.click(names.accountTab));
    VERIFY_OK(m_client.wait(names.drawer, screenMs));
    VERIFY_OK(m_client.wait(names.drawerSignOut, screenMs));
    screenshot("08-drawer");
    VERIFY_OK(m_client.click(names.drawerSignOut));
    QVERIFY(m_client.waitHidden(names.drawerSignOut, screenMs));
    // The drawer may close by itself or stay open after the click. A back action is sent only in
    // the second case, as it would otherwise act on the page behind.
    if (m_client.isVisible(names.drawer))
        VERIFY_OK(m_client.back());
    VERIFY_OK(m_client.wait(names.loginEmailField, screenMs));
    // Nothing of the password is left in the form.
    QCOMPARE(m_client.text(names.loginPasswordField), QString());
    screenshot("09-signed-out");

    const QList<Request> log = requestsOfStep({"GET /api/user", "GET /api/logout", "GET /api/get-lang"});
    const qsizetype profile = indexOf(log, "GET", "/api/user");
    // One condition below covers both indexes: a logout behind a profile at 0 or later cannot be
    // -1 itself.
    const qsizetype logout = indexOf(log, "GET", "/api/logout");
    QVERIFY2(profile >= 0 && logout > profile, qPrintable(describe(log)));
    // The logout still has to carry the student's token, while the translations after it must no
    // longer do so.
    QCOMPARE(log[logout].header("Authorization"), "Bearer " + m_token);
    QCOMPARE(log[logout].header("ApiKey"), m_apiKey);
    // The translations are reloaded as a guest.
    const qsizetype lang = indexOf(log, "GET", "/api/get-lang", logout);
    QVERIFY2(lang > logout, qPrintable(describe(log)));
    QCOMPARE(log[lang].header("Authorization"), "Bearer null");
}

void TestMainRoad::closingTheWindowEndsTheProgram()
{
    // Fetched before the closing, as the id can no longer be looked up afterwards. An empty one
    // would leave the script nothing to close.
    const QString id = windowId();
    QVERIFY(!id.isEmpty());
    QProcess close;
    close.setProcessEnvironment(environmentOn(m_display));
    // The window is closed from outside, by a script on the run's own display, and not through the
    // automation socket, so the program's own handling of a closed window is tested.
    close.start("python3", {closeScript, id});
    QVERIFY(close.waitForFinished(10000));
    QVERIFY2(m_velmora.waitForFinished(10000), "the program did not end after its window closed");
    // The status comes first, because an exit code means something only after a normal end; a
    // crash is told apart here.
    QCOMPARE(m_velmora.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_velmora.exitCode(), 0);
}

void TestMainRoad::cleanupTestCase()
{
    // Runs after the last step even when steps have failed, so their request log and console
    // output are kept for looking into the failure.
    m_run.stop();
}

// Gives a bool, because QVERIFY returns without a value and cannot stand in a method like this
// one; the caller wraps the call in QVERIFY. It expects the home page to be showing. The category
// page uses the same card name as the home page, so that page is waited for before the title picks
// a card.
bool TestMainRoad::openCourseOfCategory(const QString &category, const QString &title)
{
    if (!settled("categoryTile", category) || !m_client.click("categoryTile", category).value(u"ok").toBool())
        return false;
    if (!m_client.wait("courseCategoryPage", screenMs).value(u"ok").toBool() ||
        !settled(names.courseCard, title) || !m_client.click(names.courseCard, title).value(u"ok").toBool())
        return false;
    return m_client.wait(names.courseDetailsPage, screenMs).value(u"ok").toBool();
}

// The conditions stop at the first one that fails, so no button is clicked on a screen that did
// not open. Whether the order goes on to a payment is left to the caller.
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
    // The first order gives "checkout-saved-address-1", the second "checkout-saved-address-2".
    screenshot(QStringLiteral("checkout-saved-address-%1").arg(++m_orders));
    return m_client.click("proceedToPaymentButton").value(u"ok").toBool();
}

void TestMainRoad::screenshot(const QString &name)
{
    // QVERIFY2 returns from this method alone: a failed picture marks the step as failed, but the
    // step goes on to its next line.
    QVERIFY2(m_run.grab(name), qPrintable(name));
}

// The test has no windows of its own, so an application without a GUI is enough. It still provides
// the event loop that the socket, the network replies and the waits need.
QTEST_GUILESS_MAIN(TestMainRoad)
#include "test_main_road.moc"

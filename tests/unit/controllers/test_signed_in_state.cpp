// The signed-in state and the UI language against the fake backend.

#include "config/themes.h"
#include "controller_fixture.h"
#include "core/notices/bottom_notice.h"
#include "support/fake_clock.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Failure = fake::RouteOverride::Failure;

namespace {

const QString loginPath = u"/api/login"_s;
const QString tokenKey = u"token"_s;

// Reads one of the two stores that hold the token. Sign-in has to write both and sign-out has to
// empty both, so the tests check them in pairs.
std::optional<QString> defaultToken()
{
    return KeyValueStore::defaultStore().readText(tokenKey);
}
std::optional<QString> preferencesToken()
{
    return KeyValueStore::preferences().readText(tokenKey);
}

// Looks a wording up in the map loaded at that moment, so expected notices follow the current
// language. The controllers must exist before it is called.
QString translated(const QString &english)
{
    return app_config::stctrl()->translated(english);
}

} // namespace

// Each test makes fresh controllers after reset(), drives them through the same fields and calls
// as the screens, and then compares four things: the controller's state, both token stores, the
// requests the fake received and the last notice. Tests about signing in start as a guest with
// startControllers(), and those that need a student go through signInStudent().
class TestSignedInState : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init() { m_fixture.reset(); }
    void cleanup() { m_fixture.release(); }

    void startDecidesFromTheStoredToken_data();
    void startDecidesFromTheStoredToken();
    void signIn_data();
    void signIn();
    void notVerifiedShowsTheSixSecondNotice();
    void aSecondSignInTapIsIgnored();
    void anUnusableTokenIsRefused_data();
    void anUnusableTokenIsRefused();
    void signUp_data();
    void signUp();
    void signOut_data();
    void signOut();
    void signOutForgetsBeforeTheServerAnswers();
    void tabsOfAGuest();
    void tabsOfASignedInStudent();
    void translationLoad_data();
    void translationLoad();
    void setLanguage();

private:
    // Signs in through the login form, not through the store, so both token stores, the profile
    // and the cart are filled as after a real sign-in. The caller gets an empty request log and no
    // open notice.
    DashboardController *signInStudent()
    {
        DashboardController *dashboard = m_fixture.startControllers();
        dashboard->loginEmailController.set(QString::fromLatin1(fake::studentEmail));
        dashboard->loginPasswordController.set(QString::fromLatin1(fake::studentPassword));
        const Result<Json> answer = awaitTask(dashboard->fetchUserLogin());
        // QVERIFY cannot be used in a function that returns a value, so a failure only warns here
        // and the caller's own checks have to fail.
        if (!answer || !dashboard->loggedIn())
            qWarning("the student could not sign in");
        // The requests that follow a sign-in have to finish before the log is cleared, or they
        // would be counted as the test's own.
        m_fixture.settle();
        m_fixture.backend().clearRequests();
        m_fixture.closeNotice();
        return dashboard;
    }

    ControllerFixture m_fixture;
};

// Qt Test runs this once, before init() of the first row, so no row can hold a real token. The
// word "issued" marks the place where the test puts one in.
void TestSignedInState::startDecidesFromTheStoredToken_data()
{
    QTest::addColumn<bool>("storeToken");
    QTest::addColumn<QString>("storedText");
    QTest::addColumn<bool>("loggedIn");

    QTest::newRow("no token") << false << QString() << false;
    QTest::newRow("an empty token counts as signed out") << true << QString() << false;
    QTest::newRow("a token of an earlier run signs in") << true << u"issued"_s << true;
    // Such a token would make every request fail before sending.
    QTest::newRow("a token with a line break counts as signed out") << true << u"issued\nX-Other: 1"_s << false;
    QTest::newRow("a megabyte token counts as signed out") << true << QString(1 << 20, u'a') << false;
}

void TestSignedInState::startDecidesFromTheStoredToken()
{
    QFETCH(bool, storeToken);
    QFETCH(QString, storedText);
    QFETCH(bool, loggedIn);

    QString token = storedText;
    // Only the first six characters are replaced: "issued\nX-Other: 1" becomes a valid token
    // followed by the line break, so the break alone is what makes it unusable.
    if (storedText.startsWith(u"issued"))
        token.replace(0, 6, m_fixture.issueStudentToken());
    m_fixture.backend().clearRequests();
    if (storeToken)
        KeyValueStore::defaultStore().write(tokenKey, token);

    // The token is already stored at this point, because the dashboard decides as soon as find()
    // makes it.
    ControllerFixture::bindControllers();
    auto *dashboard = Locator::instance().find<DashboardController>();
    // Decided from the store alone, before any answer.
    QCOMPARE(dashboard->loggedIn(), loggedIn);
    m_fixture.settle();

    const QStringList paths = m_fixture.requestedPaths();
    QVERIFY(paths.contains(u"/api/cart-list"_s)); // the cart controller is made with the dashboard
    // The profile is asked for only with a usable token, while the cart list is requested in
    // either case.
    QCOMPARE(paths.contains(u"/api/user"_s), loggedIn);
    if (loggedIn)
        QCOMPARE(dashboard->profileData.email,
                 std::optional<QString>(QString::fromLatin1(fake::studentEmail)));
}

// Each row is one login answer with everything that must follow from it. The outcome tells how the
// request went and loggedIn whether a token was kept, and the two can differ: a 5-character token
// gives Ok without signing in.
void TestSignedInState::signIn_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("answer"); // replaces the fake's own answer when set
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("storedToken"); // "issued": the token the fake gave out
    QTest::addColumn<QStringList>("followUps");
    QTest::addColumn<QString>("loginMessage");

    const QString student = QString::fromLatin1(fake::studentEmail);
    const QString password = QString::fromLatin1(fake::studentPassword);
    const QStringList afterSignIn{u"/api/cart-list"_s, u"/api/get-lang"_s, u"/api/user"_s};

    QTest::newRow("refused") << student << u"wrong-password"_s << QByteArray() << Outcome::NoResult << false
                             << QString() << QStringList() << QString();
    // The only refusal among these rows that leaves a login message.
    QTest::newRow("not verified") << QString::fromLatin1(fake::unverifiedEmail) << password << QByteArray()
                                  << Outcome::NoResult << false << QString() << QStringList()
                                  << u"Not verified"_s;
    // "abcdef" has six characters, the shortest length that is kept. The course requests of the
    // issued row are not expected with this made-up token.
    QTest::newRow("is_verify 0 counts as verified")
        << student << password
        << R"({"success":true,"message":"Welcome","data":{"is_verify":0,"access_token":"abcdef"}})"_ba
        << Outcome::Ok << true << u"abcdef"_s << afterSignIn << u"Welcome"_s;
    // One character below the limit: the answer counts as a success and its message is shown, but
    // nothing is stored and no request follows.
    QTest::newRow("a 5-character token is not kept")
        << student << password
        << R"({"success":true,"message":"Welcome","data":{"is_verify":1,"access_token":"abcde"}})"_ba
        << Outcome::Ok << false << QString() << QStringList() << u"Welcome"_s;
    QTest::newRow("a 6-character token or longer signs in")
        << student << password << QByteArray() << Outcome::Ok << true << u"issued"_s
        << afterSignIn + QStringList{u"/api/get-course-details/3"_s, u"/api/get-course-details/13"_s}
        << u"Successfully logged in"_s;
    // A success answer without data is an error, and the earlier login message is cleared.
    QTest::newRow("no data") << student << password << R"({"success":true,"message":"ok"})"_ba
                             << Outcome::Error << false << QString() << QStringList() << QString();
    // Long enough with its eight digits, but a number is not turned into a text.
    QTest::newRow("a token that is no text")
        << student << password
        << R"({"success":true,"message":"ok","data":{"is_verify":1,"access_token":12345678}})"_ba
        << Outcome::Error << false << QString() << QStringList() << QString();
}

void TestSignedInState::signIn()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, followUps);
    QFETCH(QString, storedToken);

    DashboardController *dashboard = m_fixture.startControllers();
    if (!answer.isEmpty())
        m_fixture.backend().overrideRoute(
            {.method = "POST", .path = loginPath, .status = 200, .body = answer});
    dashboard->loginEmailController.set(email);
    dashboard->loginPasswordController.set(password);
    // Left by an earlier sign-in, as a refused sign-out leaves it: every attempt replaces it.
    dashboard->loginMessage.set(u"Login successful. Welcome back!"_s);

    const Result<Json> result = awaitTask(dashboard->fetchUserLogin());
    QTEST(result.outcome(), "outcome");
    QVERIFY(!dashboard->isLoading());
    QTEST(dashboard->loggedIn(), "loggedIn");
    QTEST(dashboard->loginMessage(), "loginMessage");
    m_fixture.settle();

    const QStringList paths = m_fixture.requestedPaths();
    // value(0) gives an empty text for an empty log, so a missing login request fails the
    // comparison and does not stop the program.
    QCOMPARE(paths.value(0), loginPath);
    QStringList after = paths.mid(1);
    // The requests after a sign-in have no fixed order, so both lists are sorted. The comparison
    // still finds a missing, extra or repeated request.
    after.sort();
    followUps.sort();
    QCOMPARE(after, followUps);

    // Without a stored token the typed password stays in its field, so the student can try again.
    if (storedToken.isEmpty()) {
        QCOMPARE(defaultToken(), std::nullopt);
        QCOMPARE(preferencesToken(), std::nullopt);
        QCOMPARE(dashboard->loginPasswordController(), password);
        return;
    }
    // The fake's token is not known in advance, so it is read from the controller, then checked
    // against the header of the profile request and against both stores.
    if (storedToken == u"issued") {
        storedToken = dashboard->accessToken;
        QCOMPARE(dashboard->profileData.email, std::optional<QString>(email));
        QCOMPARE(m_fixture.lastRequestTo(u"/api/user"_s)->header("Authorization"),
                 "Bearer " + storedToken.toUtf8());
    }
    QCOMPARE(defaultToken(), std::optional<QString>(storedToken));
    QCOMPARE(preferencesToken(), std::optional<QString>(storedToken));
    // Only the password is wiped after a sign-in; the email stays filled in.
    QCOMPARE(dashboard->loginPasswordController(), QString());
    QCOMPARE(dashboard->loginEmailController(), email);
}

void TestSignedInState::notVerifiedShowsTheSixSecondNotice()
{
    // The clock is declared before its installation, so it is destroyed after it and outlives
    // every use. It is installed before the controllers exist, and the notice's timer then moves
    // only with advance().
    FakeClock clock;
    const ClockInstalled onTheClock(clock);
    DashboardController *dashboard = m_fixture.startControllers();
    dashboard->loginEmailController.set(QString::fromLatin1(fake::unverifiedEmail));
    dashboard->loginPasswordController.set(QString::fromLatin1(fake::studentPassword));
    QVERIFY(!awaitTask(dashboard->fetchUserLogin()));

    QCOMPARE(m_fixture.noticeTitle(), translated(u"Verify Your Email Address"_s));
    QCOMPARE(
        m_fixture.noticeMessage(),
        translated(u"Before proceeding, please check your email for a verification link Login in Using that "
                   "Link."_s));
    QVERIFY(m_fixture.noticeAtBottom());
    QCOMPARE(m_fixture.noticeBackground(), bottom_notice::redAccent);
    // Checks both sides of the limit: still showing at 5999 ms, gone at 6000 ms.
    clock.advance(5999ms);
    QVERIFY(m_fixture.noticeShowing());
    clock.advance(1ms);
    QVERIFY(!m_fixture.noticeShowing());
}

void TestSignedInState::anUnusableTokenIsRefused_data()
{
    QTest::addColumn<QByteArray>("token");
    // The doubled backslashes put the escapes \r\n into the JSON body, and parsing turns them into
    // a real line break. The text is longer than six characters, so its length is not what gets it
    // refused.
    QTest::newRow("line break") << "abcdefgh\\r\\nX-Injected: 1"_ba;
    // 2 << 20 is 2,097,152 characters.
    QTest::newRow("two megabytes") << QByteArray(2 << 20, 'a');
}

// The login answer itself reports success, so the refusal comes from the check of the token. It
// must end as an error with nothing kept in either store and a "Login failed" notice, and the
// loading flag must be clear again.
void TestSignedInState::anUnusableTokenIsRefused()
{
    QFETCH(QByteArray, token);
    DashboardController *dashboard = m_fixture.startControllers();
    m_fixture.backend().overrideRoute(
        {.method = "POST",
         .path = loginPath,
         .status = 200,
         .body = R"({"success":true,"message":"Welcome","data":{"is_verify":1,"access_token":")"_ba + token +
                 R"("}})"_ba});
    dashboard->loginEmailController.set(QString::fromLatin1(fake::studentEmail));
    dashboard->loginPasswordController.set(QString::fromLatin1(fake::studentPassword));

    const Result<Json> result = awaitTask(dashboard->fetchUserLogin());
    QVERIFY(result.isError());
    QVERIFY(!dashboard->loggedIn());
    QVERIFY(!dashboard->isLoading());
    QCOMPARE(defaultToken(), std::nullopt);
    QCOMPARE(preferencesToken(), std::nullopt);
    QCOMPARE(m_fixture.noticeTitle(), translated(u"Login failed"_s));
    QCOMPARE(m_fixture.noticeBackground(), bottom_notice::redAccent);
}

// The second call is made while the first still waits for its answer. It must end with no result
// and send nothing, and the first must go on undisturbed to a signed-in state.
void TestSignedInState::aSecondSignInTapIsIgnored()
{
    DashboardController *dashboard = m_fixture.startControllers();
    dashboard->loginEmailController.set(QString::fromLatin1(fake::studentEmail));
    dashboard->loginPasswordController.set(QString::fromLatin1(fake::studentPassword));

    QCoro::Task<Result<Json>> first = dashboard->fetchUserLogin();
    const Result<Json> second = awaitTask(dashboard->fetchUserLogin());
    QVERIFY(second.isNoResult());
    QVERIFY(awaitTask(std::move(first)).isOk());
    QCOMPARE(m_fixture.requestedPaths().count(loginPath), 1);
    QVERIFY(dashboard->loggedIn());
}

// Answered and accepted are separate: "success": false with status 200 is an answer that does not
// register anyone, while status 422 yields no answer at all.
void TestSignedInState::signUp_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("accepted") << u"new.student@marvessa.test"_s << QByteArray() << true << true;
    QTest::newRow("success false") << u"new.student@marvessa.test"_s
                                   << R"({"success":false,"message":"Registration is closed"})"_ba << true
                                   << false;
    // No override is needed, since the fake itself refuses this address.
    QTest::newRow("refused with status 422") << u"not-an-address"_s << QByteArray() << false << false;
}

void TestSignedInState::signUp()
{
    QFETCH(QString, email);
    QFETCH(QByteArray, answer);
    QFETCH(bool, accepted);

    DashboardController *dashboard = m_fixture.startControllers();
    if (!answer.isEmpty())
        m_fixture.backend().overrideRoute(
            {.method = "POST", .path = u"/api/signup"_s, .status = 200, .body = answer});
    // The form must be open beforehand, so that closing it on success can be seen.
    dashboard->showRegisterScreen();
    QVERIFY(dashboard->showRegister());
    dashboard->registerNameController.set(u"New Student"_s);
    dashboard->registerEmailController.set(email);
    dashboard->registerPasswordController.set(u"secret123"_s);
    dashboard->registerConfirmPasswordController.set(u"secret123"_s);

    const std::optional<Json> result = QCoro::waitFor(dashboard->fetchUserRegister());
    QTEST(result.has_value(), "answered");
    QVERIFY(!dashboard->isLoading());
    // The phone field was never filled in and is still sent, as an empty text.
    QCOMPARE(m_fixture.lastJsonBodyTo(u"/api/signup"_s),
             R"({"name":"New Student","email":")" + email.toUtf8() +
                 R"(","phone":"","password":"secret123","password_confirmation":"secret123"})");

    // Only an accepted registration closes the form and empties the email and password fields.
    // After any other result the typed values stay for another try.
    QCOMPARE(dashboard->showRegister(), !accepted);
    QCOMPARE(dashboard->registerEmailController().isEmpty(), accepted);
    QCOMPARE(dashboard->registerPasswordController().isEmpty(), accepted);
    QCOMPARE(dashboard->registerConfirmPasswordController().isEmpty(), accepted);
    if (accepted) {
        QCOMPARE(m_fixture.noticeTitle(), u"Successfully registered"_s);
        QCOMPARE(m_fixture.noticeBackground(), bottom_notice::green);
        QVERIFY(m_fixture.noticeAtBottom());
    } else if (result) {
        // An answer with "success": false is handed back to the caller without a notice.
        QVERIFY(!m_fixture.noticeShowing());
    } else {
        // A refusal reads as words: the answer's message over its field errors, never as JSON.
        QCOMPARE(m_fixture.noticeTitle(), u"The given data was invalid."_s);
        QCOMPARE(m_fixture.noticeMessage(), u"The email must be a valid email address."_s);
    }
}

// The rows differ only in what the student is told. The login message changes with the 200 answer
// alone; the other two rows keep the text of the earlier sign-in.
void TestSignedInState::signOut_data()
{
    QTest::addColumn<std::optional<int>>("status");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("noticeTitle"); // English wording; empty: no notice
    QTest::addColumn<QString>("noticeMessage");
    QTest::addColumn<QString>("loginMessage");

    QTest::newRow("200") << std::optional<int>() << Failure::None << u"Done"_s << u"Successfully logged out"_s
                         << u"Logged out"_s;
    // An expired token: the server refuses, and this machine forgets the student all the same.
    QTest::newRow("401") << std::optional<int>(401) << Failure::None << u"Error in Sign out"_s
                         << u"Unauthenticated."_s << u"Successfully logged in"_s;
    // Signing out without a connection shows no notice.
    QTest::newRow("no connection") << std::optional<int>() << Failure::DroppedConnection << QString()
                                   << QString() << u"Successfully logged in"_s;
}

void TestSignedInState::signOut()
{
    QFETCH(std::optional<int>, status);
    QFETCH(Failure, failure);
    QFETCH(QString, noticeTitle);
    QFETCH(QString, noticeMessage);

    DashboardController *dashboard = signInStudent();
    QVERIFY(dashboard->loggedIn());
    QVERIFY(!dashboard->cartController->cartList.isEmpty());
    // Sign-in has already emptied this field, so it is filled again to show that sign-out clears
    // it too.
    dashboard->loginPasswordController.set(u"typed again"_s);
    if (status || failure != Failure::None) {
        // A dropped connection has no answer, so status and body stay unset and only the failure
        // is given.
        m_fixture.backend().overrideRoute(
            {.method = "GET",
             .path = u"/api/logout"_s,
             .status = status,
             .body = status ? std::optional(R"({"success":false,"message":"Unauthenticated."})"_ba)
                            : std::nullopt,
             .failure = failure});
    }

    QCoro::waitFor(dashboard->removeToken());
    // From here to the loading flag the checks are the same for every row: whatever the server
    // says, the token, the cart and the password are gone.
    QVERIFY(!dashboard->loggedIn());
    QCOMPARE(defaultToken(), std::nullopt);
    QCOMPARE(preferencesToken(), std::nullopt);
    QVERIFY(dashboard->cartController->cartList.isEmpty());
    QCOMPARE(dashboard->loginPasswordController(), QString());
    QVERIFY(!dashboard->isLoading());
    QTEST(dashboard->loginMessage(), "loginMessage");
    // The guest's translations follow.
    QStringList paths = m_fixture.requestedPaths();
    paths.removeDuplicates(); // the network layer sends a GET again once when the connection drops
    // Duplicates are removed with the order kept, so this also checks that the translations are
    // asked for after the logout request.
    QCOMPARE(paths, (QStringList{u"/api/logout"_s, u"/api/get-lang"_s}));
    // A guest's requests still carry the header, with the word "null" in place of a token.
    QCOMPARE(m_fixture.lastRequestTo(u"/api/get-lang"_s)->header("Authorization"), "Bearer null");

    if (noticeTitle.isEmpty()) {
        QVERIFY(!m_fixture.noticeShowing());
        return;
    }
    // The title is looked up in the translations, while the message is compared just as the row
    // gives it.
    QCOMPARE(m_fixture.noticeTitle(), translated(noticeTitle));
    QCOMPARE(m_fixture.noticeMessage(), noticeMessage);
    QVERIFY(m_fixture.noticeAtBottom());
    // Success uses the theme's primary colour. Failure uses red, not the redAccent of the login
    // notices.
    QCOMPARE(m_fixture.noticeBackground(),
             noticeTitle == u"Done" ? Themes::current().primaryColor : bottom_notice::red);
}

void TestSignedInState::signOutForgetsBeforeTheServerAnswers()
{
    DashboardController *dashboard = signInStudent();
    // Copied now, because the store is empty by the time the request's header is checked.
    const QString token = *defaultToken();
    // A "/logout" that hangs: closing the window now must find the student signed out already.
    m_fixture.backend().overrideRoute(
        {.method = "GET", .path = u"/api/logout"_s, .held = true});

    QCoro::Task<> signOut = dashboard->removeToken();
    // Waits until the request has reached the backend. Its answer is still held back, so the
    // checks below see the state before the server has replied.
    QTRY_VERIFY(m_fixture.lastRequestTo(u"/api/logout"_s).has_value());
    QVERIFY(!dashboard->loggedIn());
    QCOMPARE(defaultToken(), std::nullopt);
    QCOMPARE(preferencesToken(), std::nullopt);
    // The logout request carries the old token although both stores are already empty, so the
    // token has to be taken before they are cleared.
    QCOMPARE(m_fixture.lastRequestTo(u"/api/logout"_s)->header("Authorization"), "Bearer " + token.toUtf8());
    // Must come before waitFor(), which would otherwise wait for an answer that is still held
    // back.
    m_fixture.backend().releaseHeld();
    QCoro::waitFor(std::move(signOut));
    QCOMPARE(m_fixture.noticeTitle(), translated(u"Done"_s));
}

// Neither tab may send a request, open the drawer or move the tab index for a guest. A page is
// bound to the key, so the missing drawer request is due to the guest and not to a missing page.
void TestSignedInState::tabsOfAGuest()
{
    DashboardController *dashboard = m_fixture.startControllers();
    QObject shellPage;
    dashboard->scaffoldKey.bind(&shellPage);
    QSignalSpy drawer(&dashboard->scaffoldKey, &ScaffoldKey::endDrawerOpenRequested);

    dashboard->changeTabIndex(DashboardController::CartTab);
    dashboard->changeTabIndex(DashboardController::AccountTab);
    m_fixture.settle();
    QCOMPARE(m_fixture.requestedPaths(), QStringList());
    QCOMPARE(drawer.count(), 0);
    QVERIFY(!dashboard->loggedIn());
    QCOMPARE(dashboard->tabController(), int(DashboardController::HomeTab));
}

// The account tab opens the drawer and reloads the profile, and the cart tab reloads the cart.
// Neither is a page of its own: the tab index still reads HomeTab at the end.
void TestSignedInState::tabsOfASignedInStudent()
{
    DashboardController *dashboard = signInStudent();
    CartController *cart = dashboard->cartController;
    QCOMPARE(cart->cartList.size(), 2);
    QSignalSpy drawer(&dashboard->scaffoldKey, &ScaffoldKey::endDrawerOpenRequested);

    // Without a shell page there is no drawer to open.
    dashboard->changeTabIndex(DashboardController::AccountTab);
    QCOMPARE(drawer.count(), 0);
    QObject shellPage;
    dashboard->scaffoldKey.bind(&shellPage);
    dashboard->changeTabIndex(DashboardController::AccountTab);
    QCOMPARE(drawer.count(), 1);
    m_fixture.settle();
    QVERIFY(m_fixture.requestedPaths().contains(u"/api/user"_s));
    // The account tab leaves the cart alone. The log is cleared next, so that the cart request
    // found later can only come from the cart tab.
    QVERIFY(!m_fixture.requestedPaths().contains(u"/api/cart-list"_s));

    m_fixture.backend().clearRequests();
    dashboard->changeTabIndex(DashboardController::CartTab);
    // Checked right after the call, with no event loop in between: the old items go as soon as the
    // load starts.
    QVERIFY(cart->cartList.isEmpty());
    QVERIFY(cart->isLoading());
    QTRY_VERIFY(!cart->isLoading());
    QCOMPARE(cart->cartList.size(), 2);
    QVERIFY(m_fixture.requestedPaths().contains(u"/api/cart-list"_s));
    // Still the one request from the account tab; the cart tab does not open the drawer.
    QCOMPARE(drawer.count(), 1);
    QVERIFY(dashboard->loggedIn());
    QCOMPARE(dashboard->tabController(), int(DashboardController::HomeTab));
}

void TestSignedInState::translationLoad_data()
{
    QTest::addColumn<std::optional<int>>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("langCode");
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<QString>("home"); // what "Home" reads afterwards

    QTest::newRow("200, the guest's language") << std::optional<int>() << QByteArray() << Failure::None
                                               << Outcome::Ok << u"en"_s << false << false << u"Home"_s;
    QTest::newRow("200, Arabic")
        << std::optional<int>(200)
        << R"({"success":true,"data":{"code":"ar","rtl":"1","lang":{"Home":"الرئيسية"}}})"_ba << Failure::None
        << Outcome::Ok << u"ar"_s << true << true << u"الرئيسية"_s;
    // Mirroring needs more than the rtl flag: with "fa" rtl is true and mirrored stays false.
    QTest::newRow("right to left without Arabic does not mirror")
        << std::optional<int>(200)
        << R"({"success":true,"data":{"code":"fa","rtl":"1","lang":{"Home":"خانه"}}})"_ba << Failure::None
        << Outcome::Ok << u"fa"_s << true << false << u"خانه"_s;
    // A status 500 empties the language code although the old map stays. A dropped connection, in
    // the next row, keeps the code as well.
    QTest::newRow("500 keeps the map") << std::optional<int>(500) << QByteArray() << Failure::None
                                       << Outcome::NoResult << QString() << false << false << u"Home"_s;
    QTest::newRow("dropped keeps everything")
        << std::optional<int>() << QByteArray() << Failure::DroppedConnection << Outcome::Error << u"en"_s
        << false << false << u"Home"_s;
}

void TestSignedInState::translationLoad()
{
    QFETCH(std::optional<int>, status);
    QFETCH(QByteArray, answer);
    QFETCH(Failure, failure);

    DashboardController *dashboard = m_fixture.startControllers();
    SiteController *site = app_config::stctrl();
    QCOMPARE(site->langCode(), u"en"_s);
    // Must be more than 1, since the replacing answers hold a single entry: the size then tells a
    // replaced map from a merged or an untouched one.
    const qsizetype loadedSize = site->lang.size();
    QVERIFY(loadedSize > 1);
    if (status || failure != Failure::None) {
        m_fixture.backend().overrideRoute({.method = "GET",
                                           .path = u"/api/get-lang"_s,
                                           .status = status,
                                           .body = answer.isEmpty() ? std::nullopt : std::optional(answer),
                                           .failure = failure});
    }

    const Result<> result = awaitTask(site->getLanguage());
    QTEST(result.outcome(), "outcome");
    // The shell waits on this flag: no outcome may leave it set.
    QVERIFY(!dashboard->isLoading());
    QTEST(site->langCode(), "langCode");
    QTEST(site->rtl(), "rtl");
    QTEST(site->mirrored(), "mirrored");
    QTEST(site->translated(u"Home"_s), "home");
    // A wording missing from the map comes back as it is, which also holds for the maps with one
    // entry.
    QCOMPARE(site->translated(u"A wording nobody translated"_s), u"A wording nobody translated"_s);
    if (!answer.isEmpty())
        QCOMPARE(site->lang.size(), 1); // replaced as a whole
    else
        QCOMPARE(site->lang.size(), loadedSize);
    QCOMPARE(m_fixture.lastRequestTo(u"/api/get-lang"_s)->header("Authorization"), "Bearer null");
}

void TestSignedInState::setLanguage()
{
    signInStudent();
    SiteController *site = app_config::stctrl();
    QCOMPARE(site->langCode(), u"en"_s);
    // Attached before the change, since a spy counts only what is emitted after it was made.
    QSignalSpy localeChanges(site->uiLocale.notifier(), &RxNotifier::changed);

    QVERIFY(awaitTask(site->setLanguage(u"ar"_s)).isOk());
    // The choice is sent first and the new map is then fetched with a second request, so the order
    // of the two is part of the check.
    QCOMPARE(m_fixture.requestedPaths(), (QStringList{u"/api/set-lang"_s, u"/api/get-lang"_s}));
    QCOMPARE(m_fixture.lastJsonBodyTo(u"/api/set-lang"_s), R"({"lang":"ar"})");
    QCOMPARE(site->langCode(), u"ar"_s);
    QCOMPARE(site->uiLocale(), u"ar"_s);
    QVERIFY(localeChanges.count() >= 1);
    QVERIFY(site->mirrored());
    QCOMPARE(site->translated(u"Not verified"_s), u"غير مُفعّل"_s);
    QVERIFY(!site->dashboardController->isLoading());

    // A refused change keeps the Arabic map.
    m_fixture.backend().overrideRoute({.method = "POST", .path = u"/api/set-lang"_s, .status = 422});
    QVERIFY(awaitTask(site->setLanguage(u"xx"_s)).isNoResult());
    // As after a failed load, the code is empty while the Arabic map is still in use, so an empty
    // code does not mean that no translations are loaded.
    QCOMPARE(site->langCode(), QString());
    QCOMPARE(site->translated(u"Not verified"_s), u"غير مُفعّل"_s);
    QVERIFY(!site->dashboardController->isLoading());
}

QTEST_MAIN(TestSignedInState)
#include "test_signed_in_state.moc"

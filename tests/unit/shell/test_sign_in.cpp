/*
 * Drives the sign-in and register forms with clicks and key presses against a fake backend, then
 * checks the recorded requests, the field texts and the dashboard controller. Before each test,
 * init() resets the fixture, looks the controller up again and empties the request log, so counts
 * and last-request lookups see only that test's traffic. A test pushes a page, types, clicks,
 * waits for the asynchronous answer with the QTRY macros and only then compares. A route override
 * has to be in place before the click that sends the request.
 */
#include "shell_fixture.h"

#include "features/account/views/auth_form.h"
#include "features/account/views/auth_text_field.h"
#include "features/account/views/register_page.h"
#include "features/account/views/sign_in_page.h"

#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The lock at the end of a password field, as the user taps it.
QToolButton *lockOf(AuthTextField *field)
{
    // Takes a QToolButton found below the line edit, so it relies on the lock being the one tool
    // button there. A clear button or a second trailing action would make the result ambiguous.
    return field->lineEdit()->findChild<QToolButton *>();
}

// A text member of a request body; "<missing>" when the body has no such text.
QString textAt(const Json &body, const char *key)
{
    // An absent member, a null and a number all give "<missing>", which keeps them apart from
    // empty text: {"email":""} gives "", {"email":null} gives "<missing>".
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                               : u"<missing>"_s;
}

} // namespace

class TestSignIn : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fx.start(); }
    void init();
    void cleanupTestCase() { m_fx.reset(); }

    void emptyFieldsStillSend();
    void enterInThePasswordFieldSignsIn();
    void refusedSignInKeepsTextsAndHidesPassword_data();
    void refusedSignInKeepsTextsAndHidesPassword();
    void lockShowsAndHidesWithoutChangingText_data();
    void lockShowsAndHidesWithoutChangingText();
    void formsAreSharedBetweenPages();
    void signUp_data();
    void signUp();
    void validatorRunsOnceChanged();

private:
    // A page on the root stack, as a tab would show it.
    SignInPage *openPage()
    {
        // Made without a parent and deleted by no test; the returned pointer is for looking at the
        // page only.
        auto *page = new SignInPage;
        m_fx.navigator()->push(page);
        return page;
    }

    ShellFixture m_fx;
    DashboardController *m_dashboard = nullptr;
};

void TestSignIn::init()
{
    // The order matters. The lookup needs the registration done by dependencies(), and the log is
    // emptied last, after settle(), so that requests made during the set-up do not count in
    // requestCount() or turn up in lastRequestTo().
    m_fx.reset();
    DashboardBinding::dependencies();
    m_dashboard = Locator::instance().find<DashboardController>();
    app_config::stctrl();
    m_fx.settle();
    m_fx.backend().clearRequests();
}

void TestSignIn::emptyFieldsStillSend()
{
    SignInPage *page = openPage();
    // The delay keeps the request pending while the indicator is checked below.
    m_fx.backend().overrideRoute(
        {.method = "POST", .path = u"/api/login"_s, .delay = std::chrono::milliseconds(400)});
    QTest::mouseClick(page->signInButton(), Qt::LeftButton);
    // The form gives way to the indicator until the answer arrives.
    QVERIFY(page->isShowingIndicator());
    const QList<QWidget *> indicators = page->findChildren<QWidget *>(u"formIndicator"_s);
    // The page's own flag could be set with nothing on screen, so the widgets are checked too. One
    // visible indicator is enough, because the search also returns those of a form that is not on
    // show.
    QVERIFY(std::any_of(indicators.begin(), indicators.end(), [](QWidget *w) { return w->isVisible(); }));
    QTRY_VERIFY(!page->isShowingIndicator());

    const std::optional<fake::RecordedRequest> login = m_fx.lastRequestTo(u"/api/login"_s);
    QVERIFY(login);
    const Decoded<Json> body = json::parse(login->body);
    QVERIFY(body);
    // Equal to an empty string only when the member was sent as text, so these two lines also rule
    // out a body that leaves the empty fields out or sends null.
    QCOMPARE(textAt(*body, "email"), QString());
    QCOMPARE(textAt(*body, "password"), QString());
    QVERIFY(!m_dashboard->loggedIn());
}

void TestSignIn::enterInThePasswordFieldSignsIn()
{
    SignInPage *page = openPage();
    typeInto(page->emailField()->lineEdit(), QString::fromLatin1(fake::studentEmail));
    typeInto(page->passwordField()->lineEdit(), QString::fromLatin1(fake::studentPassword));
    page->passwordField()->lineEdit()->setFocus();
    QTest::keyClick(page->passwordField()->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY(m_dashboard->loggedIn());
    // Exactly one request: Return must not both submit the field and press the button.
    QCOMPARE(m_fx.requestCount(u"/api/login"_s), 1);
}

void TestSignIn::refusedSignInKeepsTextsAndHidesPassword_data()
{
    QTest::addColumn<QString>("email");
    // Does two jobs: it is the text expected on the page and, when not empty, it makes the test
    // override the login route.
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << QString::fromLatin1(fake::studentEmail) << QString();
    QTest::newRow("not verified") << QString::fromLatin1(fake::unverifiedEmail) << u"Not verified"_s;
}

void TestSignIn::refusedSignInKeepsTextsAndHidesPassword()
{
    QFETCH(QString, email);
    QFETCH(QString, message);
    // This refusal arrives with status 200 and success true; the null is_verify alone marks it.
    // The page shows its own "Not verified", not the "Please verify" of the answer.
    if (!message.isEmpty()) // the fake's unverified account signs in with any password of its own
        m_fx.backend().overrideRoute(
            {.method = "POST",
             .path = u"/api/login"_s,
             .status = 200,
             .body = R"({"success":true,"data":{"is_verify":null},"message":"Please verify"})"});
    SignInPage *page = openPage();
    // An earlier sign-in's welcome, kept by a refused sign-out, goes with the new attempt.
    m_dashboard->loginMessage.set(u"Login successful. Welcome back!"_s);
    typeInto(page->emailField()->lineEdit(), email);
    typeInto(page->passwordField()->lineEdit(), u"not-the-password"_s);
    // The password is made visible first, so that finding it hidden straight after the sign-in
    // click proves the click hid it.
    QTest::mouseClick(lockOf(page->passwordField()), Qt::LeftButton);
    QCOMPARE(page->passwordField()->lineEdit()->echoMode(), QLineEdit::Normal);

    QTest::mouseClick(page->signInButton(), Qt::LeftButton);
    QCOMPARE(page->passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
    QTRY_VERIFY(!m_dashboard->isLoading());
    QTRY_VERIFY(m_fx.notices()->isShowing());

    QCOMPARE(page->emailField()->lineEdit()->text(), email);
    QCOMPARE(page->passwordField()->lineEdit()->text(), u"not-the-password"_s);
    // In the "wrong password" row the expected text is empty, so the welcome set above must have
    // been cleared.
    QCOMPARE(page->loginMessage()->text(), message);
    QVERIFY(!m_dashboard->loggedIn());
    QVERIFY(!KeyValueStore::defaultStore().contains(u"token"_s));
}

void TestSignIn::lockShowsAndHidesWithoutChangingText_data()
{
    QTest::addColumn<int>("field");
    QTest::newRow("sign-in password") << 0;
    QTest::newRow("register password") << 1;
    QTest::newRow("register confirmation") << 2;
}

void TestSignIn::lockShowsAndHidesWithoutChangingText()
{
    QFETCH(int, field);
    SignInPage *page = openPage();
    // Rows 1 and 2 need the register form on show before their fields can be typed into and
    // clicked.
    if (field > 0)
        QTest::mouseClick(page->registerLink(), Qt::LeftButton);
    RegisterPage *reg = page->registerPage();
    AuthTextField *target = field == 0   ? page->passwordField()
                            : field == 1 ? reg->passwordField()
                                         : reg->confirmPasswordField();
    typeInto(target->lineEdit(), u"secret words"_s);
    QCOMPARE(target->lineEdit()->echoMode(), QLineEdit::Password);
    // QIcon has no equality operator, so the lock's picture is compared as pixels.
    const QImage closedLock = lockOf(target)->icon().pixmap(16, 16).toImage();

    QTest::mouseClick(lockOf(target), Qt::LeftButton);
    QCOMPARE(target->lineEdit()->echoMode(), QLineEdit::Normal);
    QVERIFY(lockOf(target)->icon().pixmap(16, 16).toImage() != closedLock);
    QTest::mouseClick(lockOf(target), Qt::LeftButton);
    QCOMPARE(target->lineEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(target->lineEdit()->text(), u"secret words"_s);
}

void TestSignIn::formsAreSharedBetweenPages()
{
    SignInPage *first = openPage();
    typeInto(first->emailField()->lineEdit(), u"someone@example.test"_s);
    QTest::mouseClick(first->registerLink(), Qt::LeftButton);
    typeInto(first->registerPage()->nameField()->lineEdit(), u"Someone"_s);

    // Another tab's page shows the same form with the same texts.
    SignInPage *second = openPage();
    // The link was clicked on the first page before the second one existed. The second opens on
    // the register form all the same, so the choice of form is shared as well as the texts.
    QVERIFY(first->isShowingRegister());
    QVERIFY(second->isShowingRegister());
    QCOMPARE(second->registerPage()->nameField()->lineEdit()->text(), u"Someone"_s);
    QCOMPARE(second->emailField()->lineEdit()->text(), u"someone@example.test"_s);
    m_fx.screenshot(u"register_light"_s);

    QTest::mouseClick(second->registerPage()->loginLink(), Qt::LeftButton);
    QVERIFY(!first->isShowingRegister());
    QVERIFY(!second->isShowingRegister());
    // Switching forms keeps what was typed.
    QCOMPARE(first->emailField()->lineEdit()->text(), u"someone@example.test"_s);
    // The register form is off show by now, so the name is read from the controller that holds it.
    QCOMPARE(m_dashboard->registerNameController(), u"Someone"_s);

    Themes::apply(ThemeMode::Dark);
    m_fx.screenshot(u"sign_in_dark"_s);
    QTest::mouseClick(second->registerLink(), Qt::LeftButton);
    m_fx.screenshot(u"register_dark"_s);
}

void TestSignIn::signUp_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("new student") << u"new.student@marvessa.test"_s << true;
    QTest::newRow("e-mail taken") << QString::fromLatin1(fake::studentEmail) << false;
}

void TestSignIn::signUp()
{
    QFETCH(QString, email);
    QFETCH(bool, accepted);
    // The refusal also comes with status 200, so success false in the body has to be enough to
    // keep the form open.
    if (!accepted)
        m_fx.backend().overrideRoute(
            {.method = "POST",
             .path = u"/api/signup"_s,
             .status = 200,
             .body = R"({"success":false,"message":"The email has already been taken."})"});
    SignInPage *page = openPage();
    QTest::mouseClick(page->registerLink(), Qt::LeftButton);
    RegisterPage *reg = page->registerPage();
    typeInto(reg->nameField()->lineEdit(), u"New Student"_s);
    typeInto(reg->emailField()->lineEdit(), email);
    typeInto(reg->passwordField()->lineEdit(), u"password123"_s);
    typeInto(reg->confirmPasswordField()->lineEdit(), u"password123"_s);
    QTest::mouseClick(reg->registerButton(), Qt::LeftButton);
    QVERIFY(reg->isShowingIndicator());
    QTRY_VERIFY(!m_dashboard->isLoading());

    const std::optional<fake::RecordedRequest> request = m_fx.lastRequestTo(u"/api/signup"_s);
    QVERIFY(request);
    const Decoded<Json> body = json::parse(request->body);
    QVERIFY(body);
    QCOMPARE(textAt(*body, "name"), u"New Student"_s);
    QCOMPARE(textAt(*body, "email"), email);
    QCOMPARE(textAt(*body, "phone"), QString()); // no field fills it

    QCOMPARE(page->isShowingRegister(), !accepted);
    const QList<AuthTextField *> fields{reg->nameField(), reg->emailField(), reg->passwordField(),
                                        reg->confirmPasswordField()};
    // One comparison serves both rows: after an accepted sign-up each field is empty, after a
    // refused one each still has its text.
    for (AuthTextField *field : fields)
        QCOMPARE(field->lineEdit()->text().isEmpty(), accepted);
    QCOMPARE(m_fx.notices()->isShowing(), accepted);
}

void TestSignIn::validatorRunsOnceChanged()
{
    // Declared before the field that is bound to it, so it is destroyed after it.
    Rx<QString> text{u"ab"_s};
    AuthTextField field(text, u"Password"_s, true, QChar(), {},
                        [](const QString &value) -> std::optional<QString> {
                            if (value.size() < 8)
                                return u"Password must be at-least 8 characters"_s;
                            return std::nullopt;
                        });
    field.show();
    // Nothing is said before the user has changed the field.
    QCOMPARE(field.message(), QString());
    // The starting text "ab" is already too short but stays unreported. Adding "c" gives 3
    // characters and the message; adding "defgh" gives 8, which is no longer below 8, and the
    // message goes.
    QTest::keyClicks(field.lineEdit(), u"c"_s);
    QCOMPARE(field.message(), u"Password must be at-least 8 characters"_s);
    QCOMPARE(text(), u"abc"_s);
    QTest::keyClicks(field.lineEdit(), u"defgh"_s);
    QCOMPARE(field.message(), QString());
    // A change made to the text elsewhere shows in the field.
    text.set(QString());
    QCOMPARE(field.lineEdit()->text(), QString());
}

// The Q_OBJECT class is declared in this .cpp, so its moc file has to be included after it.
QTEST_MAIN(TestSignIn)
#include "test_sign_in.moc"

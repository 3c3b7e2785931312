// The change-password screen against the fake backend: the checks under the fields, the request
// and what each answer leaves on the screen.

#include "account_fixture.h"

#include "features/account/controllers/change_password_controller.h"
#include "features/account/views/auth_text_field.h"
#include "features/account/views/change_password.h"
#include "core/i18n/translations.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;
using Failure = fake::RouteOverride::Failure;

namespace {

const QString changePath = u"/api/change-password"_s;

// Expected wording goes through the application's own lookup, so a row written in English holds
// whichever map is loaded.
QString translated(const QString &english)
{
    return app_config::stctrl()->translated(english);
}

// As the user types it: replaces the whole text through the input's editing (keyClicks cannot
// type characters outside the basic plane).
void type(AuthTextField *field, const QString &text)
{
    // The selection makes insert() replace the old text. With an empty text it deletes the
    // selection, which is how a row erases a field.
    field->lineEdit()->selectAll();
    field->lineEdit()->insert(text);
}

} // namespace

// Each row starts from a reset fixture, opens the screen, drives its real fields and buttons, then
// compares the screen, the notice and the backend's request log.
class TestChangePassword : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init() { m_fixture.reset(); }

    void checksUnderTheFields_data();
    void checksUnderTheFields();
    void answers_data();
    void answers();
    void onlyTheIndicatorShowsWhileSending();
    void withoutATokenNothingIsSent();
    void cancelClosesAndTheNextOpeningStartsEmpty();
    void wordingFollowsANewMap();

private:
    ChangePassword *openScreen()
    {
        // Signing in comes before the screen is opened, so that a press on the update button has a
        // token to send. The test without a token calls startControllers() instead.
        m_fixture.signIn();
        return m_fixture.open(new ChangePassword);
    }

    AccountFixture m_fixture;
};

void TestChangePassword::checksUnderTheFields_data()
{
    QTest::addColumn<QString>("field"); // "new" or "confirm"
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // English wording; empty: no message

    const QString tooShort = u"Password must be at-least 8 characters"_s;
    // This row and the next fix the boundary: eight units pass and seven are refused.
    QTest::newRow("8 units") << u"new"_s << QString() << u"abcdefgh"_s << QString();
    QTest::newRow("7 units") << u"new"_s << QString() << u"abcdefg"_s << tooShort;
    // Four characters outside the basic plane are eight UTF-16 units.
    QTest::newRow("8 units in 4 characters") << u"new"_s << QString() << u"😀😀😀😀"_s << QString();
    QTest::newRow("typed, then erased")
        << u"new"_s << QString() << QString() << u"Please type your password"_s;
    QTest::newRow("confirmation equal") << u"confirm"_s << u"abcdefgh"_s << u"abcdefgh"_s << QString();
    QTest::newRow("confirmation differs") << u"confirm"_s << u"abcdefgh"_s << u"abcdefgX"_s
                                          << u"New Password and Confirm Password is not same"_s;
    // The two texts are equal here, so the message can only come from the length check: a matching
    // confirmation is still measured.
    QTest::newRow("confirmation too short") << u"confirm"_s << u"abc"_s << u"abc"_s << tooShort;
}

void TestChangePassword::checksUnderTheFields()
{
    QFETCH(QString, field);
    QFETCH(QString, newPassword);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    ChangePassword *screen = openScreen();
    AuthTextField *checked = field == u"new" ? screen->newPasswordField() : screen->confirmPasswordField();
    QVERIFY(checked->message().isEmpty()); // nothing before the user has typed
    // Set through the controller rather than typed, so only the checked field has seen input. The
    // confirmation rows compare against this value; in the "new" rows it is empty and the typing
    // below replaces it.
    screen->controller()->newPasswordController.set(newPassword);
    // One character goes in first so that the row with an empty text is a real change. On an
    // untouched field, replacing nothing with nothing would leave the check unrun and the message
    // empty.
    type(checked, u"x"_s);
    type(checked, typed);

    QCOMPARE(checked->message(), message.isEmpty() ? QString() : translated(message));
    QCOMPARE(checked->lineEdit()->echoMode(), QLineEdit::Password);
}

void TestChangePassword::answers_data()
{
    QTest::addColumn<QStringList>("typed"); // old, new, confirmation
    QTest::addColumn<std::optional<fake::RouteOverride>>("answer");
    QTest::addColumn<QString>("noticeTitle");
    QTest::addColumn<QString>("noticeMessage");
    QTest::addColumn<bool>("cleared");

    const QString old = QString::fromLatin1(fake::studentPassword);
    const QStringList valid{old, u"brand-new-pass"_s, u"brand-new-pass"_s};
    // Builds an answer that replaces the fake's own for this path. A row that passes an empty
    // optional instead lets the fake judge the passwords itself.
    const auto answer = [](std::optional<QByteArray> body, Failure failure = Failure::None) {
        return std::optional<fake::RouteOverride>(fake::RouteOverride{
            .path = changePath, .status = 200, .body = std::move(body), .failure = failure});
    };
    // One fixed text covers the answers the screen cannot use. The rows pass it through
    // noticeText() because that is the form in which the notice shows it.
    const QString fixed = ChangePasswordController::failedNotice;

    QTest::newRow("changed") << valid << std::optional<fake::RouteOverride>() << u"Success"_s
                             << u"Password changed successfully"_s << true;
    QTest::newRow("wrong old password")
        << QStringList{u"not-my-password"_s, u"brand-new-pass"_s, u"brand-new-pass"_s}
        << std::optional<fake::RouteOverride>() << u"Error"_s << u"The old password is incorrect."_s << false;
    // The checks only advise: empty fields still go to the backend, which answers.
    QTest::newRow("empty fields") << QStringList{QString(), QString(), QString()}
                                  << std::optional<fake::RouteOverride>() << u"Error"_s
                                  << u"The old password is incorrect."_s << false;
    // The text "yes" does not count as true, and the message "Done" beside it is not shown either:
    // the fixed failure text appears.
    QTest::newRow("success not a boolean") << valid << answer(R"({"success":"yes","message":"Done"})"_ba)
                                           << u"Error"_s << AccountFixture::noticeText(fixed) << false;
    QTest::newRow("not JSON") << valid << answer("<html>"_ba) << u"Error"_s
                              << AccountFixture::noticeText(fixed) << false;
    QTest::newRow("no connection") << valid << answer(std::nullopt, Failure::DroppedConnection) << u"Error"_s
                                   << AccountFixture::noticeText(fixed) << false;
}

void TestChangePassword::answers()
{
    QFETCH(QStringList, typed);
    QFETCH(std::optional<fake::RouteOverride>, answer);
    QFETCH(QString, noticeTitle);
    QFETCH(QString, noticeMessage);
    QFETCH(bool, cleared);

    ChangePassword *screen = openScreen();
    if (answer)
        m_fixture.backend().overrideRoute(*answer);
    const QList<AuthTextField *> fields{screen->oldPasswordField(), screen->newPasswordField(),
                                        screen->confirmPasswordField()};
    for (qsizetype i = 0; i < fields.size(); ++i)
        type(fields.at(i), typed.at(i));
    // Drops what opening the screen asked for, so the log below holds only what the click causes.
    m_fixture.backend().clearRequests();

    AccountFixture::click(screen->updateButton());
    // The condition is tested before any waiting, so this relies on the click having started the
    // loading by the time it returns. Were loading to start later, the checks below would run too
    // early.
    QVERIFY(AccountFixture::waitUntil([screen] { return !screen->controller()->isLoading(); }));

    const QList<fake::RecordedRequest> sent = m_fixture.requestsTo(changePath);
    // Not a check for exactly one: in the dropped-connection row Qt may repeat the request, so the
    // first one is examined.
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.first().fields.size(), 3);
    // Names and values are compared by position, so the order of the form's fields is part of what
    // is checked.
    const QStringList names{u"old_password"_s, u"new_password"_s, u"confirm_password"_s};
    for (qsizetype i = 0; i < names.size(); ++i) {
        QCOMPARE(sent.first().fields.at(i).name, names.at(i));
        QCOMPARE(QString::fromUtf8(sent.first().fields.at(i).value), typed.at(i));
    }
    QCOMPARE(m_fixture.noticeTitle(), noticeTitle);
    QCOMPARE(m_fixture.noticeMessage(), noticeMessage);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // A failed change keeps what was typed, so the user can correct it; only success empties
        // the fields.
        QCOMPARE(fields.at(i)->lineEdit()->text(), cleared ? QString() : typed.at(i));
        // A form emptied after success starts afresh: no "Please type your password" in red.
        if (cleared)
            QCOMPARE(fields.at(i)->message(), QString());
    }
    // The screen stays open after success too; closing it is left to the user.
    QVERIFY(m_fixture.isOpen(screen));
    QVERIFY(!screen->isShowingIndicator());
}

void TestChangePassword::onlyTheIndicatorShowsWhileSending()
{
    ChangePassword *screen = openScreen();
    // The 400 ms delay holds the answer back, so the waiting loop can observe the indicator before
    // it goes away again.
    m_fixture.backend().overrideRoute({.path = changePath, .delay = std::chrono::milliseconds(400)});

    AccountFixture::click(screen->updateButton());
    QVERIFY(AccountFixture::waitUntil([screen] { return screen->isShowingIndicator(); }));
    QVERIFY(!screen->updateButton()->isVisible());
    QVERIFY(AccountFixture::waitUntil([screen] { return !screen->isShowingIndicator(); }));
    QVERIFY(screen->updateButton()->isVisible());
}

void TestChangePassword::withoutATokenNothingIsSent()
{
    // Starts the controllers without signing in, which leaves them with no token.
    m_fixture.startControllers();
    auto *screen = m_fixture.open(new ChangePassword);
    m_fixture.backend().clearRequests();

    AccountFixture::click(screen->updateButton());
    // Gives a request that was sent after all the time to reach the log; checking at once could
    // pass too early.
    m_fixture.settle();

    QVERIFY(m_fixture.requestsTo(changePath).isEmpty());
    QVERIFY(!screen->isShowingIndicator());
}

void TestChangePassword::cancelClosesAndTheNextOpeningStartsEmpty()
{
    ChangePassword *screen = openScreen();
    type(screen->oldPasswordField(), u"half-typed"_s);
    m_fixture.backend().clearRequests();

    AccountFixture::click(screen->cancelButton());
    // isOpen() only compares addresses, so it can be handed a page that has already left the
    // stack.
    QVERIFY(!m_fixture.isOpen(screen));
    // Runs pending deferred deletions now, so that an old page released through deleteLater() is
    // gone before the next one is made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto *again = m_fixture.open(new ChangePassword);
    QVERIFY(again->oldPasswordField()->lineEdit()->text().isEmpty());
    QVERIFY(m_fixture.requestsTo(changePath).isEmpty());
}

// A map arriving while the screen is open (a sign-in bringing another language) reaches its texts.
void TestChangePassword::wordingFollowsANewMap()
{
    ChangePassword *screen = openScreen();
    // Set after the screen has been built, so the texts can only change if the widgets follow the
    // map. The empty map set later brings the English keys back.
    i18n::map().set({{u"Old Password"_s, u"كلمة المرور القديمة"_s}, {u"Update Password"_s, u"تحديث"_s}});
    QCOMPARE(screen->oldPasswordField()->hintText(), u"كلمة المرور القديمة"_s);
    QCOMPARE(screen->updateButton()->text(), u"تحديث"_s);
    i18n::map().set({});
    QCOMPARE(screen->oldPasswordField()->hintText(), u"Old Password"_s);
    QCOMPARE(screen->updateButton()->text(), u"Update Password"_s);
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included below it.
QTEST_MAIN(TestChangePassword)
#include "test_change_password.moc"

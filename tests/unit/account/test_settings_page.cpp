// The settings page against the fake backend: its rows, the language sheet with the restart of
// the UI, the privacy address, and the deletion of the account.

#include "account_fixture.h"

#include "session/cart_controller.h"
#include "features/account/controllers/edit_profile_controller.h"
#include "engine/service.h"
#include "engine/services/url_launcher.h"
#include "features/shell/views/my_app.h"
#include "features/account/views/settings_page.h"
#include "core/i18n/translations.h"
#include "support/ink.h"
#include "support/reading_rows.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using Failure = fake::RouteOverride::Failure;

namespace {

// Stands in for the system's browser. Both calls answer before they return, with the value of
// opens, so a test needs no waiting to see the outcome.
class FakeUrlLauncher : public engine::UrlLauncher {
public:
    void canLaunch(const QUrl &, std::function<void(bool)> done) override { done(opens); }
    void launch(const QUrl &url, std::function<void(bool)> done) override
    {
        // Recorded before the answer and whatever opens says, so a launch that fails is counted
        // too.
        launched << url;
        if (done)
            done(opens);
    }

    bool opens = true;
    QList<QUrl> launched;
};

} // namespace

// The fixture and the launcher are shared by all tests, but init() resets only the fixture. A test
// that uses the launcher therefore has to set opens and clear launched itself.
class TestSettingsPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_fixture.reset(); }

    void rowsFollowTheSignedInState_data();
    void rowsFollowTheSignedInState();
    void rowsReadFromTheirIcon_data();
    void rowsReadFromTheirIcon();
    void theSheetShowsTheCurrentLanguage();
    void confirmSendsTheLanguageThenRestarts_data();
    void confirmSendsTheLanguageThenRestarts();
    void privacyOpensTheRootAddress();
    void deletion_data();
    void deletion();

private:
    AccountFixture m_fixture;
    std::shared_ptr<FakeUrlLauncher> m_launcher = std::make_shared<FakeUrlLauncher>();
};

void TestSettingsPage::initTestCase()
{
    m_fixture.start();
    // Published once for the whole run. The test keeps its own shared pointer to the same object,
    // through which it steers the answers and reads the addresses.
    engine::ServiceRegistry::instance().publish(engine::UrlLauncher::identifier, m_launcher);
}

void TestSettingsPage::rowsFollowTheSignedInState_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("guest") << false;
    QTest::newRow("student") << true;
}

void TestSettingsPage::rowsFollowTheSignedInState()
{
    QFETCH(bool, signedIn);

    // Either call brings up the controllers before the page is built; only signIn() also makes the
    // user a student.
    if (signedIn)
        m_fixture.signIn();
    else
        m_fixture.startControllers();
    auto *page = m_fixture.open(new SettingsPage);

    // A guest has no language row at all, not a hidden one: the pointer is null, so its text and
    // position are read only in the signed-in branch.
    QCOMPARE(page->languageRow() != nullptr, signedIn);
    QVERIFY(page->privacyRow()->isVisible());
    QVERIFY(page->deleteAccountRow()->isVisible());
    QVERIFY(page->privacyRow()->y() < page->deleteAccountRow()->y());
    if (signedIn) {
        QCOMPARE(page->languageRow()->text(), app_config::stctrl()->translated(u"Language"_s));
        QVERIFY(page->languageRow()->y() < page->privacyRow()->y());
    }
    // Opening the page fetches the languages offered.
    QVERIFY(!m_fixture.requestsTo(u"/api/languages"_s).isEmpty());
}

void TestSettingsPage::rowsReadFromTheirIcon_data()
{
    support::englishAndArabicRows();
}

// A row's text sits beside its icon at the start edge: the left in English, the right under
// Arabic, never across the row from it; the language picker's text starts there too.
void TestSettingsPage::rowsReadFromTheirIcon()
{
    QFETCH(bool, arabic);
    m_fixture.signIn();
    i18n::uiLocale().set(arabic ? u"ar"_s : u"en"_s);
    // A failed check returns from the function early. The guard still puts English back, so that
    // the tests after it do not run mirrored.
    const auto restore = qScopeGuard([] { i18n::uiLocale().set(u"en"_s); });
    auto *page = m_fixture.open(new SettingsPage);
    for (QPushButton *row : {page->languageRow(), page->privacyRow(), page->deleteAccountRow()}) {
        // The bounds cover icon and text together. If the text sat at the far edge from its icon,
        // they would span most of the row and fail the half-width check.
        const QRect ink = support::Ink(row).bounds();
        const QString where = u"%1: ink at x %2 to %3 of %4"_s.arg(row->objectName()).arg(ink.left()).arg(ink.right()).arg(row->width());
        QVERIFY2(ink.width() < row->width() / 2, qPrintable(where));
        // The ink has to begin within 40 pixels of the start edge. In a row 300 wide that means a
        // left below 40 in English and a right of at least 260 in Arabic.
        QVERIFY2(arabic ? ink.right() >= row->width() - 40 : ink.left() < 40, qPrintable(where));
    }
    // The language sheet's picker shows its language from the same side.
    AccountFixture::click(page->languageRow());
    QVERIFY(page->languageSheet());
    auto *picker = page->languageSheet()->findChild<QComboBox *>(u"languagePicker"_s);
    // Without a text in the picker, the measured ink would say nothing about where the text
    // starts.
    QVERIFY(picker && !picker->currentText().isEmpty());
    const QRect ink = support::Ink(picker).bounds();
    const QString where = u"picker: ink at x %1 to %2 of %3"_s.arg(ink.left()).arg(ink.right()).arg(picker->width());
    QVERIFY2(arabic ? ink.right() >= picker->width() - 40 : ink.left() < 40, qPrintable(where));
}

// The height check at the end allows two pixels for rounding: in a host 800 high the target is
// 320, so 318 to 322 pass.
void TestSettingsPage::theSheetShowsTheCurrentLanguage()
{
    m_fixture.signIn();
    auto *page = m_fixture.open(new SettingsPage);
    QCOMPARE(app_config::stctrl()->langCode(), u"en"_s);

    AccountFixture::click(page->languageRow());
    QVERIFY(page->languageSheet());
    auto *picker = page->languageSheet()->findChild<QComboBox *>(u"languagePicker"_s);
    QVERIFY(picker);
    // Two languages are on offer, with Arabic at index 1; confirmSendsTheLanguageThenRestarts()
    // relies on that index when it chooses another language.
    QCOMPARE(picker->count(), 2);
    QCOMPARE(picker->currentText(), u"English"_s);
    QCOMPARE(picker->itemText(1), u"العربية"_s);
    // About 40 % of the window's height.
    QVERIFY(qAbs(page->languageSheet()->height() - m_fixture.host().height() * 2 / 5) <= 2);
}

// An empty answer leaves the route to the backend's normal behaviour. Any reply, even a 422, leads
// to a restart; only the dropped connection does not.
void TestSettingsPage::confirmSendsTheLanguageThenRestarts_data()
{
    QTest::addColumn<int>("chosen"); // -1: the entry is left as it is
    QTest::addColumn<std::optional<fake::RouteOverride>>("answer");
    QTest::addColumn<QByteArray>("sentCode");
    QTest::addColumn<bool>("restarted");

    QTest::newRow("another language") << 1 << std::optional<fake::RouteOverride>() << "ar"_ba << true;
    QTest::newRow("unchanged entry") << -1 << std::optional<fake::RouteOverride>() << "en"_ba << true;
    QTest::newRow("refused: the UI restarts anyway")
        << 1
        << std::optional<fake::RouteOverride>(fake::RouteOverride{.path = u"/api/set-lang"_s, .status = 422})
        << "ar"_ba << true;
    QTest::newRow("no answer: the sheet stays")
        << 1
        << std::optional<fake::RouteOverride>(
               fake::RouteOverride{.path = u"/api/set-lang"_s, .failure = Failure::DroppedConnection})
        << "ar"_ba << false;
}

void TestSettingsPage::confirmSendsTheLanguageThenRestarts()
{
    QFETCH(int, chosen);
    QFETCH(std::optional<fake::RouteOverride>, answer);
    QFETCH(QByteArray, sentCode);
    QFETCH(bool, restarted);

    m_fixture.signIn();
    // A plain widget plays the running UI. A restart replaces it with a MyApp, so the type of the
    // child tells whether one took place.
    auto *root = new RestartApp(new QWidget);
    // The restart may destroy the old tree, so it is held by a QPointer, which can still be tested
    // afterwards.
    const QPointer<QWidget> firstTree = root->child();
    auto *page = m_fixture.open(new SettingsPage);
    if (answer)
        m_fixture.backend().overrideRoute(*answer);
    AccountFixture::click(page->languageRow());
    auto *picker = page->languageSheet()->findChild<QComboBox *>(u"languagePicker"_s);
    if (chosen >= 0) {
        picker->setCurrentIndex(chosen);
        // setCurrentIndex() does not emit activated(), which QComboBox reserves for a choice made
        // by the user, so the signal is sent by hand.
        emit picker->activated(chosen);
    }
    // Drops what opening the page and the sheet requested, so that the language request comes
    // first in the list checked below.
    m_fixture.backend().clearRequests();

    AccountFixture::click(page->languageSheet()->findChild<QPushButton *>(u"confirmLanguageButton"_s));
    // Makes sure a request was recorded before first() is called on the list further down, which
    // must not be empty.
    QVERIFY(AccountFixture::waitUntil([&] { return !m_fixture.requestsTo(u"/api/set-lang"_s).isEmpty(); }));
    m_fixture.settle();

    const fake::RecordedRequest sent = m_fixture.requestsTo(u"/api/set-lang"_s).first();
    // The body is compared byte for byte; for Arabic it is {"lang":"ar"}.
    QCOMPARE(sent.body, R"({"lang":")"_ba + sentCode + R"("})"_ba);
    // After a refusal the stored language is not fetched, while an accepted change is followed
    // directly by that fetch. The dropped connection matches neither branch, so its later requests
    // are not checked.
    if (answer && answer->failure == Failure::None)
        QVERIFY(m_fixture.requestsTo(u"/api/get-lang"_s).isEmpty());
    else if (!answer)
        QCOMPARE(m_fixture.requestedPaths().mid(0, 2), (QStringList{u"/api/set-lang"_s, u"/api/get-lang"_s}));
    // A destroyed old tree counts as a restart just as a replaced child does.
    QCOMPARE(firstTree.isNull() || root->child() != firstTree, restarted);
    QCOMPARE(qobject_cast<MyApp *>(root->child()) != nullptr, restarted);
    if (!restarted)
        QVERIFY(page->languageSheet());
    // The root was created without a parent, so nothing else deletes it.
    delete root;
}

void TestSettingsPage::privacyOpensTheRootAddress()
{
    m_fixture.startControllers();
    auto *page = m_fixture.open(new SettingsPage);
    // The launcher outlives the single test, so addresses from earlier clicks are removed before
    // counting.
    m_launcher->launched.clear();

    for (bool opens : {true, false}) {
        m_launcher->opens = opens;
        AccountFixture::click(page->privacyRow());
        QVERIFY(!m_fixture.noticeShowing()); // a browser that fails to open shows nothing
    }
    const QUrl root(m_fixture.backend().rootUrl());
    // One entry for each click, the failed one included, as the fake records before it answers.
    QCOMPARE(m_launcher->launched, (QList<QUrl>{root, root}));
}

// Sending and deleting are separate columns because a wrong password does reach the backend and
// yet deletes nothing.
void TestSettingsPage::deletion_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("empty password sends nothing") << QString() << false << false;
    QTest::newRow("wrong password") << u"wrong-one"_s << true << false;
    QTest::newRow("deleted") << QString::fromLatin1(fake::studentPassword) << true << true;
}

void TestSettingsPage::deletion()
{
    QFETCH(QString, password);
    QFETCH(bool, sent);
    QFETCH(bool, deleted);

    DashboardController *dashboard = m_fixture.signIn();
    // Puts a setting unrelated to the session into the store. If it is gone afterwards, the
    // deletion emptied the whole store; if the deletion fails, it keeps the store from being
    // empty.
    KeyValueStore::defaultStore().write(u"isDarkMode"_s, true);
    auto *page = m_fixture.open(new SettingsPage);
    m_fixture.backend().clearRequests();

    AccountFixture::click(page->deleteAccountRow());
    // A successful deletion destroys the dialog, which the QPointer shows by turning null; in the
    // other rows it must still be there.
    const QPointer<QWidget> dialog = page->deleteAccountDialog();
    QVERIFY(dialog);
    auto *field = dialog->findChild<QLineEdit *>(u"deletePasswordField"_s);
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    // For the empty password this types nothing, so the form is submitted untouched.
    QTest::keyClicks(field, password);
    AccountFixture::click(dialog->findChild<QPushButton *>(u"submitDeletionButton"_s));
    m_fixture.settle();

    QCOMPARE(!m_fixture.requestsTo(u"/api/account-delete"_s).isEmpty(), sent);
    QCOMPARE(dialog.isNull(), deleted);
    QCOMPARE(m_fixture.isOpen(page), !deleted);
    const KeyValueStore &store = KeyValueStore::defaultStore();
    // Local data and session go together or not at all: after a failed attempt the settings, the
    // token and the signed-in state must all remain.
    QCOMPARE(store.keys().isEmpty(), deleted);
    QCOMPARE(!KeyValueStore::preferences().readText(u"token"_s).has_value(), deleted);
    QCOMPARE(dashboard->loggedIn(), !deleted);
    if (deleted)
        QVERIFY(dashboard->cartController->cartList.isEmpty());
    else
        QCOMPARE(field->text(), password); // the dialog keeps what was typed
}

QTEST_MAIN(TestSettingsPage)
#include "test_settings_page.moc"

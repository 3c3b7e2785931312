// The edit-profile screen against the fake backend, and how the three account screens look in
// both themes.

#include "account_fixture.h"

#include "config/themes.h"
#include "core/i18n/translations.h"
#include "features/account/controllers/edit_profile_controller.h"
#include "ui/kit/custom_input_field.h"
#include "features/account/views/change_password.h"
#include "features/account/views/edit_profile_page.h"
#include "features/account/views/settings_page.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QImage>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// Builds the body of a user answer in which only the image value varies. The argument goes in as
// raw JSON, so the caller brings the quotes: "null" yields a JSON null, while R"("")" yields an
// empty string.
QByteArray profileWithImage(const char *image)
{
    return R"({"success":true,"data":{"id":2,"name":"Sara Haddad","email":"student@marvessa.test",)"
           R"("phone":"0550123456","country":null,"state":null,"image":)"_ba +
           image + R"(},"message":"Getting user info"})";
}

} // namespace

// One fixture serves the whole class: it is started once, reset before each test, and each test
// signs in on it before building a page. What lives outside the fixture, the static file picker
// and the theme, is put back in cleanup().
class TestEditProfilePage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture.start(); }
    void init() { m_fixture.reset(); }
    void cleanup()
    {
        // The picker is static, so the lambda set by aPickedFileReplacesTheProfilePicture() would
        // otherwise live on and return a path into a temporary folder that is already removed.
        EditProfile::setFilePicker({});
        // An open settings page fetches the languages again on a theme change; the last test
        // must not end the program with that request in flight.
        const QWidgetList widgets = QApplication::allWidgets();
        const bool settingsOpen = std::any_of(widgets.begin(), widgets.end(),
                                              [](QWidget *w) { return qobject_cast<SettingsPage *>(w); });
        // wait() runs the event loop until the languages signal a change, for five seconds at
        // most. It is called only if a settings page exists, as without one the wait could run out
        // and fail the test.
        QSignalSpy languages(app_config::stctrl()->languages.notifier(), &RxNotifier::changed);
        Themes::apply(ThemeMode::Light);
        if (settingsOpen)
            QVERIFY(languages.wait());
    }

    void opensWithTheIndicatorThenTheFilledForm();
    void profilePicture_data();
    void profilePicture();
    void aPickedFileReplacesTheProfilePicture();
    void anEmptyNameIsNotSent();
    void cancelClosesWithoutSending();
    void eachOpeningStartsAfresh();
    void wordingFollowsANewMap();
    void screensInBothThemes_data();
    void screensInBothThemes();

private:
    AccountFixture m_fixture;
};

// A map arriving while the page is open (a sign-in bringing another language) reaches its texts.
void TestEditProfilePage::wordingFollowsANewMap()
{
    m_fixture.signIn();
    auto *page = new EditProfile;
    m_fixture.navigator().push(page);
    // The keys are the English texts. The checks follow without a turn of the event loop, so the
    // page has to take over a new map at once.
    i18n::map().set({{u"Full Name"_s, u"الاسم الكامل"_s}, {u"Update Information"_s, u"تحديث"_s}});
    QCOMPARE(page->nameField()->placeholderText(), u"الاسم الكامل"_s);
    QCOMPARE(page->updateButton()->text(), u"تحديث"_s);
    // With an empty map the keys themselves are shown, which brings back the English wording.
    i18n::map().set({});
    QCOMPARE(page->nameField()->placeholderText(), u"Full Name"_s);
    QCOMPARE(page->updateButton()->text(), u"Update Information"_s);
}

void TestEditProfilePage::opensWithTheIndicatorThenTheFilledForm()
{
    m_fixture.signIn();
    // Holding the cities answer back for 400 ms keeps the page loading long enough for the
    // indicator and the empty name to be seen.
    m_fixture.backend().overrideRoute({.path = u"/api/cities/1"_s, .delay = std::chrono::milliseconds(400)});
    auto *page = new EditProfile;
    // Pushed directly rather than through open(), because the page is wanted while it still loads;
    // eachOpeningStartsAfresh() reads the filled name straight after open().
    m_fixture.navigator().push(page);

    QVERIFY(page->isShowingIndicator());
    QVERIFY(page->nameField()->text().isEmpty());
    // The form shows once the profile and its countries, states and cities are in.
    QVERIFY(AccountFixture::waitUntil([page] { return !page->isShowingIndicator(); }));
    // Proves that the delayed route was really asked; otherwise the delay would have had no part
    // in the wait.
    QVERIFY(!m_fixture.requestsTo(u"/api/cities/1"_s).isEmpty());
    QCOMPARE(page->nameField()->text(), u"Sara Haddad"_s);
    QCOMPARE(page->emailField()->text(), QString::fromLatin1(fake::studentEmail));
    QCOMPARE(page->phoneField()->text(), u"0550123456"_s);
    QCOMPARE(page->nameField()->placeholderText(), app_config::stctrl()->translated(u"Full Name"_s));
}

// Three different causes must end in the same Failed state: a null image, an empty address, and a
// loopback address whose port is expected to refuse the connection, so that no outside network is
// needed.
void TestEditProfilePage::profilePicture_data()
{
    QTest::addColumn<QByteArray>("profile"); // empty: the seeded student, whose picture loads
    QTest::addColumn<NetworkImageWidget::State>("state");

    QTest::newRow("picture of the profile") << QByteArray() << NetworkImageWidget::State::Loaded;
    QTest::newRow("no picture") << profileWithImage("null") << NetworkImageWidget::State::Failed;
    QTest::newRow("empty address") << profileWithImage(R"("")") << NetworkImageWidget::State::Failed;
    QTest::newRow("nothing there") << profileWithImage(R"("http://127.0.0.1:1/none.png")")
                                   << NetworkImageWidget::State::Failed;
}

void TestEditProfilePage::profilePicture()
{
    QFETCH(QByteArray, profile);
    QFETCH(NetworkImageWidget::State, state);

    m_fixture.signIn();
    // The override has to stand before open(), since opening the page is what requests the
    // profile.
    if (!profile.isEmpty())
        m_fixture.backend().overrideRoute({.method = "GET", .path = u"/api/user"_s, .body = profile});
    auto *page = m_fixture.open(new EditProfile);

    NetworkImageWidget *picture = page->networkPicture();
    // The picture may still be loading when the form is filled. Waiting for the end of Loading,
    // not for the expected state, lets a wrong result show up in the comparison instead of as a
    // timeout.
    QVERIFY(AccountFixture::waitUntil(
        [picture] { return picture->state() != NetworkImageWidget::State::Loading; }));
    QCOMPARE(picture->state(), state);
    QVERIFY(picture->isVisible());
    QVERIFY(page->pickedPicture()->isHidden());
    // What stands in for a missing picture is the profile asset, drawn in the circle.
    if (state == NetworkImageWidget::State::Failed) {
        // The state does not tell what was painted, so the widget is rendered and its centre pixel
        // must differ from plain gray.
        const QImage drawn = picture->grab().toImage();
        QVERIFY(drawn.pixelColor(drawn.rect().center()) != QColor(Qt::gray));
    }
    // The shimmer stays in the page and is merely hidden, so it is looked up by name and asked for
    // its visibility.
    QCOMPARE(page->findChild<QWidget *>(u"profilePictureShimmer"_s)->isVisible(), false);
}

void TestEditProfilePage::aPickedFileReplacesTheProfilePicture()
{
    m_fixture.signIn();
    auto *page = m_fixture.open(new EditProfile);
    QTemporaryDir dir;
    // PNG is lossless and this format has no transparency, so the red read back from the page can
    // be compared exactly.
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = dir.filePath(u"red.png"_s);
    QVERIFY(red.save(path));
    // Answers at once in place of a file dialog. The path is captured by value because the lambda
    // stays installed until cleanup(), after this test's locals are gone.
    EditProfile::setFilePicker([path](QWidget *, const QStringList &) { return path; });

    AccountFixture::click(page->chooseImageButton());

    QVERIFY(page->pickedPicture()->isVisible());
    QVERIFY(page->networkPicture()->isHidden());
    const QImage shown = page->pickedPicture()->grab().toImage();
    QCOMPARE(shown.pixelColor(shown.rect().center()), QColor(Qt::red));
    QVERIFY(shown.pixelColor(1, 1) != QColor(Qt::red)); // cropped to a circle
}

void TestEditProfilePage::anEmptyNameIsNotSent()
{
    m_fixture.signIn();
    auto *page = m_fixture.open(new EditProfile);
    page->nameField()->selectAll();
    QTest::keyClick(page->nameField(), Qt::Key_Delete);
    // Opening the page sends requests of its own; they are dropped here so that the list holds
    // only what the click causes.
    m_fixture.backend().clearRequests();

    AccountFixture::click(page->updateButton());
    // Requests are sent asynchronously, so a look at the list straight after the click could miss
    // one.
    m_fixture.settle();

    QVERIFY(m_fixture.backend().requests().isEmpty());
    QCOMPARE(m_fixture.noticeMessage(), AccountFixture::noticeText(u"Name and Email must be filled"_s));
    // The refusal leaves the form as it was: the name stays empty instead of being filled in
    // again, and the email is kept.
    QVERIFY(page->nameField()->text().isEmpty());
    QCOMPARE(page->emailField()->text(), QString::fromLatin1(fake::studentEmail));
}

void TestEditProfilePage::cancelClosesWithoutSending()
{
    m_fixture.signIn();
    auto *page = m_fixture.open(new EditProfile);
    // Leaves an unsaved change in the form, so cancelling has something to discard.
    QTest::keyClicks(page->nameField(), u" edited"_s);
    m_fixture.backend().clearRequests();

    AccountFixture::click(page->cancelButton());
    m_fixture.settle();

    // The page may already be released, so its pointer is only handed to isOpen() and no longer
    // dereferenced.
    QVERIFY(!m_fixture.isOpen(page));
    QVERIFY(m_fixture.backend().requests().isEmpty());
}

void TestEditProfilePage::eachOpeningStartsAfresh()
{
    m_fixture.signIn();
    auto *first = m_fixture.open(new EditProfile);
    // A QPointer turns null when its object is destroyed, which makes the release of the
    // controller observable.
    const QPointer<EditProfileController> firstController = first->controller();
    QTest::keyClicks(first->nameField(), u" edited"_s);
    AccountFixture::click(first->cancelButton());
    // deleteLater() only posts an event that waits for the event loop. Sending the deferred
    // deletes here, for all objects, carries them out before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(firstController.isNull()); // released with its screen
    m_fixture.backend().clearRequests();

    auto *second = m_fixture.open(new EditProfile);
    // A page reusing the first one's data would send nothing here. Only the first two paths are
    // compared, which leaves the requests after them open.
    QCOMPARE(m_fixture.requestedPaths().mid(0, 2), (QStringList{u"/api/user"_s, u"/api/countries"_s}));
    QCOMPARE(second->nameField()->text(), u"Sara Haddad"_s);
}

void TestEditProfilePage::screensInBothThemes_data()
{
    QTest::addColumn<ThemeMode>("mode");
    QTest::newRow("light") << ThemeMode::Light;
    QTest::newRow("dark") << ThemeMode::Dark;
}

// Each screen is opened in turn and checked for the theme's background. The deletion dialog and
// the language sheet are only opened and, if a folder is set, saved; no pixel of theirs is
// checked.
void TestEditProfilePage::screensInBothThemes()
{
    QFETCH(ThemeMode, mode);

    m_fixture.signIn();
    Themes::apply(mode);
    // Set ACCOUNT_SCREENSHOTS to a folder to keep the pictures.
    const QString folder = qEnvironmentVariable("ACCOUNT_SCREENSHOTS");
    // Part of the file name: edit_profile in the dark theme becomes edit_profile_dark.png, so the
    // two rows do not overwrite each other.
    const QString suffix = mode == ThemeMode::Dark ? u"dark"_s : u"light"_s;
    // Returns the result instead of checking it, since QVERIFY leaves its function with a plain
    // return, which does not fit a lambda yielding bool. A failure is thus also reported at the
    // line of the screen concerned.
    const auto look = [&](QWidget *page, const QString &name) {
        m_fixture.open(page);
        QTest::qWait(100);
        const QImage shot = m_fixture.host().grab().toImage();
        if (!folder.isEmpty())
            shot.save(QDir(folder).filePath(name + u'_' + suffix + u".png"_s));
        // Somewhere low on the page nothing but the theme's background shows.
        return shot.pixel(4, shot.height() - 4) == Themes::current().pageBackground.rgb();
    };

    QVERIFY(look(new EditProfile, u"edit_profile"_s));
    QVERIFY(look(new ChangePassword, u"change_password"_s));
    auto *settings = new SettingsPage;
    QVERIFY(look(settings, u"settings"_s));
    settings->_deleteAccountDialog();
    QTest::qWait(100);
    if (!folder.isEmpty())
        m_fixture.host().grab().save(QDir(folder).filePath(u"settings_delete_"_s + suffix + u".png"_s));
    // Takes the dialog away first, so that the language sheet is opened over the bare settings
    // page.
    m_fixture.navigator().pop();
    settings->openLanguageSheet();
    QTest::qWait(100);
    if (!folder.isEmpty())
        m_fixture.host().grab().save(QDir(folder).filePath(u"settings_language_"_s + suffix + u".png"_s));
}

// The class with Q_OBJECT is declared in a source file, so its generated .moc has to be included
// below.
QTEST_MAIN(TestEditProfilePage)
#include "test_edit_profile_page.moc"

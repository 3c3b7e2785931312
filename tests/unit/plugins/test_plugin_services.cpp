/*
 * Tests the plug-in services by replacing the desktop around them: small shell scripts play
 * xdg-mime and xdg-open, and a QObject receives the URLs that go through QDesktopServices.
 * initTestCase sets up this environment before it registers the plug-ins, and the tests then call
 * the services and compare the answers with what the scripts logged, what m_opened collected, or
 * what reached the clipboard, the disk or the console. PATH and m_opened are shared by the tests,
 * so cleanup resets both after each test and data row. Tests may therefore change PATH without
 * restoring it.
 */
#include "plugin_test_support.h"

#include "engine/services/document_opener.h"
#include "engine/services/local_notifications.h"
#include "engine/services/media_engine.h"
#include "engine/services/permissions.h"
#include "engine/services/screen_brightness.h"
#include "engine/services/screen_geometry.h"
#include "engine/services/secure_storage.h"
#include "engine/services/sharing.h"
#include "engine/services/url_launcher.h"
#include "engine/services/video_playback.h"
#include "engine/services/video_surface.h"
#include "engine/services/web_view.h"
#include "engine/services/window_manager.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <optional>
#include <sys/stat.h>

using namespace engine;
using namespace Qt::StringLiterals;

// Lets the data tables carry OpenResult as a column type. The macro has to stand at global scope,
// so it comes before the anonymous namespace.
Q_DECLARE_METATYPE(engine::OpenResult)

namespace {

// Returns only the permission bits, so a regular file of mode 0100644 gives 0644. A failed stat
// gives -1, which no real mode can equal, so comparisons with an expected mode fail for a missing
// file.
int modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

void writeExecutable(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Linux refuses to execute a file that is still open for writing, so the script must be closed
    // before a test can run it.
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Waits for an asynchronous answer; nothing is answered synchronously by a platform facility.
template <class T> class Answer {
public:
    // The returned lambda stores into this object through its pointer, so the Answer must stay in
    // place and outlive the pending call.
    auto callback()
    {
        return [this](T value) { m_value = std::move(value); };
    }
    bool answered() const { return m_value.has_value(); }
    // Valid only once answered() is true, as the optional is dereferenced without a check.
    const T &value() const { return *m_value; }

private:
    std::optional<T> m_value;
};

} // namespace

// Qt Test pairs each function with the one of the same name ending in _data and runs it once per
// row, calling cleanup() after each of them.
class TestPluginServices : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void eachServiceIsPublishedUnderItsIdentifier();
    void urlLauncherCanLaunch_data();
    void urlLauncherCanLaunch();
    void urlLauncherHandsAddressesToTheDesktop();
    void documentOpener_data();
    void documentOpener();
    void secureStorageFallbackFile();
    void notificationsKeepTheirChannels();
    void standInsAnswerAsTheApplicationExpects();
    void sharingUsesClipboardAndFolder();
    void windowManagerActsOnTheMainWindow();

private:
    QTemporaryDir m_tools; // stand-ins for the desktop's handler database and its opener
    QTemporaryDir m_openerOnly; // the opener without a handler database
    QTemporaryDir m_files;
    // The PATH the process started with, put back when all tests are done.
    QByteArray m_path;
    plugin_test::OpenedUrls m_opened;
};

void TestPluginServices::initTestCase()
{
    // Redirects the standard locations to test directories, so that the secure storage test does
    // not write into the user's own application data.
    QStandardPaths::setTestModeEnabled(true);
    // No credential store can answer without a session bus: secure storage keeps its file.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Without the bus address variable, D-Bus libraries may look for a socket named bus in this
    // directory. The temporary directory is still empty, so none is found.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_files.path()));

    // For a type it does not know, the script prints nothing and still exits with 0, so "no
    // handler" shows as empty output and not as a failure.
    writeExecutable(m_tools.filePath(QStringLiteral("xdg-mime")), R"(#!/bin/sh
[ "$1 $2" = "query default" ] || exit 1
case "$3" in
  x-scheme-handler/zoommtg) echo zoom.desktop ;;
  text/plain) echo editor.desktop ;;
esac
)");
    // The desktop's opener: it fails for a file named "broken", keeps running for one named
    // "stays-open" (as the generic opener does while the application runs) and opens the rest.
    const QByteArray opener = R"(#!/bin/sh
echo "$1" >> "$0.log"
case "$1" in
  *broken*) echo "xdg-open: no method available for opening '$1'" >&2; exit 3 ;;
  *stays-open*) exec /bin/sleep 60 ;;
esac
)";
    // The same opener goes into both directories, so the only difference between them is whether
    // xdg-mime is present. It logs next to itself through $0, which gives each directory its own
    // xdg-open.log. It calls sleep by its full path because PATH will hold nothing but the script
    // directory.
    writeExecutable(m_tools.filePath(QStringLiteral("xdg-open")), opener);
    writeExecutable(m_openerOnly.filePath(QStringLiteral("xdg-open")), opener);
    m_path = qgetenv("PATH");
    // PATH is replaced and not extended, so the real desktop tools cannot be found by name and no
    // test opens an actual application.
    qputenv("PATH", QFile::encodeName(m_tools.path()));

    // Addresses of these schemes now end up in m_opened.urls. The method is looked up by its name
    // as a string, so it must match the invokable open() of OpenedUrls. cleanupTestCase has to
    // name the same schemes.
    for (const QString &scheme : {u"file"_s, u"https"_s, u"zoommtg"_s})
        QDesktopServices::setUrlHandler(scheme, &m_opened, "open");

    plugin_test::registerAllPlugins();
}

void TestPluginServices::cleanupTestCase()
{
    for (const QString &scheme : {u"file"_s, u"https"_s, u"zoommtg"_s})
        QDesktopServices::unsetUrlHandler(scheme);
    qputenv("PATH", m_path);
}

// Also runs after a test that stopped early on a failed check, so a changed PATH or leftover URLs
// cannot spill into the next one.
void TestPluginServices::cleanup()
{
    qputenv("PATH", QFile::encodeName(m_tools.path()));
    m_opened.urls.clear();
}

void TestPluginServices::eachServiceIsPublishedUnderItsIdentifier()
{
    QVERIFY(service<LocalNotifications>());
    QVERIFY(service<WebViewFactory>());
    QVERIFY(service<SecureStorage>());
    QVERIFY(service<MediaEngine>());
    QVERIFY(service<VideoSurface>());
    QVERIFY(service<DocumentOpener>());
    QVERIFY(service<Permissions>());
    QVERIFY(service<ScreenBrightness>());
    QVERIFY(service<ScreenGeometry>());
    QVERIFY(service<Sharing>());
    QVERIFY(service<UrlLauncher>());
    QVERIFY(service<VideoPlayback>());
    QVERIFY(service<WindowManager>());
    // Looking a service up by its text identifier and by its type must lead to the same object.
    QCOMPARE(ServiceRegistry::instance().find("url_launcher"), service<UrlLauncher>());

    // Registration must not pull in the browser engine or the media framework.
    QVERIFY(!plugin_test::isMapped("libQt6WebEngineCore"));
    QVERIFY(!plugin_test::isMapped("libQt6Multimedia"));
}

// The xdg-mime script names a handler only for zoommtg, so the https, mailto and file rows expect
// a yes that does not depend on it. The rows with handlerDatabase set to false run with no tools
// at all: the zoommtg address turns from launchable to not launchable, while http stays
// launchable.
void TestPluginServices::urlLauncherCanLaunch_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("handlerDatabase");
    QTest::addColumn<bool>("launchable");
    QTest::newRow("https") << "https://example.org/a" << true << true;
    QTest::newRow("mailto") << "mailto:someone@example.org" << true << true;
    QTest::newRow("file") << "file:///tmp/x.pdf" << true << true;
    QTest::newRow("scheme with a handler") << "zoommtg://zoom.us/join?confno=1" << true << true;
    QTest::newRow("scheme without a handler") << "velmora-nothing://x" << true << false;
    QTest::newRow("handler database missing") << "zoommtg://zoom.us/join" << false << false;
    QTest::newRow("web schemes need no database") << "http://example.org" << false << true;
    QTest::newRow("no scheme") << "just/a/path" << true << false;
    QTest::newRow("empty") << "" << true << false;
}

void TestPluginServices::urlLauncherCanLaunch()
{
    QFETCH(QString, url);
    QFETCH(bool, handlerDatabase);
    QFETCH(bool, launchable);
    if (!handlerDatabase)
        qputenv("PATH", "/nonexistent");

    Answer<bool> answer;
    service<UrlLauncher>()->canLaunch(QUrl(url), answer.callback());
    // Pins down that the answer is never given inside the call itself, even for an empty address
    // or one without a scheme. Callers can rely on canLaunch() returning first.
    QVERIFY(!answer.answered());
    QTRY_VERIFY(answer.answered());
    QCOMPARE(answer.value(), launchable);
}

void TestPluginServices::urlLauncherHandsAddressesToTheDesktop()
{
    Answer<bool> launched;
    service<UrlLauncher>()->launch(QUrl(u"zoommtg://zoom.us/join?confno=1"_s), launched.callback());
    QTRY_VERIFY(launched.answered());
    QVERIFY(launched.value());
    // Comparing the whole list also shows that the address was handed over just once and
    // unchanged, query included.
    QCOMPARE(m_opened.urls, QList<QUrl>{QUrl(u"zoommtg://zoom.us/join?confno=1"_s)});

    Answer<bool> refused;
    // An empty address must still be answered, with false, instead of leaving the caller waiting.
    service<UrlLauncher>()->launch(QUrl(), refused.callback());
    QTRY_VERIFY(refused.answered());
    QVERIFY(!refused.value());

    // A file goes to the desktop's opener, and its failure is the launch's.
    QFile broken(m_files.filePath(u"broken.txt"_s));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    Answer<bool> failed;
    // The name contains "broken", which makes the opener script exit with 3. Since the answer must
    // be false, the launch has to take the script's exit status into account.
    service<UrlLauncher>()->launch(QUrl::fromLocalFile(broken.fileName()), failed.callback());
    QTRY_VERIFY(failed.answered());
    QVERIFY(!failed.value());
}

// Two different paths lead to NoApplication: either no handler is known and the opener is never
// started, or the opener runs and fails. The openerRuns column tells them apart.
void TestPluginServices::documentOpener_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("handlerDatabase");
    QTest::addColumn<OpenResult>("result");
    QTest::addColumn<bool>("openerRuns");
    QTest::newRow("text file") << "notes.txt" << QByteArray("hello\n") << true << OpenResult::Done << true;
    // The explicit length of 3 is needed because the data starts with a zero byte, at which a
    // plain string literal would be cut off.
    QTest::newRow("no application for the type")
        << "blob.bin" << QByteArray("\x00\x01\x02", 3) << true << OpenResult::NoApplication << false;
    QTest::newRow("a handler that fails to open it")
        << "broken.txt" << QByteArray("hello\n") << true << OpenResult::NoApplication << true;
    QTest::newRow("no handler database: the opener's failure")
        << "broken.txt" << QByteArray("hello\n") << false << OpenResult::NoApplication << true;
    QTest::newRow("no handler database: the opener opens it")
        << "notes.txt" << QByteArray("hello\n") << false << OpenResult::Done << true;
    // The script sleeps for 60 seconds, but the test waits at most 15, so Done has to be reported
    // while the opener is still running.
    QTest::newRow("the opener runs on with the application")
        << "stays-open.txt" << QByteArray("hello\n") << true << OpenResult::Done << true;
    // An empty name makes the test use the path absent.txt, which no row creates.
    QTest::newRow("missing file") << "" << QByteArray() << true << OpenResult::FileNotFound << false;
}

void TestPluginServices::documentOpener()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, handlerDatabase);
    QFETCH(OpenResult, result);
    QFETCH(bool, openerRuns);
    const QString path = m_files.filePath(name.isEmpty() ? u"absent.txt"_s : name);
    if (!name.isEmpty()) {
        // The inner scope closes the file, and so flushes its content, before the service looks at
        // it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Selects the directory whose opener will run, and so also whose log is read afterwards. PATH
    // needs changing only for the second one, as cleanup() and initTestCase() leave it at m_tools.
    const QDir tools(handlerDatabase ? m_tools.path() : m_openerOnly.path());
    if (!handlerDatabase)
        qputenv("PATH", QFile::encodeName(tools.path()));
    const QString log = tools.filePath(u"xdg-open.log"_s);
    // The script appends to its log and rows share a directory, so entries from an earlier row
    // would otherwise be counted in this one.
    QFile::remove(log);

    Answer<OpenOutcome> outcome;
    service<DocumentOpener>()->open(path, outcome.callback());
    QTRY_VERIFY_WITH_TIMEOUT(outcome.answered(), 15000);
    QCOMPARE(outcome.value().result, result);
    QFile ran(log);
    // The log must hold exactly one line with the path, which rules out a second run. If the
    // opener was not started there is no log, the open fails, and the empty array matches the
    // expected one.
    QCOMPARE(ran.open(QIODevice::ReadOnly) ? ran.readAll() : QByteArray(),
             openerRuns ? QFile::encodeName(path) + '\n' : QByteArray());
    // The reason the script printed to standard error has to reach the caller in the outcome's
    // message.
    if (result == OpenResult::NoApplication && openerRuns)
        QVERIFY2(outcome.value().message.contains(u"no method available"_s), qPrintable(outcome.value().message));
}

void TestPluginServices::secureStorageFallbackFile()
{
    auto storage = service<SecureStorage>();
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(u"secure_storage"_s);
    const QString path = QDir(folder).filePath(u"secrets.json"_s);
    // A damaged, world-readable file from elsewhere must neither block the write nor keep its mode.
    QVERIFY(QDir().mkpath(folder));
    // Gives the folder mode 0705 and, further down, the file mode 0604. The checks after the write
    // expect 0700 and 0600, so the service has to tighten both and not just create new ones
    // correctly.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                      QFile::ExeOther);
    {
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{not json");
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    const QString secret = u"s3cr3t-token-4711"_s;
    // Capturing starts before the secret is first used and lasts until text() is called at the
    // end, so it covers the write, the reads and the removal.
    plugin_test::CapturedOutput output;
    bool written = false;
    storage->write(u"token"_s, secret, [&](bool ok, const QString &) { written = ok; });
    QTRY_VERIFY(written);
    QCOMPARE(modeOf(path), 0600);
    QCOMPARE(modeOf(folder), 0700);

    std::optional<QString> value;
    bool read = false;
    storage->read(u"token"_s, [&](std::optional<QString> v, const QString &) { value = v, read = true; });
    QTRY_VERIFY(read);
    QCOMPARE(value, std::optional(secret));

    // The flag is cleared so that the next wait cannot pass on the earlier answer. value still
    // holds the secret here, so finding it empty shows that the new callback has set it.
    read = false;
    QString error;
    storage->read(u"other"_s,
                  [&](std::optional<QString> v, const QString &e) { value = v, error = e, read = true; });
    QTRY_VERIFY(read);
    QCOMPARE(value, std::nullopt);
    // A key that was never stored is a normal result: no value, and no error either.
    QVERIFY(error.isEmpty());

    bool removed = false;
    storage->remove(u"token"_s, [&](bool ok, const QString &) { removed = ok; });
    QTRY_VERIFY(removed);
    // The removed token was the only entry, and the file is expected to go with it instead of
    // staying behind empty. The read that follows then has to cope with a missing file.
    QVERIFY(!QFile::exists(path));
    read = false;
    storage->read(u"token"_s, [&](std::optional<QString> v, const QString &) { value = v, read = true; });
    QTRY_VERIFY(read);
    QCOMPARE(value, std::nullopt);

    QVERIFY2(!output.text().contains(secret.toUtf8()), "a secret reached the console");
}

void TestPluginServices::notificationsKeepTheirChannels()
{
    auto notifications = service<LocalNotifications>();
    const NotificationChannelGroup group{u"basic_channel_group"_s, u"Basic group"_s};
    const NotificationChannel channel{
        u"basic_channel"_s,       u"Basic notifications"_s,     u"Notification channel for basic tests"_s,
        u"basic_channel_group"_s, QColor::fromRgba(0xFF9D50DD), Qt::white};

    plugin_test::CapturedOutput output;
    std::optional<bool> ok;
    notifications->initialize(u"resource://drawable/notification_icon"_s, {channel}, {group}, true,
                              [&](bool result) { ok = result; });
    QTRY_VERIFY(ok.has_value());
    QVERIFY(*ok);
    // text() also restores the real output, so the checks after it report normally and the second
    // capture further down saves the real descriptors, not those of this capture.
    const QByteArray printed = output.text();
    QVERIFY(printed.contains("basic_channel_group"));
    // The colour is printed as lower-case hexadecimal with alpha first, so 0xFF9D50DD appears as
    // #ff9d50dd.
    QVERIFY(printed.contains("#ff9d50dd"));
    QCOMPARE(notifications->channels().size(), 1);
    QCOMPARE(notifications->channels().first().defaultColor, QColor::fromRgba(0xFF9D50DD));
    QCOMPARE(notifications->channelGroups().first().name, u"Basic group"_s);

    // A channel in a group that was not declared is refused; the earlier set-up stays.
    NotificationChannel orphan = channel;
    orphan.key = u"orphan"_s;
    orphan.groupKey = u"missing_group"_s;
    // Without the reset, the wait below would pass at once on the true left by the first
    // initialize().
    ok.reset();
    notifications->initialize({}, {orphan}, {}, false, [&](bool result) { ok = result; });
    QTRY_VERIFY(ok.has_value());
    QVERIFY(!*ok);
    QCOMPARE(notifications->channels().first().key, u"basic_channel"_s);

    plugin_test::CapturedOutput posted;
    QVERIFY(notifications->show(u"basic_channel"_s, u"Title"_s, u"Body"_s));
    // An unknown channel key makes show() return false. Both calls come before text() because
    // reading it ends the capture.
    QVERIFY(!notifications->show(u"unknown"_s, u"Title"_s, u"Body"_s));
    QVERIFY(posted.text().contains("Title: Body"));
}

void TestPluginServices::standInsAnswerAsTheApplicationExpects()
{
    std::optional<PermissionStatus> status;
    service<Permissions>()->request(Permission::Storage, [&](PermissionStatus s) { status = s; });
    QTRY_VERIFY(status.has_value());
    QCOMPARE(*status, PermissionStatus::Granted);

    auto brightness = service<ScreenBrightness>();
    // Remembered before anything is changed, since resetBrightness() is expected to return to
    // exactly this value.
    const double system = brightness->current();
    QVERIFY(system >= 0 && system <= 1);
    // A value above the range is limited to 1.0 and not rejected.
    brightness->setBrightness(1.7);
    QCOMPARE(brightness->current(), 1.0);
    brightness->setBrightness(0.25);
    QCOMPARE(brightness->current(), 0.25);
    brightness->resetBrightness();
    QCOMPARE(brightness->current(), system);

    const auto screens = service<ScreenGeometry>()->screens();
    QVERIFY(!screens.isEmpty());
    QVERIFY(screens.first().geometry.isValid());
    // The scale is taken relative to 96 dots per inch: a logical 120 gives 1.25 and 96 gives 1.0.
    QCOMPARE(screens.first().scaleFactor, screens.first().logicalDpi / 96.0);

    std::optional<bool> played;
    // The ftp address must be refused without reaching the desktop. The list compared at the end
    // holds only the https one, which confirms that.
    service<VideoPlayback>()->play(QUrl(u"ftp://example.org/v.mp4"_s), [&](bool ok) { played = ok; });
    QTRY_VERIFY(played.has_value());
    QVERIFY(!*played);
    played.reset();
    service<VideoPlayback>()->play(QUrl(u"https://example.org/v.mp4"_s), [&](bool ok) { played = ok; });
    QTRY_VERIFY(played.has_value());
    QVERIFY(*played);
    QCOMPARE(m_opened.urls, QList<QUrl>{QUrl(u"https://example.org/v.mp4"_s)});
}

void TestPluginServices::sharingUsesClipboardAndFolder()
{
    auto sharing = service<Sharing>();
    QVERIFY(sharing->shareText(u"Look at this course"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"Look at this course"_s);

    const QString file = m_files.filePath(u"shared.pdf"_s);
    QFile(file).open(QIODevice::WriteOnly);
    // One missing file refuses the whole set: the existing file is not shared alone, and no folder
    // is opened.
    QVERIFY(!sharing->shareFiles({file, m_files.filePath(u"missing.pdf"_s)}));
    QVERIFY(m_opened.urls.isEmpty());
    QVERIFY(sharing->shareFiles({file}));
    // Sharing a file puts its path on the clipboard and opens the folder that contains it, not the
    // file itself.
    QCOMPARE(QGuiApplication::clipboard()->text(), file);
    QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(m_files.path())});
}

void TestPluginServices::windowManagerActsOnTheMainWindow()
{
    // The service is never given the window, so it has to find it among the application's own.
    // That is why the window is shown and exposed before the first call.
    auto windows = service<WindowManager>();
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    windows->setTitle(u"Marvessa "_s);
    // The trailing space has to survive; the title must not be trimmed.
    QCOMPARE(window.windowTitle(), u"Marvessa "_s);
    windows->setMinimumSize(QSize(400, 300));
    QCOMPARE(window.minimumSize(), QSize(400, 300));
    windows->setFullScreen(true);
    QVERIFY(windows->isFullScreen());
    windows->setFullScreen(false);
    QVERIFY(!windows->isFullScreen());

    // Checks the state before the change as well, so that the later true can only come from the
    // setter.
    QVERIFY(!windows->isExcludedFromCapture());
    windows->setExcludedFromCapture(true);
    QVERIFY(windows->isExcludedFromCapture());
}

// The test class is declared in this source file, so the moc output has to be included here, after
// the class definition.
QTEST_MAIN(TestPluginServices)
#include "test_plugin_services.moc"

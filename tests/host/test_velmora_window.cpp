// The real velmora program under Xvfb: window geometry per DPI, plug-in order, first frame,
// entry arguments, exit codes and start-up failures.

#include <QtNetwork>
#include <QtTest>

namespace {

const QString binDir = QStringLiteral(VELMORA_BIN_DIR);
const QString closeScript = QStringLiteral(X11_CLOSE_SCRIPT);

const QStringList pluginOrder = {
    "local_notifications", "firebase_core",   "web_view",        "secure_storage",
    "media_engine",        "video_surface",   "document_opener", "permissions",
    "screen_brightness",   "screen_geometry", "sharing",         "url_launcher",
    "video_playback",      "window_manager",
};

// One X server for one test, started with the DPI under test.
class XServer {
public:
    explicit XServer(int dpi)
    {
        for (int number = 140; number < 200 && m_display.isEmpty(); ++number) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            m_process.start(QStringLiteral("Xvfb"),
                            {QStringLiteral(":%1").arg(number), "-screen", "0", "3200x2000x24", "-dpi",
                             QString::number(dpi), "-nolisten", "tcp", "-noreset"});
            if (m_process.waitForStarted() &&
                QTest::qWaitFor(
                    [&] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)); }, 5000))
                m_display = QStringLiteral(":%1").arg(number), setDesktopScale(dpi);
            else
                m_process.kill(), m_process.waitForFinished();
        }
    }
    ~XServer()
    {
        m_process.terminate();
        m_process.waitForFinished(3000);
    }
    QString display() const { return m_display; }

private:
    // A desktop session publishes its scale setting as the Xft.dpi resource.
    void setDesktopScale(int dpi)
    {
        QProcess xrdb;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        xrdb.setProcessEnvironment(env);
        xrdb.start("xrdb", {"-nocpp", "-merge"});
        xrdb.write(QStringLiteral("Xft.dpi: %1\n").arg(dpi).toUtf8());
        xrdb.closeWriteChannel();
        xrdb.waitForFinished();
    }

    QProcess m_process;
    QString m_display;
};

struct Run {
    QProcess process;
    QString stderrText;
    // Added to the program's environment.
    QMap<QString, QString> environment;

    void start(const QString &program, const QString &display, const QStringList &arguments = {},
               const QString &configHome = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("VELMORA_ENGINE_TRACE", "1");
        if (!configHome.isEmpty())
            env.insert("XDG_CONFIG_HOME", configHome);
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
        process.start(program, arguments);
    }
    bool waitForLine(const QString &text, int ms = 15000)
    {
        return QTest::qWaitFor(
                   [&] {
                       stderrText += QString::fromUtf8(process.readAllStandardError());
                       return stderrText.contains(text) || process.state() == QProcess::NotRunning;
                   },
                   ms) &&
               stderrText.contains(text);
    }
    // The bound is for a program that never ends: a sanitized program's exit, its leak check
    // included, is slow on a busy machine.
    int finish(int ms = 60000)
    {
        const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(ms);
        stderrText += QString::fromUtf8(process.readAllStandardError());
        int code = -2;
        if (!ended) {
            process.kill();
            process.waitForFinished();
        } else {
            code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        }
        // What the program said (a sanitizer's report included) when it did not end well.
        if (code != 0)
            qWarning().noquote() << stderrText.right(20000);
        return code;
    }
};

QString windowId(const QString &display)
{
    QProcess xwininfo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    xwininfo.setProcessEnvironment(env);
    // The visible top-level window titled velmora (Qt also keeps a hidden 1x1 leader window).
    xwininfo.start("xdotool", {"search", "--onlyvisible", "--name", "^velmora$"});
    xwininfo.waitForFinished();
    const QString id = QString::fromUtf8(xwininfo.readAllStandardOutput()).trimmed().section(u'\n', 0, 0);
    return id.isEmpty() ? id : QStringLiteral("0x%1").arg(id.toULongLong(), 0, 16);
}

QRect windowGeometry(const QString &display, const QString &id)
{
    QProcess xwininfo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    xwininfo.setProcessEnvironment(env);
    xwininfo.start("xwininfo", {"-id", id});
    xwininfo.waitForFinished();
    const QString out = QString::fromUtf8(xwininfo.readAllStandardOutput());
    auto field = [&](const QString &name) {
        const auto m = QRegularExpression(name + QStringLiteral(R"(:\s+(-?\d+))")).match(out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height"));
}

void closeWindow(const QString &display, const QString &id)
{
    QProcess close;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    close.setProcessEnvironment(env);
    close.start("python3", {closeScript, id});
    close.waitForFinished();
}

// A copy of the program folder with one file left out.
QString copyWithout(const QTemporaryDir &dir, const QString &left)
{
    QProcess::execute("cp", {"-a", binDir + "/.", dir.path()});
    QFile::remove(dir.filePath(left));
    return dir.filePath("velmora");
}

} // namespace

class TestVelmoraWindow : public QObject {
    Q_OBJECT
private slots:
    void geometryFollowsDpi_data();
    void geometryFollowsDpi();
    void pluginsRegisterInOrderBeforeTheWindowShows();
    void firstFrameOnScreenWithoutTheLessonLibraries();
    void titleBarFollowsTheStoredTheme();
    void quitWhileRequestsWait();
    void missingApplicationCodeExitsWithOne();
    void missingPluginLibraryStopsTheStart();
};

void TestVelmoraWindow::geometryFollowsDpi_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("96") << 96 << QRect(10, 10, 1280, 720);
    QTest::newRow("120") << 120 << QRect(12, 12, 1600, 900);
    QTest::newRow("144") << 144 << QRect(15, 15, 1920, 1080);
    QTest::newRow("168") << 168 << QRect(17, 17, 2240, 1260);
}

void TestVelmoraWindow::geometryFollowsDpi()
{
    QFETCH(int, dpi);
    QFETCH(QRect, expected);
    XServer x(dpi);
    QVERIFY(!x.display().isEmpty());

    Run run;
    run.start(binDir + "/velmora", x.display());
    QVERIFY2(run.waitForLine("host: window shown"), qPrintable(run.stderrText));
    QString id;
    QVERIFY(QTest::qWaitFor([&] { return !(id = windowId(x.display())).isEmpty(); }, 5000));
    QCOMPARE(windowGeometry(x.display(), id), expected);

    closeWindow(x.display(), id);
    QCOMPARE(run.finish(), 0);
}

void TestVelmoraWindow::pluginsRegisterInOrderBeforeTheWindowShows()
{
    XServer x(96);
    Run run;
    run.start(binDir + "/velmora", x.display(), {"one", "two words", QString::fromUtf8("مرحبا café")});
    QVERIFY2(run.waitForLine("host: window shown"), qPrintable(run.stderrText));

    QStringList registered;
    const auto matches = QRegularExpression("engine: plugin registrar (\\w+)").globalMatch(run.stderrText);
    for (auto it = matches; it.hasNext();)
        registered << it.next().captured(1);
    QCOMPARE(registered, pluginOrder);
    const qsizetype lastPlugin = run.stderrText.indexOf("plugin registrar window_manager");
    const qsizetype frame = run.stderrText.indexOf("engine: frame drawn");
    const qsizetype shown = run.stderrText.indexOf("host: window shown");
    QVERIFY(lastPlugin < frame && frame < shown);
    // The program's own path is not passed on; the quoted argument keeps its blank.
    QVERIFY2(run.stderrText.contains(QString::fromUtf8("entry arguments: [one][two words][مرحبا café]")),
             qPrintable(run.stderrText));

    closeWindow(x.display(), windowId(x.display()));
    QCOMPARE(run.finish(), 0);
}

// Qt PDF, libzip, the browser engine and the media framework load with the first lesson, archive,
// web page or player, not at start; no image format plug-in loads before the first frame (the
// window icon and the splash picture are read as the PNGs they are).
void TestVelmoraWindow::firstFrameOnScreenWithoutTheLessonLibraries()
{
    XServer x(96);
    Run run;
    run.start(binDir + "/velmora", x.display());
    QVERIFY2(run.waitForLine("engine: frame shown"), qPrintable(run.stderrText));
    const qsizetype drawn = run.stderrText.indexOf("engine: frame drawn");
    const qsizetype shown = run.stderrText.indexOf("host: window shown");
    QVERIFY(drawn < shown && shown < run.stderrText.indexOf("engine: frame shown"));

    QFile maps(QStringLiteral("/proc/%1/maps").arg(run.process.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char *library :
         {"/libQt6Pdf", "/libzip.so", "/libQt6WebEngineCore", "/libQt6Multimedia", "/imageformats/"})
        QVERIFY2(!mapped.contains(library), library);

    closeWindow(x.display(), windowId(x.display()));
    QCOMPARE(run.finish(), 0);
}

void TestVelmoraWindow::titleBarFollowsTheStoredTheme()
{
    XServer x(96);
    QTemporaryDir config;
    const QString key = "HKEY_CURRENT_USER/Software/Microsoft/Windows/CurrentVersion/Themes/Personalize";
    {
        QSettings registry(config.filePath("velmora/registry.ini"), QSettings::IniFormat);
        registry.setValue(key + "/AppsUseLightTheme", 0);
    }
    Run dark;
    dark.start(binDir + "/velmora", x.display(), {}, config.path());
    QVERIFY(dark.waitForLine("host: window shown"));
    QVERIFY(dark.stderrText.contains("host: title bar dark"));

    // A change while the program runs is applied from the value read at that moment.
    {
        QSettings registry(config.filePath("velmora/registry.ini"), QSettings::IniFormat);
        registry.setValue(key + "/AppsUseLightTheme", 1);
    }
    QVERIFY2(dark.waitForLine("host: title bar light"), qPrintable(dark.stderrText));
    closeWindow(x.display(), windowId(x.display()));
    QCOMPARE(dark.finish(), 0);

    // A missing value leaves the title bar alone.
    QTemporaryDir empty;
    Run untouched;
    untouched.start(binDir + "/velmora", x.display(), {}, empty.path());
    QVERIFY(untouched.waitForLine("host: window shown"));
    QVERIFY(!untouched.stderrText.contains("host: title bar"));
    closeWindow(x.display(), windowId(x.display()));
    QCOMPARE(untouched.finish(), 0);
}

// The window closed while the start-up's requests still wait for their answers: the program ends
// them, and what waits on them, before it goes (under the sanitizers a coroutine left waiting is a
// leak, which fails the exit).
void TestVelmoraWindow::quitWhileRequestsWait()
{
    // A backend that takes every connection and never answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    int connections = 0;
    connect(&silent, &QTcpServer::newConnection, this, [&] {
        while (silent.nextPendingConnection())
            ++connections;
    });
    QTemporaryDir dir;
    QFile settings(dir.filePath("settings.json"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(QJsonDocument(QJsonObject{{"root_url", QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())}})
                       .toJson());
    settings.close();

    XServer x(96);
    Run run;
    run.environment.insert("VELMORA_SETTINGS", settings.fileName());
    run.start(binDir + "/velmora", x.display());
    QVERIFY2(run.waitForLine("host: window shown"), qPrintable(run.stderrText));
    QVERIFY2(QTest::qWaitFor([&] { return connections > 0; }, 15000), qPrintable(run.stderrText));
    QString id;
    QVERIFY(QTest::qWaitFor([&] { return !(id = windowId(x.display())).isEmpty(); }, 5000));
    closeWindow(x.display(), id);
    QCOMPARE(run.finish(), 0);
}

void TestVelmoraWindow::missingApplicationCodeExitsWithOne()
{
    XServer x(96);
    QTemporaryDir dir;
    Run run;
    run.start(copyWithout(dir, "data/app.so"), x.display());
    QCOMPARE(run.finish(), 1);
    QVERIFY(run.stderrText.contains("Failed to create view controller.\n"));
    QVERIFY(!run.stderrText.contains("host: window shown"));
    QVERIFY(!run.stderrText.contains("plugin registrar"));
    QVERIFY(windowId(x.display()).isEmpty());
}

void TestVelmoraWindow::missingPluginLibraryStopsTheStart()
{
    XServer x(96);
    QTemporaryDir dir;
    Run run;
    run.start(copyWithout(dir, "libsharing_plugin.so"), x.display());
    QVERIFY(run.finish() != 0);
    QVERIFY2(run.stderrText.contains("libsharing_plugin.so"), qPrintable(run.stderrText));
    QVERIFY(!run.stderrText.contains("engine:"));
}

QTEST_GUILESS_MAIN(TestVelmoraWindow)
#include "test_velmora_window.moc"

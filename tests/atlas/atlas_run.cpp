#include "atlas_run.h"

#include "atlas_report.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace atlas {

namespace {

// A screen counts as settled when its tree holds still this long.
constexpr int settleStepMs = 250;
constexpr int settleLimitMs = 6000;
// The CPU rule: with no input for this long, the program uses less than this share of a core.
constexpr int cpuWindowMs = 2000;
constexpr double cpuLimitPercent = 2.0;

// Where what the run says is kept beside its pictures: CTest keeps a passing test's output nowhere.
QString &sayingsFile()
{
    static QString path;
    return path;
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
    QFile kept(sayingsFile());
    if (!sayingsFile().isEmpty() && kept.open(QIODevice::Append | QIODevice::Text))
        kept.write(line.toUtf8() + '\n');
}

QSize sizeOf(const QString &text)
{
    const QStringList parts = text.split(u'x');
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

Atlas::Atlas(Options options)
    : m_options(std::move(options))
{}

Atlas::~Atlas()
{
    m_velmora.stop();
    m_backend.stop();
    m_xvfb.stop();
}

QString Atlas::runDir() const
{
    return m_options.outDir + u'/' + m_options.run.look + u'-' + m_options.run.size;
}

bool Atlas::start()
{
    if (!m_home.isValid() || !QDir().mkpath(runDir()))
        return startFailed(QStringLiteral("cannot make the run's folders"));
    const QSize size = sizeOf(m_options.run.size);
    if (size.isEmpty())
        return startFailed(QStringLiteral("no window size in \"%1\"").arg(m_options.run.size));

    // The X server picks a free display itself, so parallel runs never share one.
    m_xvfb.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "2000x1200x24", "-dpi", "96",
                                          "-nolisten", "tcp", "-noreset"});
    const QString display =
        m_xvfb.waitForOutput(QRegularExpression("^(\\d+)\\s*$", QRegularExpression::MultilineOption), 10000);
    if (display.isEmpty())
        return startFailed(QStringLiteral("Xvfb did not start"));

    const QString settings = m_home.filePath(QStringLiteral("settings.json"));
    QStringList backendArguments{"--port", "0", "--profile", "unfriendly", "--write-settings", settings};
    if (m_options.run.look == u"arabic")
        backendArguments << "--language" << "ar";
    m_backend.start(m_options.binDir + "/fake-backend", backendArguments);
    m_rootUrl = m_backend.waitForOutput(QRegularExpression("fake-backend listening on (\\S+)"), 20000);
    if (m_rootUrl.isEmpty())
        return startFailed(QStringLiteral("fake-backend did not start"));

    // A home of its own: the stores, the caches and the downloads folder start as the run says.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", u':' + display);
    for (const char *folder : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = m_home.filePath(QString::fromLatin1(folder).toLower());
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(folder, path);
    }
    const QString appData = m_home.filePath(QStringLiteral("xdg_data_home/Marvessa/Marvessa"));
    QDir().mkpath(appData);
    QFile::setPermissions(appData, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The dark look as a student who chose it finds it: stored, from the splash on.
    if (m_options.run.look == u"dark" &&
        !writeFile(appData + QStringLiteral("/default_store.json"), R"({"isDarkMode": true})"))
        return startFailed(QStringLiteral("cannot store the dark theme"));
    // The learning part's files tab sees the same folder as the downloads part that fills it.
    if (m_options.part == u"learning" || m_options.part == u"downloads")
        seedDownloads(appData);
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("QT_QUICK_BACKEND", "software");
    env.insert("VELMORA_SETTINGS", settings);
    env.insert("VELMORA_AUTOMATION", m_home.filePath(QStringLiteral("automation.sock")));
    m_velmora.setProcessEnvironment(env);
    m_velmora.setWorkingDirectory(m_home.path());
    m_velmora.setProcessChannelMode(QProcess::MergedChannels);
    // Begun afresh by each run and appended to: a program started again keeps what the first wrote.
    const QString log = runDir() + u'/' + m_options.part + QStringLiteral("-velmora.log");
    QFile::remove(log);
    sayingsFile() = runDir() + u'/' + m_options.part + QStringLiteral("-atlas.log");
    QFile::remove(sayingsFile());
    m_velmora.setStandardOutputFile(log, QIODevice::Append);
    return startProgram();
}

bool Atlas::startFailed(const QString &what)
{
    m_problem = what;
    return false;
}

bool Atlas::startProgram()
{
    const QSize size = sizeOf(m_options.run.size);
    m_velmora.start(m_options.binDir + "/velmora", {});
    if (!m_velmora.waitForStarted())
        return startFailed(m_velmora.errorString());
    if (!m_client.connectTo(m_home.filePath(QStringLiteral("automation.sock")), 30000))
        return startFailed(QStringLiteral("the program's automation socket never answered"));

    // The window is shown with the first frame; it takes the run's size as soon as it is there.
    QJsonObject resized;
    (void)QTest::qWaitFor(
        [&] {
            resized = m_client.call({{"cmd", "resize"}, {"width", size.width()}, {"height", size.height()}});
            return resized.value(u"ok").toBool();
        },
        20000);
    if (!resized.value(u"ok").toBool())
        return startFailed(QStringLiteral("the window never took the size: ") + resized.value(u"error").toString());
    return true;
}

// The application's own downloads folder as a student who kept everything finds it: 2,000 files
// beside folders of 14 and 100 entries and a deep nest, with names long, mixed and numbered.
void Atlas::seedDownloads(const QString &appData)
{
    const QDir downloads(appData + QStringLiteral("/Downloads"));
    const auto fill = [](const QDir &folder, int count, const QString &stem) {
        QDir().mkpath(folder.path());
        static const QStringList names = {
            QStringLiteral("Marvessa _%1_Lecture notes"),
            QStringLiteral("Marvessa _%1_ملخص الدرس 🎓 الفصل"),
            QStringLiteral("Marvessa _%1_Pneumonoultramicroscopicsilicovolcanoconiosis_and_more_words_without_a_"
                           "single_space_anywhere_in_the_name"),
            QStringLiteral("Marvessa _%1_Report 2024 #3 * final (1)"),
        };
        static const QStringList extensions = {"pdf", "zip", "mp4", "docx", "txt"};
        for (int n = 0; n < count; ++n) {
            const QString name = names[n % names.size()].arg(n) + u' ' + stem + u'.' + extensions[n % extensions.size()];
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray(64 + n % 512, 'x'));
        }
    };
    fill(downloads, 2000, QStringLiteral("kept"));
    fill(QDir(downloads.filePath(QStringLiteral("Folder of 14"))), 14, QStringLiteral("in 14"));
    fill(QDir(downloads.filePath(QStringLiteral("Folder of 100"))), 100, QStringLiteral("in 100"));
    QString deep = downloads.filePath(QStringLiteral("Nested"));
    for (int level = 1; level <= 5; ++level) {
        fill(QDir(deep), 3, QStringLiteral("level %1").arg(level));
        deep += QStringLiteral("/Level %1").arg(level + 1);
    }
}

bool Atlas::fail(const QString &what)
{
    if (m_stepError.isEmpty())
        m_stepError = what;
    return false;
}

bool Atlas::ok(const QJsonObject &answer, const QString &what)
{
    if (answer.value(u"ok").toBool())
        return true;
    return fail(what + QStringLiteral(": ") + answer.value(u"error").toString());
}

bool Atlas::click(const QString &name, const QString &containing)
{
    return ok(m_client.click(name, containing), QStringLiteral("click %1").arg(name));
}

bool Atlas::rightClick(const QString &name, const QString &containing)
{
    QJsonObject request{{"cmd", "click"}, {"name", name}, {"button", "right"}};
    if (!containing.isEmpty())
        request.insert("containing", containing);
    return ok(m_client.call(request), QStringLiteral("right click %1").arg(name));
}

bool Atlas::wait(const QString &name, const QString &containing, int ms)
{
    return ok(m_client.wait(name, ms, containing), QStringLiteral("wait %1").arg(name));
}

bool Atlas::waitHidden(const QString &name, int ms)
{
    return m_client.waitHidden(name, ms) || fail(QStringLiteral("%1 stays shown").arg(name));
}

bool Atlas::type(const QString &name, const QString &text)
{
    return ok(m_client.type(name, text), QStringLiteral("type into %1").arg(name));
}

bool Atlas::back()
{
    return ok(m_client.back(), QStringLiteral("back"));
}

bool Atlas::backUntilHidden(const QString &name, int attempts)
{
    // A notice may still show: a back action then closes only the notice.
    for (int attempt = 0; attempt < attempts && !m_client.waitHidden(name, 500); ++attempt) {
        if (!back())
            return false;
    }
    return waitHidden(name);
}

bool Atlas::open(const QJsonObject &arguments)
{
    QJsonObject request = arguments;
    request.insert("cmd", "open");
    return ok(m_client.call(request), QStringLiteral("open %1").arg(arguments.value(u"screen").toString()));
}

bool Atlas::isVisible(const QString &name, const QString &containing)
{
    return m_client.isVisible(name, containing);
}

bool Atlas::enabled(const QString &name)
{
    // A click on a disabled widget is refused without acting; find says nothing of it, so the
    // answer of a wait on its property is read instead.
    return QTest::qWaitFor([&] { return m_client.property(name, "enabled").toBool(); }, 10000) ||
           fail(QStringLiteral("%1 stays disabled").arg(name));
}

bool Atlas::pageLoaded(const QString &name)
{
    return QTest::qWaitFor(
               [&] { return m_client.page(name, "document.readyState").value(u"result").toString() == u"complete"; },
               20000) ||
           fail(QStringLiteral("the page in %1 never loaded").arg(name));
}

bool Atlas::settled(const QString &name, const QString &containing)
{
    return wait(name, containing) &&
           (m_client.waitStill(name, 10000, containing) || fail(QStringLiteral("%1 keeps moving").arg(name)));
}

bool Atlas::delayRoute(const QString &path, int ms)
{
    QNetworkRequest request(QUrl(m_rootUrl + "/__control/route"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(
        m_network.post(request, QJsonDocument(QJsonObject{{"path", path}, {"delay_ms", ms}}).toJson()));
    (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 ||
           fail(QStringLiteral("the fake refused to delay %1").arg(path));
}

bool Atlas::toShell()
{
    // Whatever lies over the shell goes with the user's back action, except what asks first.
    static const QStringList overlays = {"dialog", "drawer", "bottomSheet", "notice"};
    static const QStringList closeButtons = {"leaveQuizYes", "checkoutClose", "redirectClose"};
    // Pages of a tab's own stack, which close with their back arrow.
    static const QStringList backArrows = {"appBarBack", "downloadsBack", "changePasswordBack"};
    QString lastBack = QStringLiteral("nothing");
    for (int attempt = 0; attempt < 12; ++attempt) {
        const QStringList shown = m_client.visibleNames();
        if (shown.isEmpty() && !m_client.isConnected())
            return fail(QStringLiteral("the program is gone"));
        const auto closer = std::find_if(closeButtons.begin(), closeButtons.end(),
                                         [&](const QString &name) { return shown.contains(name); });
        const bool covered = std::any_of(overlays.begin(), overlays.end(),
                                         [&](const QString &name) { return shown.contains(name); });
        const auto arrow = std::find_if(backArrows.begin(), backArrows.end(),
                                        [&](const QString &name) { return shown.contains(name); });
        if (closer != closeButtons.end()) {
            m_client.click(*closer);
        } else if (!covered && arrow != backArrows.end()) {
            m_client.click(*arrow);
        } else if (!covered && shown.contains(u"homeTab")) {
            m_client.click(QStringLiteral("homeTab"));
            if (m_client.wait(QStringLiteral("homePage"), 1500).value(u"ok").toBool())
                return true;
            lastBack = m_client.back().value(u"receiver").toString();
        } else {
            lastBack = m_client.back().value(u"receiver").toString();
        }
        QTest::qWait(300);
    }
    // Said, not failed: the pictures are what this run is for, and the ways after this one start
    // from a program started again, on the same backend and with the same stored session.
    say(QStringLiteral("  cannot get back to the home tab (the last Esc went to %1; shown: %2); the program starts again")
            .arg(lastBack, m_client.visibleNames().join(u' ')));
    return startAgain();
}

bool Atlas::startAgain()
{
    m_velmora.stop();
    if (!startProgram())
        return fail(QStringLiteral("the program did not start again: ") + m_problem);
    return (m_client.wait(QStringLiteral("homeTab"), 30000).value(u"ok").toBool() &&
            m_client.click(QStringLiteral("homeTab")).value(u"ok").toBool() &&
            m_client.wait(QStringLiteral("homePage"), 10000).value(u"ok").toBool()) ||
           fail(QStringLiteral("the program started again without its home tab"));
}

void Atlas::way(const QString &name, const std::function<void()> &steps)
{
    // A way that breaks is walked once more in a program started again: a step that fails twice
    // is a finding, one that failed once on a busy machine is said and not counted.
    for (int attempt = 1;; ++attempt) {
        m_way = name;
        m_stepError.clear();
        const qsizetype reached = m_results.size();
        step(toShell());
        steps();
        const bool broken = m_wayBroken;
        // The tab the way ended on keeps no page of it for the next way.
        m_stepError.clear();
        (void)toShell();
        m_wayBroken = false;
        if (!broken || attempt == 2)
            return;
        say(QStringLiteral("  way \"%1\": walked once more in the program started again").arg(name));
        m_results.resize(reached);
        // Should it not start, the second walk finds no home tab and counts the way's screens
        // as not reached.
        (void)startAgain();
    }
}

bool Atlas::step(bool done)
{
    if (!done && !m_wayBroken) {
        m_wayBroken = true;
        say(QStringLiteral("  way \"%1\": a step failed: %2").arg(m_way, m_stepError));
    }
    return done;
}

QJsonObject Atlas::stableTree()
{
    QJsonObject last = m_client.call({{"cmd", "tree"}}, 30000);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < settleLimitMs) {
        QTest::qWait(settleStepMs);
        QJsonObject now = m_client.call({{"cmd", "tree"}}, 30000);
        if (now == last)
            return now;
        last = std::move(now);
    }
    return last;
}

qint64 Atlas::cpuTicks() const
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_velmora.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // After the command name in parentheses: state is field 3, utime 14 and stime 15.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

void Atlas::measureCpu(ScreenResult &result)
{
    // The program's own time on the processor, whatever else the machine runs meanwhile. A
    // screen that keeps working shows it in every window; one over the limit is measured once
    // more, so that a single late wake-up on a loaded machine is not taken for a busy screen.
    double percent = -1;
    for (int window = 0; window < 2 && (percent < 0 || percent >= cpuLimitPercent); ++window) {
        const qint64 before = cpuTicks();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(cpuWindowMs);
        const qint64 after = cpuTicks();
        if (before < 0 || after < 0)
            return;
        const double seconds = double(after - before) / double(::sysconf(_SC_CLK_TCK));
        const double measured = 100.0 * seconds / (double(wall.elapsed()) / 1000.0);
        percent = percent < 0 ? measured : std::min(percent, measured);
    }
    result.cpuPercent = percent;
    if (percent >= cpuLimitPercent)
        result.findings.append({rule::cpu, QStringLiteral("the program"),
                                QStringLiteral("%1 % of a core in each of two windows of %2 s with no input")
                                    .arg(percent, 0, 'f', 1)
                                    .arg(cpuWindowMs / 1000),
                                {}});
}

void Atlas::screen(const QString &name, const std::function<bool()> &reach, Shot shot)
{
    ScreenResult result;
    result.screen = name;
    if (m_wayBroken) {
        result.error = QStringLiteral("not tried: an earlier step of the way \"%1\" failed").arg(m_way);
        say(QStringLiteral("  %1: %2").arg(name, result.error));
        m_results.append(result);
        return;
    }
    m_stepError.clear();
    if (!reach()) {
        result.error = m_stepError.isEmpty() ? QStringLiteral("not reached") : m_stepError;
        m_wayBroken = true;
        // What the window showed instead, for whoever mends the way.
        QDir().mkpath(runDir() + QStringLiteral("/unreached"));
        (void)m_client.grab(runDir() + QStringLiteral("/unreached/") + name + QStringLiteral(".png"));
        say(QStringLiteral("  %1: not reached: %2").arg(name, result.error));
        m_results.append(result);
        return;
    }
    result.reached = true;
    // A notice that an action raised goes by itself; the screen is pictured without it.
    (void)m_client.waitHidden(QStringLiteral("notice"), 5000);
    QJsonObject answer;
    if (shot.moves.isEmpty() && !shot.ticks) {
        answer = stableTree();
    } else {
        QTest::qWait(800);
        answer = m_client.call({{"cmd", "tree"}}, 30000);
    }
    const QString picture = runDir() + u'/' + name + QStringLiteral(".png");
    const QJsonObject grabbed = m_client.grab(picture);
    if (!grabbed.value(u"ok").toBool())
        say(QStringLiteral("  %1: no picture: %2").arg(name, grabbed.value(u"error").toString()));
    answer.remove(QStringLiteral("ok"));
    writeFile(runDir() + u'/' + name + QStringLiteral(".tree.json"), QJsonDocument(answer).toJson());
    const Tree tree = Tree::fromJson(answer);
    result.findings = checkScreen(tree);

    if (m_options.run.look == u"arabic") {
        QFile english(m_options.outDir + QStringLiteral("/light-%1/%2.tree.json").arg(m_options.run.size, name));
        if (english.open(QIODevice::ReadOnly))
            result.findings += checkMirrored(Tree::fromJson(QJsonDocument::fromJson(english.readAll()).object()), tree);
        else
            result.mirrorNote = QStringLiteral("no English tree of this screen at this size to compare with");
    }
    if (measuresCpu(m_options.run) && shot.moves.isEmpty())
        measureCpu(result);
    say(QStringLiteral("  %1: %2 finding(s)%3")
            .arg(name)
            .arg(result.findings.size())
            .arg(result.cpuPercent ? QStringLiteral(", CPU %1 %").arg(*result.cpuPercent, 0, 'f', 1) : QString()));
    m_results.append(result);
}

bool Atlas::finish()
{
    QString error;
    QFile listFile(m_options.expectedFile);
    QList<ExpectedFailure> expected;
    if (!listFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(m_options.expectedFile);
    } else {
        expected = parseExpectedFailures(QString::fromUtf8(listFile.readAll()), &error);
        if (!error.isEmpty())
            error = m_options.expectedFile + QStringLiteral(": ") + error;
    }
    const Verdict verdict = judge(m_results, expected, m_options.run);
    writeRunReport(m_options, m_results, verdict);
    if (!error.isEmpty())
        say(QStringLiteral("FAIL %1").arg(error));
    return error.isEmpty() && verdict.passed();
}

} // namespace atlas

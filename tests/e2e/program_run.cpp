/*
 * Brings up an X server, the backend and the program in that order, because each needs what came
 * before: the display number and the backend's address are read from their output, and the
 * settings file from disk. From then on the steps act through the automation client and check what
 * the backend logged, which requests() fetches over HTTP. requestsOfStep() moves a mark through
 * that log, so that a step sees only what came after the one before. stop() has to fetch the log
 * before it ends the backend.
 */
#include "program_run.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/prctl.h>

namespace {

// Headers that Qt's network stack adds to every request on its own.
const QStringList transportHeaders = {"host", "connection", "accept-encoding", "accept-language", "user-agent"};

} // namespace

Child::Child()
{
    // The modifier runs in the child between fork and exec, and the setting outlives the exec, so
    // it holds for the started program.
    setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void Child::stop()
{
    if (state() == NotRunning)
        return;
    // SIGTERM leaves the process 3 s to end in its own way; SIGKILL cannot be ignored. The second
    // wait collects the ended process, so a stop takes about 6 s at worst.
    terminate();
    if (!waitForFinished(3000)) {
        kill();
        waitForFinished(3000);
    }
}

QString Child::waitForOutput(const QRegularExpression &line, int ms)
{
    QRegularExpressionMatch match;
    (void)QTest::qWaitFor(
        [&] {
            // Output piles up over calls, so a later call also matches lines that an earlier one
            // has read.
            m_output += QString::fromUtf8(readAllStandardOutput());
            match = line.match(m_output);
            return match.hasMatch() || state() == NotRunning;
        },
        ms);
    // The pattern needs a capturing group: without one a match gives the same empty string as a
    // failure.
    return match.hasMatch() ? match.captured(1) : QString();
}

QString Request::header(const QString &name) const
{
    // The first pair of that name wins. An absent header gives an empty string, just as one with
    // an empty value does.
    for (const QJsonValue &pair : headers) {
        if (pair[0].toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair[1].toString();
    }
    return QString();
}

QStringList Request::ownHeaderNames() const
{
    QStringList own;
    for (const QJsonValue &pair : headers) {
        const QString name = pair[0].toString().toLower();
        if (!transportHeaders.contains(name))
            own << name;
    }
    // A header sent twice is listed twice, so a comparison with an exact list also notices
    // repeats.
    own.sort();
    return own;
}

qsizetype indexOf(const QList<Request> &log, const QString &method, const QString &path, qsizetype from)
{
    // The search includes from itself, which must not be negative: check an earlier result for -1
    // before passing it on. A from past the end gives -1.
    for (qsizetype i = from; i < log.size(); ++i) {
        if (log[i].method == method && log[i].path == path)
            return i;
    }
    return -1;
}

bool anyStartsWith(const QList<Request> &log, const QString &method, const QString &prefix)
{
    return std::any_of(log.begin(), log.end(),
                       [&](const Request &r) { return r.method == method && r.path.startsWith(prefix); });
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
    // A program that cannot start gives an empty string too, the same as one that prints nothing.
    QProcess process;
    process.setProcessEnvironment(environmentOn(display));
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// With "out" as the folder and "2" as the shard, the artifacts go to "out/shard-2"; without the
// variable they go to "out".
ProgramRun::ProgramRun(QString artifactsDir)
    // A shard of the program (tests/support/run_shard.cmake) keeps its pictures and logs apart from
    // the shards running beside it.
    : artifactsDir(qEnvironmentVariableIsSet("VELMORA_TEST_SHARD")
                       ? artifactsDir + QStringLiteral("/shard-") + qEnvironmentVariable("VELMORA_TEST_SHARD")
                       : std::move(artifactsDir))
{}

ProgramRun::~ProgramRun()
{
    // The program goes before the backend and the display it uses. After an earlier stop() these
    // calls return at once.
    velmora.stop();
    backend.stop();
    xvfb.stop();
}

QString ProgramRun::start()
{
    if (!home.isValid() || !QDir().mkpath(artifactsDir))
        return "no folder for the run";
    // Only files directly in the folder go; subfolders, such as those of the shards, stay.
    for (const QFileInfo &old : QDir(artifactsDir).entryInfoList(QDir::Files))
        QFile::remove(old.filePath());

    // The X server picks a free display itself, so parallel runs never share one.
    xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-dpi", "96", "-nolisten", "tcp",
                        "-noreset"});
    // A line with nothing but the number is looked for: "99" makes the display ":99".
    const QString number =
        xvfb.waitForOutput(QRegularExpression("^(\\d+)\\s*$", QRegularExpression::MultilineOption), 10000);
    if (number.isEmpty())
        return "Xvfb did not start";
    display = u':' + number;

    const QString binDir = QStringLiteral(VELMORA_BIN_DIR);
    const QString settings = home.filePath("settings.json");
    backend.start(binDir + "/fake-backend", {"--port", "0", "--write-settings", settings});
    rootUrl = backend.waitForOutput(QRegularExpression("fake-backend listening on (\\S+)"), 10000);
    if (rootUrl.isEmpty())
        return "fake-backend did not start";
    QFile settingsFile(settings);
    if (!settingsFile.open(QIODevice::ReadOnly))
        return "no settings file";
    apiKey = QJsonDocument::fromJson(settingsFile.readAll())["api_key"].toString();

    // A home of its own: the stores, the token file and the caches start empty and stay here.
    QProcessEnvironment env = environmentOn(display);
    // Each name serves twice, as the variable and in lower case as the folder: HOME becomes
    // "home", XDG_DATA_HOME "xdg_data_home". The tests look for saved files under these lower-case
    // names.
    for (const char *folder : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = home.filePath(QString::fromLatin1(folder).toLower());
        if (!QDir().mkpath(path))
            return "no home folder";
        // The XDG rules want the runtime folder open to its owner alone; the others get the same
        // rights.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(folder, path);
    }
    env.remove("DBUS_SESSION_BUS_ADDRESS"); // never the developer's own credential store
    // Set outright, so that a platform inherited from the developer's session cannot send the
    // window past Xvfb.
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Under Xvfb a web view beside a video surface needs the software scene graph.
    env.insert("QT_QUICK_BACKEND", "software");
    env.insert("VELMORA_ENGINE_TRACE", "1");
    env.insert("VELMORA_SETTINGS", settings);
    const QString socket = home.filePath("automation.sock");
    env.insert("VELMORA_AUTOMATION", socket);
    velmora.setProcessEnvironment(env);
    velmora.setWorkingDirectory(home.path());
    velmora.start(binDir + "/velmora");
    // A started process need not listen yet, so connectTo() then retries for up to 20 s.
    if (!velmora.waitForStarted())
        return velmora.errorString();
    if (!client.connectTo(socket, 20000))
        return "the program's automation socket never answered";
    return {};
}

void ProgramRun::stop()
{
    if (backend.state() == QProcess::Running) {
        QJsonArray log;
        for (const Request &r : requests()) {
            QJsonArray headers;
            for (const QJsonValue &pair : r.headers) {
                const QString name = pair[0].toString();
                const QString value = pair[1].toString();
                // "Bearer null" and a bare "Bearer" stay as they are, so a guest's requests can
                // still be told from a student's in the kept log.
                const bool token = name.compare("Authorization", Qt::CaseInsensitive) == 0 &&
                                   value != "Bearer null" && value.trimmed() != "Bearer";
                headers.append(QJsonArray{name, token ? QStringLiteral("Bearer [token]") : value});
            }
            // The request's body is left out, and with it what the sign-in sends.
            log.append(QJsonObject{{"method", r.method}, {"path", r.path}, {"headers", headers}});
        }
        QFile file(artifactsDir + "/requests.json");
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(log).toJson());
    }
    velmora.stop();
    // Read only after the program has ended, so its last words are included.
    QFile console(artifactsDir + "/velmora-console.txt");
    if (console.open(QIODevice::WriteOnly))
        console.write(velmora.readAllStandardError() + velmora.readAllStandardOutput());
    backend.stop();
    xvfb.stop();
}

QList<Request> ProgramRun::requests()
{
    // After a timeout, or an answer that is not a JSON array, the list comes back empty rather
    // than as an error.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(rootUrl + "/__control/requests"))));
    (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    QList<Request> log;
    for (const QJsonValue &entry : QJsonDocument::fromJson(reply->readAll()).array()) {
        log.append(Request{entry["method"].toString(), entry["path"].toString(), entry["headers"].toArray(),
                           QJsonDocument::fromJson(entry["body"].toString().toUtf8()).object()});
    }
    return log;
}

QList<Request> ProgramRun::requestsOfStep(const QStringList &expected)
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
    // With the mark at 12 and 15 requests in the log, three are returned and the mark moves to 15.
    // It moves after a timeout too, so a late request falls to the next step.
    m_mark += log.size();
    return log;
}

bool ProgramRun::settled(const QString &name, const QString &containing)
{
    return client.wait(name, screenMs, containing).value(u"ok").toBool() &&
           client.waitStill(name, screenMs, containing);
}

QStringList ProgramRun::idsOf(const QString &path, const QString &token)
{
    QNetworkRequest mine(QUrl(rootUrl + path));
    mine.setRawHeader("Authorization", ("Bearer " + token).toUtf8());
    mine.setRawHeader("ApiKey", apiKey.toUtf8());
    mine.setRawHeader("Accept", "application/json");
    std::unique_ptr<QNetworkReply> reply(network.get(mine));
    (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    QStringList ids;
    for (const QJsonValue &item : QJsonDocument::fromJson(reply->readAll())["data"].toArray())
        ids << QString::number(item["id"].toInt());
    return ids;
}

int ProgramRun::pendingReports()
{
    QDirIterator found(home.path(), {"pending_payment_reports.json"}, QDir::Files, QDirIterator::Subdirectories);
    if (!found.hasNext())
        return -1;
    QFile file(found.next());
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QJsonDocument kept = QJsonDocument::fromJson(file.readAll());
    // An empty object gives 0, meaning that reports were kept once and none is left; -2 tells of a
    // file that is not a JSON object.
    return kept.isObject() ? int(kept.object().size()) : -2;
}

bool ProgramRun::overrideRoute(const QJsonObject &route)
{
    QNetworkRequest request(QUrl(rootUrl + "/__control/route"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(network.post(request, QJsonDocument(route).toJson()));
    (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    // Without an answer the attribute is invalid and reads as 0, so a timeout gives false.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

// Each round first gives the widget 400 ms to vanish, so no back action is sent once it is gone.
// By default at most three are sent, followed by one long wait.
bool ProgramRun::backUntilHidden(const QString &name, int attempts)
{
    // A notice may still show: a back action then closes only the notice.
    for (int attempt = 0; attempt < attempts && !client.waitHidden(name, 400); ++attempt) {
        if (!client.back().value(u"ok").toBool())
            return false;
    }
    return client.waitHidden(name, screenMs);
}

bool ProgramRun::grab(const QString &name)
{
    return client.grab(artifactsDir + u'/' + name + ".png").value(u"ok").toBool();
}

QString ProgramRun::windowId()
{
    // The visible top-level window titled velmora (Qt also keeps a hidden 1x1 leader window).
    const QString id =
        run("xdotool", {"search", "--onlyvisible", "--name", "^velmora$"}, display).section(u'\n', 0, 0);
    // xdotool prints decimal numbers: "41943047" becomes "0x2800007". Only its first line is used.
    return id.isEmpty() ? id : QStringLiteral("0x%1").arg(id.toULongLong(), 0, 16);
}

#pragma once

// The real program under its own X server against the fake-backend program, for the end-to-end
// runs: the processes, the backend's request log, the pictures and what the run leaves behind.

#include "automation_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

// A child process that ends with the test however the test ends: stopped by the destructor, and
// killed by the kernel should the test itself die.
class Child : public QProcess {
public:
    Child();
    ~Child() override { stop(); }
    void stop();
    // Reads standard output until a line matches; empty when the process ended or time ran out.
    QString waitForOutput(const QRegularExpression &line, int ms);

private:
    QString m_output;
};

// One request of the backend's log.
struct Request {
    QString method;
    QString path;
    QJsonArray headers; // [name, value] pairs
    QJsonValue body;

    QString header(const QString &name) const;
    // The headers the program chose itself, in lower case and sorted.
    QStringList ownHeaderNames() const;
    QString describe() const { return method + u' ' + path; }
};

// Position of the first request at or after from with that method and path, or -1.
qsizetype indexOf(const QList<Request> &log, const QString &method, const QString &path, qsizetype from = 0);
bool anyStartsWith(const QList<Request> &log, const QString &method, const QString &prefix);
QString describe(const QList<Request> &log);
QProcessEnvironment environmentOn(const QString &display);
// Runs a program on the display and gives its output.
QString run(const QString &program, const QStringList &arguments, const QString &display);

// How long a screen may take to appear; the backend answers on the loopback at once.
inline constexpr int screenMs = 10000;
// How long to look for the first widget of a step before calling its screen unbuilt.
inline constexpr int firstWidgetMs = 5000;

class ProgramRun {
public:
    explicit ProgramRun(QString artifactsDir);
    ~ProgramRun();

    // Empties the artifacts folder and starts Xvfb, the fake backend and velmora with a home of
    // their own; empty when all runs, otherwise what did not.
    QString start();
    // Keeps the request log (tokens left out) and the program's console among the artifacts, then
    // stops everything.
    void stop();

    QList<Request> requests();
    // The requests since the step's mark, once each of expected ("GET /api/user", or a prefix
    // "GET /uploads/*") has arrived or time ran out; moves the mark past them.
    QList<Request> requestsOfStep(const QStringList &expected);
    void markStep() { m_mark = requests().size(); }
    // The visible top-level window titled velmora, as an X window id.
    QString windowId();
    // Waits until the widget is shown and has stopped moving (an opening card or sheet).
    bool settled(const QString &name, const QString &containing = {});
    // Leaves pages with the back action until the widget is gone.
    bool backUntilHidden(const QString &name, int attempts = 3);
    // The ids of a list of the signed-in student's, straight from the backend.
    QStringList idsOf(const QString &path, const QString &token);
    // The payment reports kept for sending again: -1 when none was ever kept.
    int pendingReports();
    // Steers one of the fake's routes (a delay, say) for the rest of the run.
    bool overrideRoute(const QJsonObject &route);
    bool grab(const QString &name);

    const QString artifactsDir;
    QTemporaryDir home;
    Child xvfb;
    Child backend;
    Child velmora;
    QString display;
    QString rootUrl;
    QString apiKey;
    QNetworkAccessManager network;
    AutomationClient client;

private:
    qsizetype m_mark = 0;
};

// Fails the step when its first widget is not shown, telling a missing widget from a hidden one.
#define REQUIRE_SCREEN(name)                                                                                 \
    do {                                                                                                     \
        if (!m_client.wait(name, firstWidgetMs).value(u"ok").toBool()) {                                     \
            QVERIFY2(m_client.isConnected(), "the program is gone");                                         \
            QVERIFY2(!m_client.exists(name), qPrintable(name + QStringLiteral(" exists but is not shown"))); \
            QFAIL(qPrintable(name + QStringLiteral(" not found")));                                          \
        }                                                                                                    \
    } while (false)

#define REQUIRE_STEP(done, what)                                                                             \
    do {                                                                                                     \
        if (!(done))                                                                                         \
            QSKIP("needs the " what " step");                                                                \
    } while (false)

#define VERIFY_OK(call)                                                                                      \
    do {                                                                                                     \
        const QJsonObject answer_ = (call);                                                                  \
        QVERIFY2(answer_.value(u"ok").toBool(), qPrintable(answer_.value(u"error").toString()));             \
    } while (false)

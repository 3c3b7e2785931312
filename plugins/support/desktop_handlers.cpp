/*
 * Asks the desktop for default applications and opens targets by running its command-line tools as
 * child processes, without blocking the caller. In both asynchronous functions the caller's
 * callback moves into a shared holder, and whichever handler runs first takes it out and answers,
 * while later ones find the holder empty. The process object outlives the call and is released
 * with deleteLater from its own handlers, so an event loop has to be running. When no suitable
 * program is found, no process is made and the answer goes through answerLater.
 */
#include "desktop_handlers.h"

#include "deferred.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <utility>

namespace plugins {

namespace {

// Applies to one xdg-mime run, not to the whole list: three types that each hang can take about 15
// seconds before the answer comes.
constexpr int queryTimeoutMs = 5000;
// An opener that fails does so at once; one still running after this has started an application.
constexpr int openerSettledMs = 5000;

QString xdgMime()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
}

} // namespace

bool canQueryDefaultHandlers()
{
    return !xdgMime().isEmpty();
}

void queryDefaultHandler(const QStringList &mimeTypes, std::function<void(const QString &)> done)
{
    const QString program = xdgMime();
    // The empty list has to be caught here, because mimeTypes.first() below needs at least one
    // entry.
    if (program.isEmpty() || mimeTypes.isEmpty()) {
        answerLater(std::move(done), QString());
        return;
    }
    // Both signal handlers may answer; the shared callback makes sure only one of them does.
    auto answer = std::make_shared<std::function<void(const QString &)>>(std::move(done));
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({QStringLiteral("query"), QStringLiteral("default"), mimeTypes.first()});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The process is the timer's context, so the timer is dropped once the process object is gone.
    // A kill ends in finished with CrashExit, which counts as no handler and moves on to the next
    // type.
    QTimer::singleShot(queryTimeoutMs, process, [process] { process->kill(); });
    QObject::connect(process, &QProcess::finished, process,
                     [process, answer, rest = mimeTypes.mid(1)](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         const auto callback = std::exchange(*answer, {});
                         if (!callback)
                             return;
                         const bool answered = status == QProcess::NormalExit && code == 0;
                         const QString handler =
                             answered ? QString::fromLocal8Bit(process->readAllStandardOutput()).trimmed()
                                      : QString();
                         // For {a, b}, rest is {b}. If a yields nothing, a new query starts with
                         // {b} alone; its rest is empty, so its result is passed on even when it
                         // is empty.
                         if (!handler.isEmpty() || rest.isEmpty())
                             callback(handler);
                         else
                             queryDefaultHandler(rest, callback);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, answer](QProcess::ProcessError error) {
                         // A crash or a kill is followed by finished, which answers; a failed start is not.
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         // A failed start ends the whole query without trying rest, since the
                         // remaining types would be asked through the same program.
                         if (const auto callback = std::exchange(*answer, {}))
                             callback(QString());
                     });
    process->start();
}

void openWithDesktopOpener(const QString &target, std::function<void(bool, const QString &)> done)
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    QStringList arguments{target};
    if (program.isEmpty()) {
        program = QStandardPaths::findExecutable(QStringLiteral("gio"));
        // gio needs its subcommand first, so the arguments become {"open", target}; xdg-open takes
        // the target alone.
        arguments.prepend(QStringLiteral("open"));
    }
    if (program.isEmpty()) {
        answerLater(std::move(done), false, QStringLiteral("No program to open files with is installed"));
        return;
    }
    auto answer = std::make_shared<std::function<void(bool, const QString &)>>(std::move(done));
    // A child of the application: one still running when the application ends is stopped with it,
    // while what it started goes on.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // Answers but leaves the process running. When the opener ends later, finished finds the
    // holder empty and just releases the object.
    QTimer::singleShot(openerSettledMs, process, [answer] {
        if (const auto callback = std::exchange(*answer, {}))
            callback(true, QString());
    });
    QObject::connect(process, &QProcess::finished, process, [process, answer](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        const auto callback = std::exchange(*answer, {});
        if (!callback)
            return;
        if (status == QProcess::NormalExit && code == 0) {
            callback(true, QString());
            return;
        }
        // Standard error is left unredirected above so that it can be read here. Trimming comes
        // before taking the first line, so leading blank lines do not produce an empty message.
        const QString said = QString::fromLocal8Bit(process->readAllStandardError()).trimmed().section(u'\n', 0, 0);
        callback(false, said.isEmpty() ? QStringLiteral("The desktop's opener failed with status %1").arg(code) : said);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        if (const auto callback = std::exchange(*answer, {}))
            callback(false, QStringLiteral("The desktop's opener could not be started"));
    });
    // Started only after the handlers are connected, so that neither a failed start nor a quick
    // exit can go unanswered.
    process->start();
}

} // namespace plugins

#include "desktop_handlers.h"

#include "deferred.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <utility>

namespace plugins {

namespace {

constexpr int queryTimeoutMs = 5000;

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
                         if (const auto callback = std::exchange(*answer, {}))
                             callback(QString());
                     });
    process->start();
}

} // namespace plugins

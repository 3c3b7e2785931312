#include "core/files/open_files.h"

#include "core/notices/notice.h"

#include <engine/app_api.h>
#include <engine/service.h>
#include <engine/services/document_opener.h>
#include <engine/services/url_launcher.h>

#include <QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QPromise>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>

namespace open_files {

namespace {

// Documents, media and archives: what a student downloads from a course. Anything else (a
// program, a script, a shortcut) must not be started by a click in the application.
const QSet<QString> &allowedExtensions()
{
    static const QSet<QString> extensions{
        // documents
        // (no doc, xls, ppt, pps or ppsx: those formats run macros, and slide shows start at once)
        QStringLiteral("pdf"), QStringLiteral("docx"), QStringLiteral("odt"), QStringLiteral("rtf"),
        QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("xlsx"), QStringLiteral("ods"),
        QStringLiteral("pptx"), QStringLiteral("odp"), QStringLiteral("epub"),
        // pictures
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
        QStringLiteral("bmp"), QStringLiteral("webp"),
        // audio and video
        QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("m4a"), QStringLiteral("aac"),
        QStringLiteral("ogg"), QStringLiteral("flac"), QStringLiteral("mp4"), QStringLiteral("m4v"),
        QStringLiteral("mkv"), QStringLiteral("webm"), QStringLiteral("mov"), QStringLiteral("avi"),
        QStringLiteral("wmv"),
        // archives
        QStringLiteral("zip"), QStringLiteral("rar"), QStringLiteral("7z"), QStringLiteral("tar"),
        QStringLiteral("gz"), QStringLiteral("tgz"), QStringLiteral("bz2"), QStringLiteral("xz")};
    return extensions;
}

// Turns a service's callback into something a coroutine can await. Only the callback holds the
// promise: a callback that is dropped without being called gives no value, so the coroutine
// never waits forever on a lost answer.
template <typename T> struct AnswerState {
    QPromise<std::optional<T>> promise;
    bool delivered = false;

    void deliver(std::optional<T> value)
    {
        if (delivered)
            return;
        delivered = true;
        promise.addResult(std::move(value));
        promise.finish();
    }
    ~AnswerState() { deliver(std::nullopt); }
};

template <typename T> struct Answer {
    std::function<void(const T &)> callback;
    QFuture<std::optional<T>> future;
};

template <typename T> Answer<T> makeAnswer()
{
    auto state = std::make_shared<AnswerState<T>>();
    state->promise.start();
    QFuture<std::optional<T>> future = state->promise.future();
    return {[state](const T &value) { state->deliver(value); }, std::move(future)};
}

QStringList &extraFolders()
{
    static QStringList folders;
    return folders;
}

bool isInside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    const QString root = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    return path.startsWith(root + u'/');
}

// The application's own folders, the Downloads folder and the folders files were saved into; a
// symbolic link is refused outright, since it may name anything.
bool isInAllowedFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return false;
    // The file may be gone (the opener then says so); its folder must still resolve inside.
    const QFileInfo folder(info.absolutePath());
    const QString resolvedFolder =
        folder.exists() ? folder.canonicalFilePath() : QDir::cleanPath(folder.absoluteFilePath());
    const QString resolved = resolvedFolder + u'/' + info.fileName();
    QStringList roots = extraFolders();
    for (const auto location : {QStandardPaths::AppDataLocation, QStandardPaths::AppLocalDataLocation,
                                QStandardPaths::CacheLocation, QStandardPaths::DownloadLocation})
        roots << QStandardPaths::writableLocation(location);
    return std::any_of(roots.cbegin(), roots.cend(),
                       [&](const QString &root) { return isInside(resolved, root); });
}

void showErrorNotice(const QString &message)
{
    Notice notice;
    notice.title = QStringLiteral("Error");
    notice.message = message;
    notice.position = Notice::Position::Bottom;
    notice.background = QColor::fromRgba(0xfff44336);
    notice.textColor = Qt::white;
    notice.margins = QMargins(10, 10, 10, 10);
    notice.duration = std::chrono::seconds(3);
    notices::show(notice);
}

QCoro::Task<> openInBrowser(QString path)
{
    const QUrl uri = QUrl::fromLocalFile(path);
    auto launcher = engine::service<engine::UrlLauncher>();
    if (!launcher) {
        showErrorNotice(QStringLiteral("Failed to open file in the browser."));
        co_return;
    }
    std::optional<bool> canLaunch;
    {
        auto answer = makeAnswer<bool>();
        launcher->canLaunch(uri, std::move(answer.callback));
        canLaunch = co_await answer.future;
    }
    if (!canLaunch) {
        showErrorNotice(QStringLiteral("Failed to open file in the browser."));
        co_return;
    }
    std::optional<bool> launched;
    if (*canLaunch) {
        // A launch that came to nothing is a failure the student is told of, as a refusal is.
        auto answer = makeAnswer<bool>();
        launcher->launch(uri, std::move(answer.callback));
        launched = co_await answer.future;
        if (!launched)
            showErrorNotice(QStringLiteral("Failed to open file in the browser."));
        if (!launched || *launched)
            co_return;
    }
    showErrorNotice(QStringLiteral("No application available to open this file."));
}

} // namespace

bool isAllowedToOpen(const QString &path)
{
    return allowedExtensions().contains(QFileInfo(path).suffix().toLower());
}

void allowFolder(const QString &folder)
{
    if (!extraFolders().contains(folder))
        extraFolders().append(folder);
}

QCoro::Task<> openAppFile(QString path)
{
    if (!isInAllowedFolder(path)) {
        qWarning().noquote() << "Error opening file: not in a folder of the application";
        showErrorNotice(QStringLiteral("This file cannot be opened."));
        co_return;
    }
    // A file off the allow-list is shown in its folder instead of being started.
    const QString target = isAllowedToOpen(path) ? path : QFileInfo(path).absolutePath();

    auto opener = engine::service<engine::DocumentOpener>();
    if (!opener) {
        qWarning().noquote() << "Error opening file: no document opener";
        co_await openInBrowser(target);
        co_return;
    }
    std::optional<engine::OpenOutcome> answered;
    {
        auto answer = makeAnswer<engine::OpenOutcome>();
        opener->open(target, std::move(answer.callback));
        answered = co_await answer.future;
    }
    if (!answered) {
        qWarning().noquote() << "Error opening file: the opener gave no answer";
        co_await openInBrowser(target);
        co_return;
    }
    const engine::OpenOutcome outcome = *answered;
    switch (outcome.result) {
    case engine::OpenResult::Done:
        qInfo().noquote() << "File opened successfully!";
        co_return;
    case engine::OpenResult::Error:
        qWarning().noquote() << "Error opening file: " + outcome.message;
        break;
    default:
        qWarning().noquote() << "Failed to open file with installed apps: " + outcome.message;
        break;
    }
    co_await openInBrowser(target);
}

} // namespace open_files

/*
 * Saves a course file under a name built from cleaned server text, then opens it or, for an
 * archive, asks the screens to show its folder. downloadFile settles the permission and the target
 * path first and transfers only when no file is there yet. download then runs one transfer: it
 * makes a fresh cancel token, raises isDownloading, drives the progress dialog by signals and
 * turns the outcome into a path or nothing. cancelDownload reaches that transfer through the token
 * kept in cancelToken.
 */
#include "features/learning/controllers/download_controller.h"

#include "core/files/open_files.h"
#include "core/i18n/translations.h"
#include "core/notices/custom_snack_bar.h"
#include "core/files/downloads_location.h"
#include "models/course/file_element.h"
#include "services/course_files_api.h"
#include "services/permissions_service.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcDownloads, "velmora.downloads", QtInfoMsg)

namespace {

const QString appTitlePrefix = QStringLiteral("Marvessa _");

void showDownloadError()
{
    CustomSnackBar().snackBarError(i18n::translated(QStringLiteral("Error downloading file")));
}

} // namespace

QString DownloadController::cleanedNamePart(QString text)
{
    // Separators go before the dots are checked: "a./.b" becomes "a..b" here, and the loop below
    // then makes it "ab".
    text.remove(u'/');
    text.remove(u'\\');
    // Removing ".." can join two dots into a new "..", so repeat until none is left.
    while (text.contains(QStringLiteral("..")))
        text.remove(QStringLiteral(".."));
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text;
}

QString DownloadController::extensionOf(const QString &serverPath)
{
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole path. Looking at the last
    // component alone keeps a dotted folder out: "v1.2/notes" has no extension.
    const QString last = serverPath.mid(serverPath.lastIndexOf(u'/') + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot < 0 ? QString() : cleanedNamePart(last.mid(dot));
}

bool DownloadController::isArchiveExtension(const QString &extension)
{
    return extension.contains(QStringLiteral(".zip"));
}

QString DownloadController::localFileName(const QString &fileName, const QString &serverPath, const QString &fileId)
{
    const QString id = cleanedNamePart(fileId);
    // Id "42", name "Notes" and path "files/a.pdf" give "Marvessa _42_Notes.pdf". Equal inputs
    // give an equal name, which is how downloadFile finds an earlier save.
    return appTitlePrefix + (id.isEmpty() ? QString() : id + u'_') + cleanedNamePart(fileName) +
           extensionOf(serverPath);
}

QString DownloadController::fileIdText(const FileElement &file)
{
    if (!file.id || file.id->is_null())
        return {};
    // A string id is read directly because dump would escape it; a number such as 42 dumps as
    // "42".
    QString text = file.id->is_string() ? QString::fromStdString(file.id->get<std::string>())
                                        : QString::fromStdString(file.id->dump());
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9-]"));
    return text.remove(unsafe);
}

std::optional<QString> DownloadController::targetPathFor(const QString &fileName, const QString &serverPath,
                                                         const QString &fileId)
{
    const QString folder = downloads_location::downloadsFolder();
    if (folder.isEmpty())
        return std::nullopt;
    return QDir(folder).filePath(localFileName(fileName, serverPath, fileId));
}

QCoro::Task<> DownloadController::downloadFile(QString serverPath, QString fileName, QString fileId)
{
    if (isDownloading.value())
        co_return;
    PermissionsService permissions;
    QCoro::Task<bool> asking = permissions.requestPermission({});
    const bool granted = co_await std::move(asking);
    if (!granted) {
        CustomSnackBar().snackBarError(QStringLiteral("Storage permission is required to download files."));
        co_return;
    }
    const std::optional<QString> target = targetPathFor(fileName, serverPath, fileId);
    if (!target) {
        qCWarning(lcDownloads) << "the downloads folder cannot be made";
        showDownloadError();
        co_return;
    }
    // A file already at the target is opened without asking the server.
    if (QFileInfo(*target).isFile()) {
        co_await open_files::openAppFile(*target);
        co_return;
    }
    const std::optional<QString> saved = co_await download(*target, serverPath);
    if (!saved)
        co_return;
    if (isArchiveExtension(extensionOf(serverPath)))
        emit downloadsFolderRequested(QFileInfo(*saved).absolutePath(), QString());
    else
        co_await open_files::openAppFile(*saved);
}

QCoro::Task<std::optional<QString>> DownloadController::download(QString targetPath, QString serverPath)
{
    if (cancelToken)
        cancelToken->disconnect(this);
    // The local copy keeps this run's token alive across the wait, whatever happens to the member
    // meanwhile.
    auto token = std::make_shared<CancelToken>();
    cancelToken = token;
    isDownloading.set(true);
    emit progressDialogRequested(i18n::translated(QStringLiteral("Downloading")));

    // The callback holds shown by reference in this coroutine's frame, so it may run only until
    // the transfer's await has ended.
    int shown = 0;
    const auto onProgress = [this, &shown](qint64 received, qint64 total) {
        // Without a length the dialog keeps spinning; the percentage needs a positive total.
        if (total <= 0)
            return;
        // The product is taken in 64 bits before narrowing. 512 of 2048 bytes give 25, 999 of 1000
        // give 99, and more bytes than announced stay at 100.
        const int percent = int(qMin<qint64>(received * 100 / total, 100));
        if (percent == shown)
            return;
        shown = percent;
        emit progressUpdated(percent);
        if (percent == 100)
            emit progressDialogCloseRequested();
    };
    // The task is named so that no temporary lives across the suspension (GCC 12 destroys such
    // temporaries twice).
    QCoro::Task<DownloadOutcome> running =
        course_files_api::downloadCourseFile(serverPath, targetPath, token, DownloadProgressFn(onProgress));
    const DownloadOutcome outcome = co_await std::move(running);
    isDownloading.set(false);

    switch (outcome.kind) {
    case DownloadOutcome::Kind::Saved:
        // The callback may have asked for this already at 100 percent, and cancelDownload may have
        // too, so receivers must accept a repeated close request.
        emit progressDialogCloseRequested();
        co_return targetPath;
    case DownloadOutcome::Kind::HttpStatus:
        showDownloadError();
        emit progressDialogCloseRequested();
        co_return std::nullopt;
    case DownloadOutcome::Kind::Failed:
    case DownloadOutcome::Kind::Cancelled:
        token->cancel();
        emit progressDialogCloseRequested();
        showDownloadError();
        qCWarning(lcDownloads).noquote() << "download failed:" << outcome.error;
        co_return std::nullopt;
    }
    co_return std::nullopt;
}

void DownloadController::cancelDownload()
{
    // isDownloading stays up here: it falls when the awaited transfer returns in download.
    if (cancelToken)
        cancelToken->cancel();
    emit progressDialogCloseRequested();
}

#pragma once

#include "core/controller.h"
#include "services/streamed_download.h"
#include "core/rx.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

struct FileElement;

// Downloads a course's files into the application's downloads folder and opens them. One
// instance for the run, found through the Locator. The screens own the progress dialog and the
// folder pages: the controller asks for them by signals.
class DownloadController : public Controller {
    Q_OBJECT
public:
    // Belongs to the running download; the progress dialog's "Cancel" cancels through it.
    std::shared_ptr<CancelToken> cancelToken;
    // True while a download runs; a second one is not started meanwhile.
    Rx<bool> isDownloading{false};

    // Asks for the storage permission, opens the file when it is saved already, otherwise
    // downloads it and then opens it, or, for an archive, asks for the downloads folder.
    // fileId goes into the saved name, so that two courses' files of one name stay apart.
    QCoro::Task<> downloadFile(QString serverPath, QString fileName, QString fileId = {});
    // Downloads serverPath to targetPath with the progress dialog; the saved path, or nothing
    // (the student has been told).
    QCoro::Task<std::optional<QString>> download(QString targetPath, QString serverPath);
    // What the progress dialog's "Cancel" runs: stops the download and closes the dialog.
    void cancelDownload();

    // The saved name's parts: a text from the server with "/", "\", ".." and control characters
    // removed, so that it stays one name inside the downloads folder.
    static QString cleanedNamePart(QString text);
    // The extension of serverPath's last component from its last dot on (dot included), cleaned;
    // empty without a dot.
    static QString extensionOf(const QString &serverPath);
    // A course file counts as an archive when its extension contains ".zip".
    static bool isArchiveExtension(const QString &extension);
    // "Marvessa _" + the file's id and "_" (when it has one) + the name + the extension.
    static QString localFileName(const QString &fileName, const QString &serverPath, const QString &fileId);
    // The id of a course file as text (digits, letters and "-" only), empty when it has none.
    static QString fileIdText(const FileElement &file);
    // Where a course file is saved: the downloads folder (created when missing) joined with its
    // local name; nothing when the folder cannot be made.
    static std::optional<QString> targetPathFor(const QString &fileName, const QString &serverPath,
                                                const QString &fileId);

signals:
    // The screen shows the progress dialog with this message; its "Cancel" runs cancelDownload().
    void progressDialogRequested(const QString &message);
    // A new whole percentage; 0 while the length is unknown (the dialog then spins).
    void progressUpdated(int percent);
    void progressDialogCloseRequested();
    // The screen pushes the downloads folder page on folder, headed by title (empty: none).
    void downloadsFolderRequested(const QString &folder, const QString &title);
};

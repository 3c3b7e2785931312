/*
 * Lists and deletes what lies directly in a folder, with blocking functions that do the disk work
 * and asynchronous twins that run them on Qt's global thread pool. Each twin copies its path into
 * the job and hands the outcome back through a future. Emptying a folder sends its entries one by
 * one through the single deletion, so links are treated alike in both.
 */
#include "features/learning/platform/folder_entries.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace folder_entries {

namespace {

// Runs work on the shared pool; the future resolves on the awaiting thread's event loop.
template <class T, class F> QFuture<T> offThread(F work)
{
    // QPromise can only be moved; holding it through a shared pointer keeps the job copyable and
    // the promise alive until the work is done.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

} // namespace

// "/a/b.zip" has its last separator at 2, so the text from 3 on, "b.zip", is returned; with no
// separator both searches give -1 and the whole text comes back.
QString entryName(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

bool isArchiveName(const QString &name)
{
    return name.mid(name.lastIndexOf(u'.') + 1) == u"zip";
}

bool isHiddenName(const QString &name)
{
    return name.endsWith(u".lock") || name.contains(u"PersistedInstallation");
}

Listing listFolder(const QString &folder)
{
    Listing listing;
    const QFileInfo info(folder);
    if (!info.isDir()) {
        listing.error = QStringLiteral("%1 is not a readable folder").arg(folder);
        return listing;
    }
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        const QString path = entry.filePath();
        const QString name = entryName(path);
        if (isHiddenName(name))
            continue;
        // A link to a folder is listed as no folder, in line with deleteEntry, which removes only
        // the link.
        listing.entries.append(FolderEntry{path, name, entry.isDir() && !entry.isSymLink(), entry.lastModified()});
    }
    std::stable_sort(listing.entries.begin(), listing.entries.end(),
                     [](const FolderEntry &a, const FolderEntry &b) { return a.modified > b.modified; });
    return listing;
}

bool deleteEntry(const QString &path, QString *error)
{
    const QFileInfo info(path);
    bool removed = false;
    // isDir follows links, so the link test is needed: removeRecursively on a linked folder would
    // empty the link's target.
    if (info.isSymLink() || !info.isDir()) {
        QFile file(path);
        removed = file.remove();
        if (!removed && error)
            *error = file.errorString();
    } else {
        removed = QDir(path).removeRecursively();
        if (!removed && error)
            *error = QStringLiteral("cannot remove the folder %1").arg(path);
    }
    return removed;
}

bool deleteAllEntries(const QString &folder, QString *error)
{
    if (!QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("%1 is not a readable folder").arg(folder);
        return false;
    }
    bool all = true;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // deleteEntry stands left of && so that one failure does not stop the rest; error ends up with
    // the last failure's text.
    for (const QFileInfo &entry : entries)
        all = deleteEntry(entry.filePath(), error) && all;
    return all;
}

// Plain functions, not coroutines: a lambda built inside a co_await expression is destroyed twice
// by GCC 12.
QFuture<Listing> listFolderAsync(const QString &folder)
{
    return offThread<Listing>([folder] { return listFolder(folder); });
}

QFuture<QString> deleteEntryAsync(const QString &path)
{
    // Empty text means success, so a failure that left no message gets a fixed one.
    return offThread<QString>([path] {
        QString error;
        return deleteEntry(path, &error) ? QString() : (error.isEmpty() ? QStringLiteral("not deleted") : error);
    });
}

QFuture<QString> deleteAllEntriesAsync(const QString &folder)
{
    return offThread<QString>([folder] {
        QString error;
        return deleteAllEntries(folder, &error) ? QString() : (error.isEmpty() ? QStringLiteral("not deleted") : error);
    });
}

} // namespace folder_entries

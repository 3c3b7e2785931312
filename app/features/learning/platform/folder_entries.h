#pragma once

// The downloads folder on disk: listing one folder's direct entries, deleting entries. The work
// runs on a worker thread so that a large folder never freezes the screen; the results come back
// on the caller's thread.

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>

struct FolderEntry {
    QString path;
    // The last component of the path, after the last "/" or "\".
    QString name;
    bool isFolder = false;
    QDateTime modified;
};

namespace folder_entries {

QString entryName(const QString &path);
// The name's text after its last "." is exactly "zip"; a name without a dot is its own last part.
bool isArchiveName(const QString &name);

// Lock files and installation records, which no listing shows. Only the entry's own name counts:
// the folders above it may have any name (a home folder named after "j.locke").
bool isHiddenName(const QString &name);

struct Listing {
    // Newest first, without lock files and installation records.
    QList<FolderEntry> entries;
    // Why the listing stopped early; empty when it did not.
    QString error;
};

Listing listFolder(const QString &folder);
// A file, or a folder with its contents. A symbolic link is removed itself, never what it
// points at.
bool deleteEntry(const QString &path, QString *error = nullptr);
// Every entry of folder; the folder itself stays.
bool deleteAllEntries(const QString &folder, QString *error = nullptr);

// The same on the thread pool; co_await the future (QCoroFuture) on the UI thread.
QFuture<Listing> listFolderAsync(const QString &folder);
// Empty text on success, else what went wrong.
QFuture<QString> deleteEntryAsync(const QString &path);
QFuture<QString> deleteAllEntriesAsync(const QString &folder);

} // namespace folder_entries

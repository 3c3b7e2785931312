#pragma once

// Unpacking of a ZIP archive, streamed entry by entry, on the calling thread (callers run it on a
// worker). Entries are written only inside the target folder: absolute names, drive letters,
// ".." components (also behind backslashes), names holding NUL and symbolic links are refused
// and skipped; the target folder and every folder below it are opened without following links,
// so a link standing there (one planted before) stops the unpacking instead of leading out;
// files are written new, without execute bits. The unpacked size is capped (a total, a multiple
// of the archive's size, and the free space the disk must keep), and so is the number of
// entries. An error ends the unpacking and keeps the whole entries written before it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace zip_extractor {

struct Limits {
    qint64 maxTotalBytes = qint64(8) * 1024 * 1024 * 1024;
    qint64 maxEntries = 100'000;
    // The unpacked size may reach this many times the archive's own: no course archive
    // compresses that well, a ZIP bomb does (8.5 MB unpacked to 8 GiB).
    qint64 maxRatio = 200;
    // Free space the disk keeps (as free_space::available tells it when unpacking starts).
    qint64 keptFree = qint64(1) * 1024 * 1024 * 1024;
};

// Shared between the worker and the screen that shows its progress.
struct Control {
    std::atomic<bool> cancel{false};
    std::atomic<qint64> written{0};
    // The sum of the accepted entries' sizes as the archive announces them; 0 until known.
    std::atomic<qint64> total{0};
};

struct Report {
    enum class Status { Done, Cancelled, Failed };
    Status status = Status::Failed;
    QString error;
    int filesWritten = 0;
    // Names of the entries refused by the rules above, as the archive gives them.
    QStringList skipped;
};

// The relative path (with "/") at which an entry named rawName may be written, or nothing when
// the name is refused. "." components and empty components are dropped; a trailing "/" (a
// folder entry) is kept.
std::optional<QString> safeEntryPath(const QByteArray &rawName);

// The folder beside archivePath into which it unpacks: the archive's name without its last
// extension ("a.b.zip" gives "a.b"); a name that would be empty or the archive's own gets
// "-unpacked" appended.
QString targetFolderFor(const QString &archivePath);

// Unpacks archivePath into targetFolder (created when missing). The folder that holds
// targetFolder is taken as it is; targetFolder and everything below it must not be links.
// control may be null. The first call loads the unpacking module with libzip; where it cannot be
// loaded, the report fails.
Report unzip(const QString &archivePath, const QString &targetFolder, const Limits &limits = {},
             Control *control = nullptr);

} // namespace zip_extractor

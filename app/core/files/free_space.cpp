/*
 * Takes the figure from a replacement function shared under a mutex, or else asks the file system
 * about the path's nearest existing ancestor.
 */
#include "core/files/free_space.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStorageInfo>

#ifdef Q_OS_UNIX
#include <sys/statvfs.h>
#endif

namespace free_space {

namespace {

QMutex mutex;
Measure &installed()
{
    static Measure measure;
    return measure;
}

std::optional<qint64> measured(const QString &path)
{
    QFileInfo at(path);
    // With only /a present, /a/b/new.zip is measured at /a; the last test stops the climb at a
    // path that is its own parent.
    while (!at.exists() && !at.isRoot() && at.absolutePath() != at.absoluteFilePath())
        at.setFile(at.absolutePath());
#ifdef Q_OS_UNIX
    // Asked once per written chunk: statvfs alone, without QStorageInfo's reading of the mounts.
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(at.absoluteFilePath()).constData(), &disk) != 0)
        return std::nullopt;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
#else
    const QStorageInfo disk(at.absoluteFilePath());
    if (!disk.isValid() || !disk.isReady())
        return std::nullopt;
    return disk.bytesAvailable();
#endif
}

} // namespace

std::optional<qint64> available(const QString &path)
{
    Measure measure;
    {
        const QMutexLocker lock(&mutex);
        // Copied out so that it runs unlocked: a measure calling setMeasure would otherwise
        // deadlock on this non-recursive mutex.
        measure = installed();
    }
    return measure ? measure(path) : measured(path);
}

void setMeasure(Measure measure)
{
    const QMutexLocker lock(&mutex);
    installed() = std::move(measure);
}

} // namespace free_space

// Unpacking with libzip, built as a library of its own (libapp_unzip.so) that the application loads
// with the first archive it unpacks, so that start-up does not map libzip.

#include "features/learning/platform/zip_extractor.h"

#include "core/files/free_space.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QtEndian>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcUnzip, "velmora.unzip", QtInfoMsg)

namespace zip_extractor {

namespace {

constexpr qint64 chunkSize = 256 * 1024;
constexpr quint8 opsysUnix = 3; // ZIP_OPSYS_UNIX

struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

quint16 le16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}
quint32 le32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}
quint64 le64(const char *p)
{
    return qFromLittleEndian<quint64>(p);
}

// The central directory's entries (in libzip's index order) whose stored name holds a NUL byte.
// libzip hands such names on with the NUL turned into a blank, so they are found in the raw bytes.
QSet<qint64> entriesNamedWithNul(QFile &file)
{
    QSet<qint64> found;
    const qint64 size = file.size();
    const qint64 tailSize = qMin<qint64>(size, 0xFFFF + 22);
    if (tailSize < 22 || !file.seek(size - tailSize))
        return found;
    const QByteArray tail = file.read(tailSize);
    qint64 eocd = -1;
    for (qint64 i = tail.size() - 22; i >= 0; --i) {
        if (le32(tail.constData() + i) == 0x06054b50) {
            eocd = i;
            break;
        }
    }
    if (eocd < 0)
        return found;
    const char *e = tail.constData() + eocd;
    quint64 count = le16(e + 10);
    quint64 directorySize = le32(e + 12);
    quint64 directoryOffset = le32(e + 16);
    if ((count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) && eocd >= 20 &&
        le32(e - 20) == 0x07064b50) {
        const quint64 zip64At = le64(e - 20 + 8);
        if (!file.seek(qint64(zip64At)))
            return found;
        const QByteArray record = file.read(56);
        if (record.size() < 56 || le32(record.constData()) != 0x06064b50)
            return found;
        count = le64(record.constData() + 32);
        directorySize = le64(record.constData() + 40);
        directoryOffset = le64(record.constData() + 48);
    }
    // A directory too large to read at once is left to libzip's own checks.
    if (directorySize > 256ull * 1024 * 1024 || !file.seek(qint64(directoryOffset)))
        return found;
    const QByteArray directory = file.read(qint64(directorySize));
    qint64 at = 0;
    for (quint64 index = 0; index < count && at + 46 <= directory.size(); ++index) {
        const char *h = directory.constData() + at;
        if (le32(h) != 0x02014b50)
            break;
        const qint64 nameLength = le16(h + 28);
        const qint64 next = at + 46 + nameLength + le16(h + 30) + le16(h + 32);
        if (next > directory.size())
            break;
        if (std::memchr(h + 46, 0, size_t(nameLength)))
            found.insert(qint64(index));
        at = next;
    }
    return found;
}

bool isSymbolicLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    return opsys == opsysUnix && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

QString zipError(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

// An open file descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(Descriptor &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

QString systemError(const QString &what)
{
    const int error = errno;
    if (error == ELOOP || error == ENOTDIR)
        return QStringLiteral("%1 is a symbolic link or not a folder").arg(what);
    return QStringLiteral("%1: %2").arg(what, qt_error_string(error));
}

// The folder name inside parent, made when missing and opened without following a link there.
Descriptor openFolderIn(int parent, const QString &name, QString *problem)
{
    const QByteArray encoded = QFile::encodeName(name);
    if (::mkdirat(parent, encoded.constData(), 0755) != 0 && errno != EEXIST) {
        *problem = systemError(name);
        return Descriptor();
    }
    Descriptor folder(::openat(parent, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder)
        *problem = systemError(name);
    return folder;
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size_t(size));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= done;
    }
    return true;
}

// The smallest of the caps on the unpacked size, with what it is, for the report.
struct SizeCap {
    qint64 bytes;
    QString reason;
};

SizeCap sizeCap(const Limits &limits, qint64 archiveSize, std::optional<qint64> free)
{
    SizeCap cap{limits.maxTotalBytes,
                QStringLiteral("the archive unpacks to more than %1 bytes").arg(limits.maxTotalBytes)};
    if (limits.maxRatio > 0 && archiveSize <= std::numeric_limits<qint64>::max() / limits.maxRatio &&
        archiveSize * limits.maxRatio < cap.bytes)
        cap = {archiveSize * limits.maxRatio,
               QStringLiteral("the archive unpacks to more than %1 times its size").arg(limits.maxRatio)};
    if (free && *free - limits.keptFree < cap.bytes)
        cap = {*free - limits.keptFree,
               QStringLiteral("unpacking would leave less than %1 bytes free").arg(limits.keptFree)};
    return cap;
}


Report unzipWithLibzip(const QString &archivePath, const QString &targetFolder, const Limits &limits,
                       Control *control)
{
    Report report;
    const auto fail = [&](QString error) {
        report.status = Report::Status::Failed;
        report.error = std::move(error);
        qCWarning(lcUnzip).noquote() << "unpacking" << QFileInfo(archivePath).fileName()
                                     << "stopped:" << report.error;
        return report;
    };

    QFile raw(archivePath);
    if (!raw.open(QIODevice::ReadOnly))
        return fail(raw.errorString());
    const qint64 archiveSize = raw.size();
    const QSet<qint64> nulNamed = entriesNamedWithNul(raw);
    raw.close();

    int openError = 0;
    const std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &openError));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        return fail(text);
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0)
        return fail(zipError(archive.get()));
    if (count > limits.maxEntries)
        return fail(
            QStringLiteral("the archive holds %1 entries, more than %2").arg(count).arg(limits.maxEntries));

    const QFileInfo targetInfo(QDir::cleanPath(targetFolder));
    const QString holder = targetInfo.absolutePath();
    const SizeCap cap = sizeCap(limits, archiveSize, free_space::available(holder));

    // Which entries go where, and what they announce, before anything is written.
    struct Planned {
        zip_uint64_t index;
        QStringList folders; // below the target, outermost first
        QString file;        // empty for a folder entry
        qint64 size;
    };
    QList<Planned> plan;
    qint64 announced = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0)
            return fail(zipError(archive.get()));
        const QByteArray rawName = stat.name ? QByteArray(stat.name) : QByteArray();
        std::optional<QString> path;
        if (!nulNamed.contains(i) && !isSymbolicLink(archive.get(), index))
            path = safeEntryPath(rawName);
        if (!path) {
            report.skipped << QString::fromUtf8(rawName);
            qCWarning(lcUnzip).noquote() << "entry refused:" << QString::fromUtf8(rawName);
            continue;
        }
        const bool folder = path->endsWith(u'/');
        QStringList parts = path->split(u'/', Qt::SkipEmptyParts);
        const QString file = folder ? QString() : parts.takeLast();
        // Announced sizes may lie; what is written is counted again below. Clamped, so that a
        // size past the largest qint64 cannot turn negative and lower the sum.
        const zip_uint64_t clamp = zip_uint64_t(limits.maxTotalBytes) + 1;
        const qint64 size = folder || !(stat.valid & ZIP_STAT_SIZE) ? 0 : qint64(qMin(stat.size, clamp));
        announced += size;
        if (announced > cap.bytes)
            return fail(cap.reason);
        plan.append({index, std::move(parts), file, size});
    }
    if (control)
        control->total = announced;

    // The folder holding the target is the user's (reached through links of theirs, perhaps);
    // from the target down nothing is a link.
    if (!QDir().mkpath(holder))
        return fail(QStringLiteral("cannot make the folder %1").arg(holder));
    const Descriptor holderFolder(
        ::open(QFile::encodeName(holder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!holderFolder)
        return fail(systemError(holder));
    QString problem;
    const Descriptor target = openFolderIn(holderFolder.get(), targetInfo.fileName(), &problem);
    if (!target)
        return fail(problem);

    // The folder of the previous entry, kept open: entries mostly come folder by folder.
    QStringList openFolders;
    Descriptor openFolder;
    const auto folderOf = [&](const QStringList &folders) -> int {
        if (folders.isEmpty())
            return target.get();
        if (openFolder && folders == openFolders)
            return openFolder.get();
        openFolder = Descriptor();
        Descriptor at;
        for (const QString &name : folders) {
            at = openFolderIn(at ? at.get() : target.get(), name, &problem);
            if (!at)
                return -1;
        }
        openFolders = folders;
        openFolder = std::move(at);
        return openFolder.get();
    };

    QByteArray buffer(chunkSize, Qt::Uninitialized);
    qint64 written = 0;
    for (const Planned &entry : plan) {
        if (control && control->cancel) {
            report.status = Report::Status::Cancelled;
            return report;
        }
        const int folder = folderOf(entry.folders);
        if (folder < 0)
            return fail(problem);
        if (entry.file.isEmpty())
            continue;

        const std::unique_ptr<zip_file_t, FileCloser> source(zip_fopen_index(archive.get(), entry.index, 0));
        if (!source)
            return fail(zipError(archive.get()));
        // Written as a new file: whatever stood at the name (a link, a file linked elsewhere)
        // goes, and is never written through. Whatever the archive says, nothing written from it
        // can be run.
        const QByteArray name = QFile::encodeName(entry.file);
        if (::unlinkat(folder, name.constData(), 0) != 0 && errno != ENOENT)
            return fail(systemError(entry.file));
        const Descriptor out(
            ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!out)
            return fail(systemError(entry.file));
        ::fchmod(out.get(), 0644);
        // A half-written entry is not kept: only whole entries stay.
        const auto dropPartial = [&] { ::unlinkat(folder, name.constData(), 0); };
        for (;;) {
            if (control && control->cancel) {
                dropPartial();
                report.status = Report::Status::Cancelled;
                return report;
            }
            const zip_int64_t got = zip_fread(source.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (got < 0) {
                dropPartial();
                return fail(QStringLiteral("%1: %2").arg(
                    entry.file, QString::fromLocal8Bit(zip_file_strerror(source.get()))));
            }
            if (got == 0)
                break;
            written += got;
            if (written > cap.bytes) {
                dropPartial();
                return fail(cap.reason);
            }
            if (!writeAll(out.get(), buffer.constData(), got)) {
                const QString error = systemError(entry.file);
                dropPartial();
                return fail(error);
            }
            if (control)
                control->written = written;
        }
        ++report.filesWritten;
    }
    report.status = Report::Status::Done;
    return report;
}

} // namespace

} // namespace zip_extractor

// The module's one entry, which zip_extractor::unzip finds by name when it first unpacks.
extern "C" __attribute__((visibility("default"))) void app_unzip(const QString &archivePath,
                                                                 const QString &targetFolder,
                                                                 const zip_extractor::Limits &limits,
                                                                 zip_extractor::Control *control,
                                                                 zip_extractor::Report *report)
{
    *report = zip_extractor::unzipWithLibzip(archivePath, targetFolder, limits, control);
}

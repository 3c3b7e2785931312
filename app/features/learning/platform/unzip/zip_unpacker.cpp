// Unpacking with libzip, built as a library of its own (libapp_unzip.so) that the application loads
// with the first archive it unpacks, so that start-up does not map libzip.

#include "features/learning/platform/zip_extractor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QtEndian>

#include <zip.h>

#include <cstring>
#include <memory>
#include <sys/stat.h>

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
        return fail(QStringLiteral("the archive holds %1 entries, more than %2").arg(count).arg(limits.maxEntries));

    // Which entries go where, and what they announce, before anything is written.
    struct Planned {
        zip_uint64_t index;
        QString path;
        bool folder;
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
        const qint64 size = folder || !(stat.valid & ZIP_STAT_SIZE) ? 0 : qint64(stat.size);
        announced += size;
        if (announced > limits.maxTotalBytes)
            return fail(QStringLiteral("the archive unpacks to more than %1 bytes").arg(limits.maxTotalBytes));
        plan.append({index, *path, folder, size});
    }
    if (control)
        control->total = announced;

    const QDir target(targetFolder);
    if (!QDir().mkpath(targetFolder))
        return fail(QStringLiteral("cannot make the folder %1").arg(targetFolder));

    QByteArray buffer(chunkSize, Qt::Uninitialized);
    qint64 written = 0;
    for (const Planned &entry : plan) {
        if (control && control->cancel) {
            report.status = Report::Status::Cancelled;
            return report;
        }
        const QString destination = target.filePath(entry.path);
        if (entry.folder) {
            if (!QDir().mkpath(destination))
                return fail(QStringLiteral("cannot make the folder %1").arg(entry.path));
            continue;
        }
        if (!QDir().mkpath(QFileInfo(destination).path()))
            return fail(QStringLiteral("cannot make the folder of %1").arg(entry.path));

        const std::unique_ptr<zip_file_t, FileCloser> source(zip_fopen_index(archive.get(), entry.index, 0));
        if (!source)
            return fail(zipError(archive.get()));
        QFile out(destination);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(out.errorString());
        // Whatever the archive says, nothing written from it can be run.
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // A half-written entry is not kept: only whole entries stay.
        const auto dropPartial = [&](QString error) {
            out.remove();
            return fail(std::move(error));
        };
        for (;;) {
            if (control && control->cancel) {
                out.remove();
                report.status = Report::Status::Cancelled;
                return report;
            }
            const zip_int64_t got = zip_fread(source.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (got < 0)
                return dropPartial(QStringLiteral("%1: %2").arg(entry.path,
                                                               QString::fromLocal8Bit(zip_file_strerror(source.get()))));
            if (got == 0)
                break;
            written += got;
            if (written > limits.maxTotalBytes)
                return dropPartial(QStringLiteral("the archive unpacks to more than %1 bytes").arg(limits.maxTotalBytes));
            if (out.write(buffer.constData(), got) != got)
                return dropPartial(out.errorString());
            if (control)
                control->written = written;
        }
        if (!out.flush())
            return dropPartial(out.errorString());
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

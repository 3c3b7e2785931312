#pragma once

// ZIP archives for tests, written with libzip so that names and attributes are exactly the ones
// a hostile archive could carry.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <zip.h>

#include <list>

#include <sys/stat.h>

namespace zip_fixture {

struct Entry {
    QByteArray name;
    QByteArray content;
    enum class Kind { File, Folder, SymbolicLink } kind = Kind::File;
    // Unix mode bits stored with the entry (0: libzip's default).
    quint32 mode = 0;
};

// Writes the entries, in order, deflated; false when libzip refused.
inline bool write(const QString &path, const QList<Entry> &entries)
{
    // libzip reads the buffers when the archive is closed.
    std::list<QByteArray> contents;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const Entry &entry : entries) {
        zip_int64_t index = -1;
        if (entry.kind == Entry::Kind::Folder) {
            index = zip_dir_add(archive, entry.name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            const QByteArray &content = contents.emplace_back(entry.content);
            zip_source_t *source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
            index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        if (index < 0) {
            zip_discard(archive);
            return false;
        }
        quint32 mode = entry.mode;
        if (entry.kind == Entry::Kind::SymbolicLink)
            mode = S_IFLNK | 0777;
        else if (mode != 0)
            mode |= entry.kind == Entry::Kind::Folder ? S_IFDIR : S_IFREG;
        if (mode != 0)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    return zip_close(archive) == 0;
}

// Makes the archive at path announce `size` as the unpacked size of the entry `name`, in its
// local header and in the central directory, as a bomb that hides its size does; false when the
// entry is not found in both.
inline bool announceSize(const QString &path, const QByteArray &name, quint32 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const auto patch = [&](const QByteArray &signature, int nameLengthAt, int nameAt, int sizeAt) {
        int found = 0;
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4)) {
            const quint16 nameLength = qFromLittleEndian<quint16>(bytes.constData() + at + nameLengthAt);
            if (bytes.mid(at + nameAt, nameLength) == name) {
                qToLittleEndian<quint32>(size, bytes.data() + at + sizeAt);
                ++found;
            }
        }
        return found == 1;
    };
    const bool patched = patch("PK\x03\x04", 26, 30, 22) && patch("PK\x01\x02", 28, 46, 24);
    return patched && file.seek(0) && file.write(bytes) == bytes.size();
}

} // namespace zip_fixture

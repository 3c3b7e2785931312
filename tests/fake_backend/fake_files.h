#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>

// Files the fake serves below the root URL, made on request so that the seeded data only names
// them. Text needs a QGuiApplication (fonts); without one the pictures and pages stay blank.
namespace fake::files {

// A PNG of the given size in a colour derived from seed, with label written across it.
QByteArray picturePng(const QString &label, QSize size, quint32 seed);

// A one-page PDF document titled title.
QByteArray documentPdf(const QString &title);

// A ZIP archive (stored, not compressed) of (entry name, content) pairs, in order.
QByteArray zipArchive(const QList<QPair<QByteArray, QByteArray>> &entries);

// A course file's body made while it is sent, for files too large to hold in memory, sent
// without a length or sent slowly.
struct StreamedBody {
    size_t total = 0;
    bool announceLength = true; // false: sent in chunks without a Content-Length
    size_t chunk = 1024 * 1024;
    std::chrono::milliseconds pause{0}; // before each chunk
    // The bytes at offset, the same on every request.
    void fill(size_t offset, char *out, size_t count) const;
};

// Course files below "/uploads/files/" made on request from their names:
//   "...-<N>mb.<ext>"  N MiB (at most 4096) with a length, streamed;
//   "...-nolength.<ext>"  3 MiB in chunks without a length;
//   "...-slow.<ext>"  16 MiB with a length, 64 KiB every 50 ms (about 13 s: time to cancel).
// Nothing for other names.
std::shared_ptr<const StreamedBody> generatedCourseFile(const QString &path);
// Uploads (pictures and course files) with "-missing." in their name are never served (404),
// whatever the data names; those with "-broken." are served as bytes that are no picture.
bool isMissingUpload(const QString &path);
bool isBrokenUpload(const QString &path);

// The archive served for a course's ZIP file: nested folders with folder entries.
QByteArray courseArchive(const QString &label);

} // namespace fake::files

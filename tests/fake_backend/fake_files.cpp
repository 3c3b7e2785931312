/*
 * Builds pictures, PDFs and ZIP archives in memory, and describes larger course files as streams
 * whose bytes are computed for whatever offset the sender asks. courseArchive() goes through
 * zipArchive(), while generatedCourseFile() reads size and pacing from the file name and returns a
 * StreamedBody whose fill() copies from one shared pattern block. That block, built on first use,
 * is the only state kept between calls. The tests for missing and broken uploads look at the path
 * alone, and generatedCourseFile() does not consult them, so a caller has to ask them first.
 */
#include "fake_files.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QtEndian>

#include <cstring>

#include <zlib.h>

namespace fake::files {

namespace {

// instance() is null before an application object exists, and the cast of null is null too, so
// both that case and a plain QCoreApplication give false.
bool canDrawText()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// ZIP fields are little-endian whatever the host is: 0x0403 is written as the bytes 03 04.
void appendLe16(QByteArray &out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

void appendLe32(QByteArray &out, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

} // namespace

QByteArray picturePng(const QString &label, QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    // Hue must lie between 0 and 359, hence the modulo: seed 725 gives hue 5.
    const QColor background = QColor::fromHsv(int(seed % 360), 150, 190);
    image.fill(background);
    if (canDrawText()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(background.darker(130));
        painter.setBrush(Qt::NoBrush);
        // Rings centred on the top right corner. A height of 360 gives radii of 120, 240 and so on
        // up to 720; what falls outside the image is clipped.
        for (int i = 0; i < 6; ++i)
            painter.drawEllipse(QPoint(size.width(), 0), size.height() / 3 * (i + 1),
                                size.height() / 3 * (i + 1));
        QFont font = painter.font();
        font.setBold(true);
        // A height of 360 gives 40 pixels; a height of 96 would give 10 and is raised to 12.
        font.setPixelSize(qMax(12, size.height() / 9));
        painter.setFont(font);
        painter.setPen(Qt::white);
        const QRect area = image.rect().adjusted(size.width() / 12, 0, -size.width() / 12, 0);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, label);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray documentPdf(const QString &title)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Opening the painter starts the page, so even without text the result is a valid PDF with one
    // blank page.
    QPainter painter(&writer);
    if (canDrawText()) {
        QFont font = painter.font();
        font.setPointSize(20);
        painter.setFont(font);
        // The viewport is in the writer's own high-resolution units, so the margins are fractions
        // of it rather than fixed numbers.
        const QRect page = painter.viewport();
        painter.drawText(page.adjusted(page.width() / 10, page.height() / 10, -page.width() / 10, 0),
                         Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, title);
    }
    // Ending the painter writes the rest of the document into the buffer. It has to happen before
    // the return, because the destructor would run only after the result was taken.
    painter.end();
    return pdf;
}

// Local headers and contents go straight into the archive while the central directory grows beside
// it, to be appended last. Sizes and offsets are 32-bit fields, counts and name lengths 16-bit, so
// an archive must stay below 4 GiB and 65536 entries.
QByteArray zipArchive(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    QByteArray archive;
    QByteArray directory;
    for (const auto &[name, content] : entries) {
        // Taken before the local header is appended, since the directory must point at that
        // header. A first entry "README.txt" with 2 bytes of content takes 30 + 10 + 2 bytes, so
        // the second entry starts at 42.
        const quint32 offset = quint32(archive.size());
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size())));
        // Local header and central directory entry share everything from the version needed on.
        QByteArray common;
        appendLe16(common, 10);   // version needed: stored entries
        appendLe16(common, 0);    // flags
        appendLe16(common, 0);    // method: stored
        appendLe16(common, 0);    // time
        // The month sits above five bits of day, so 1 << 5 | 1 is 0x21. Zero would mean month 0
        // and day 0, which is no date.
        appendLe16(common, 0x21); // date: 1980-01-01
        appendLe32(common, crc);
        // Compressed and uncompressed size are equal because the content is stored; a folder entry
        // has zero for both.
        appendLe32(common, quint32(content.size()));
        appendLe32(common, quint32(content.size()));
        appendLe16(common, quint16(name.size()));
        appendLe16(common, 0); // extra length

        appendLe32(archive, 0x04034b50);
        archive += common + name + content;

        appendLe32(directory, 0x02014b50);
        appendLe16(directory, 20); // version made by
        directory += common;
        appendLe16(directory, 0); // comment length
        appendLe16(directory, 0); // disk number
        appendLe16(directory, 0); // internal attributes
        appendLe32(directory, 0); // external attributes
        appendLe32(directory, offset);
        directory += name;
    }
    // Must be read before the directory is appended: readers start at the end record and find the
    // directory through this offset.
    const quint32 directoryOffset = quint32(archive.size());
    archive += directory;
    appendLe32(archive, 0x06054b50);
    appendLe16(archive, 0);
    appendLe16(archive, 0);
    // The count appears twice, for this disk and for the whole archive, which are the same here.
    appendLe16(archive, quint16(entries.size()));
    appendLe16(archive, quint16(entries.size()));
    appendLe32(archive, quint32(directory.size()));
    appendLe32(archive, directoryOffset);
    appendLe16(archive, 0);
    return archive;
}

namespace {

// A block of varied bytes repeated through a generated file.
const QByteArray &patternBlock()
{
    // Initialisation of a local static is thread-safe, so concurrent downloads can share the
    // block. The generator needs a non-zero start, since shifts and XORs of zero stay zero.
    static const QByteArray block = [] {
        QByteArray bytes(1024 * 1024, Qt::Uninitialized);
        quint32 state = 0x9e3779b9u;
        for (char &c : bytes) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            c = char(state >> 24);
        }
        return bytes;
    }();
    return block;
}

} // namespace

// Works from any offset, so chunks may be asked for in any size. Offset 1048570 with count 10
// copies 6 bytes up to the block's end, then 4 from its start. The total is not checked here; the
// caller keeps within it.
void StreamedBody::fill(size_t offset, char *out, size_t count) const
{
    const QByteArray &block = patternBlock();
    const size_t blockSize = size_t(block.size());
    while (count > 0) {
        const size_t at = offset % blockSize;
        const size_t n = std::min(count, blockSize - at);
        std::memcpy(out, block.constData() + at, n);
        out += n;
        offset += n;
        count -= n;
    }
}

std::shared_ptr<const StreamedBody> generatedCourseFile(const QString &path)
{
    if (!path.startsWith(u"/uploads/files/"))
        return nullptr;
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    // "intro-25mb.zip" captures 25 and becomes 26214400 bytes. This marker is tried first, so it
    // wins over the other two.
    static const QRegularExpression sized(QStringLiteral(R"(-(\d{1,4})mb\.[^/]*$)"));
    auto body = std::make_shared<StreamedBody>();
    if (const QRegularExpressionMatch m = sized.match(name); m.hasMatch()) {
        const int mib = m.captured(1).toInt();
        if (mib < 1 || mib > 4096)
            return nullptr;
        // Widened before multiplying, because 4096 MiB is 2^32 and would overflow an int.
        body->total = size_t(mib) * 1024 * 1024;
    } else if (name.contains(u"-nolength.")) {
        body->total = 3 * 1024 * 1024;
        body->announceLength = false;
        body->chunk = 64 * 1024;
    } else if (name.contains(u"-slow.")) {
        body->total = 16 * 1024 * 1024;
        body->chunk = 64 * 1024;
        body->pause = std::chrono::milliseconds(50);
    } else {
        return nullptr;
    }
    return body;
}

bool isMissingUpload(const QString &path)
{
    // The dot belongs to the marker: "a-missing.png" matches, "a-missing-2.png" does not.
    return path.startsWith(u"/uploads/") && path.contains(u"-missing.");
}

bool isBrokenUpload(const QString &path)
{
    return path.startsWith(u"/uploads/") && path.contains(u"-broken.");
}

QByteArray courseArchive(const QString &label)
{
    // A name ending in a slash with empty content is a folder entry. "assets/" has no entry of its
    // own, so whoever unpacks this must create parent folders as needed.
    return zipArchive({{"README.txt", label.toUtf8() + "\n"},
                       {"lessons/", {}},
                       {"lessons/lesson-1.txt", "Lesson 1: getting started.\n"},
                       {"lessons/lesson-2.txt", "Lesson 2: going further.\n"},
                       {"lessons/week-2/", {}},
                       {"lessons/week-2/exercise.txt", "Exercise: build a page with a header and a footer.\n"},
                       {"assets/images/", {}},
                       {"assets/images/diagram.txt", "A diagram would be here.\n"}});
}

} // namespace fake::files

/*
 * Decides where an archive and its entries may be written, and hands the unpacking itself to a
 * module loaded at run time. The path functions work on names alone, while unzip passes its
 * arguments on to the module, which fills the report.
 */
#include "features/learning/platform/zip_extractor.h"

#include "support/backend_module.h"

#include <QDir>
#include <QFileInfo>

namespace zip_extractor {

namespace {

using UnzipEntry = void (*)(const QString &, const QString &, const Limits &, Control *, Report *);

// libzip comes with the module that unpacks, loaded with the first archive rather than at start.
UnzipEntry unzipEntry()
{
    // Resolved once, by whichever worker unpacks first.
    static const UnzipEntry entry =
        plugins::BackendEntry<UnzipEntry>(QStringLiteral("libapp_unzip.so"), "app_unzip").get();
    // A null from a failed load is kept as well, so the load is not tried again.
    return entry;
}

} // namespace

std::optional<QString> safeEntryPath(const QByteArray &rawName)
{
    if (rawName.contains('\0'))
        return std::nullopt;
    QString name = QString::fromUtf8(rawName);
    // A backslash separates folders on Windows, so it is read as one everywhere.
    name.replace(u'\\', u'/');
    if (name.startsWith(u'/'))
        return std::nullopt;
    // Refuses "C:notes.txt" as well as "C:/notes.txt"; "1:a" passes.
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter() && name.at(0).unicode() < 128)
        return std::nullopt;
    // Noted before the split, which loses the trailing slash: "a//./b/" becomes "a/b/".
    const bool folder = name.endsWith(u'/');
    QStringList parts;
    for (const QString &part : name.split(u'/', Qt::SkipEmptyParts)) {
        // Refused even where the path would stay inside, as in "a/../b"; a name such as "..a" is
        // kept.
        if (part == u"..")
            return std::nullopt;
        if (part != u".")
            parts << part;
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u'/') + (folder ? QStringLiteral("/") : QString());
}

QString targetFolderFor(const QString &archivePath)
{
    const QFileInfo info(archivePath);
    QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place does not count as an extension, so ".zip" gives ".zip-unpacked".
    QString folder = dot > 0 ? name.left(dot) : QString();
    if (folder.isEmpty())
        folder = name + QStringLiteral("-unpacked");
    return info.dir().filePath(folder);
}

Report unzip(const QString &archivePath, const QString &targetFolder, const Limits &limits, Control *control)
{
    Report report;
    // The report starts out as Failed, so the other branch needs to set only the error text.
    if (const UnzipEntry entry = unzipEntry())
        entry(archivePath, targetFolder, limits, control, &report);
    else
        report.error = QStringLiteral("unpacking is not available: libapp_unzip.so could not be loaded");
    return report;
}

} // namespace zip_extractor

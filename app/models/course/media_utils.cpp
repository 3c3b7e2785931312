/*
 * Sorts lessons into document files and everything else by their host text.
 */
#include "models/course/media_utils.h"

#include <QStringList>

bool MediaUtils::isFile(const std::optional<QString> &host)
{
    static const QStringList fileHosts{QStringLiteral("PowerPoint"), QStringLiteral("Zip"),
                                       QStringLiteral("PDF"),        QStringLiteral("Word"),
                                       QStringLiteral("Excel"),      QStringLiteral("Text")};
    // The first test guards the dereference, so an absent host gives false, as does "pdf" in lower
    // case.
    return host && fileHosts.contains(*host, Qt::CaseSensitive);
}

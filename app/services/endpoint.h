#pragma once

// The one way to name a backend route: the base URL of the settings followed by the path.
// Numbers placed in a path are written in decimal; texts from data go through
// percentEncodedSegment so that they stay inside their segment.

#include <QString>
#include <QUrl>

namespace api {
QUrl endpoint(const QString &path);
QUrl endpoint(const QString &path, qint64 id);
QUrl endpoint(const QString &path, qint64 first, qint64 second);
QString percentEncodedSegment(const QString &segment);
} // namespace api

#pragma once

// The one way to name a backend route: the base URL of the settings followed by the path.
// Numbers placed in a path are written in decimal; texts from data go through
// percentEncodedSegment so that they stay inside their segment.

#include "core/http/http_headers.h"

#include <QString>
#include <QUrl>

namespace api {
QUrl endpoint(const QString &path);
QUrl endpoint(const QString &path, qint64 id);
QUrl endpoint(const QString &path, qint64 first, qint64 second);
QString percentEncodedSegment(const QString &segment);
// app_config::header with the stored sign-in token: "Bearer null" for a guest. The requests of
// services/ that carry the session take it here, so that no caller reads the token.
HttpHeaders sessionHeaders();
} // namespace api

#pragma once

// The one way to name a backend route: the base URL of the settings followed by the path.
// Numbers placed in a path are written in decimal; texts from data go through
// percentEncodedSegment so that they stay inside their segment. The session's headers and the
// "signed in?" question are answered here too, from the stored token.

#include "core/http/http_headers.h"

#include <QString>
#include <QUrl>

namespace api {
QUrl endpoint(const QString &path);
QUrl endpoint(const QString &path, qint64 id);
QUrl endpoint(const QString &path, qint64 first, qint64 second);
QString percentEncodedSegment(const QString &segment);
// What "Authorization" reads when no token is stored: "Bearer null" (app_config::header without a
// token), or "Bearer " alone for the requests whose callers always sent the token, empty or not.
enum class Guest { Null, EmptyToken };
// app_config::header with the stored sign-in token. The requests of services/ that carry the
// session take their headers here, so that no view or controller reads the token.
HttpHeaders sessionHeaders(Guest guest = Guest::Null);
// Whether a student is signed in: a token is stored and it is not empty. The callers that send
// nothing for a guest ask this.
bool signedIn();
} // namespace api

/*
 * Builds backend addresses from the configured base URL and derives the request headers and the
 * signed-in state from the stored token, which is read afresh on every call.
 */
#include "services/endpoint.h"

#include "config/app_config.h"
#include "core/storage/session_token.h"

namespace api {

QUrl endpoint(const QString &path)
{
    return QUrl(app_config::baseUrl() + path);
}

QUrl endpoint(const QString &path, qint64 id)
{
    // No slash is added before the number, so the path must end in one: "/add-to-cart/" and 5 give
    // "/add-to-cart/5".
    return endpoint(path + QString::number(id));
}

QUrl endpoint(const QString &path, qint64 first, qint64 second)
{
    return endpoint(path + QString::number(first) + u'/' + QString::number(second));
}

QString percentEncodedSegment(const QString &segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

HttpHeaders sessionHeaders(Guest guest)
{
    std::optional<QString> token = SessionToken::read();
    // Replaces just a missing token; a stored one, even empty, is passed on unchanged.
    if (!token && guest == Guest::EmptyToken)
        token = QString();
    return app_config::header(token);
}

bool signedIn()
{
    const std::optional<QString> token = SessionToken::read();
    return token && !token->isEmpty();
}

} // namespace api

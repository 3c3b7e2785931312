/*
 * Builds a path from two values, awaits one GET with the session headers and hands back the
 * reply's decoded JSON.
 */
#include "services/live_class_api.h"

#include "core/http/http_client.h"
#include "services/endpoint.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace live_class_api {

QCoro::Task<Result<Json>> getBbbStartUrl(QString meetingId, QString userName)
{
    // A slash inside either value is encoded, so it cannot add a path segment.
    const QUrl url = api::endpoint(u"/get-bbb-start-url/"_s + api::percentEncodedSegment(meetingId) + u'/' +
                                   api::percentEncodedSegment(userName));
    const HttpReply reply = co_await http().get(url, api::sessionHeaders(api::Guest::EmptyToken));
    co_return reply.json();
}

} // namespace live_class_api

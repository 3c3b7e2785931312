#include "services/quiz_api.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"
#include "services/endpoint.h"

using namespace Qt::StringLiterals;

namespace quiz_api {

namespace {

const Json *member(const Json &body, const char *key)
{
    if (!body.is_object())
        return nullptr;
    const auto it = body.find(key);
    return it == body.end() ? nullptr : &*it;
}

} // namespace

QCoro::Task<Result<CommentAnswer>> postComment(QString courseId, QString comment, QString token)
{
    MultipartForm form;
    form.fields = {{u"course_id"_s, courseId}, {u"comment"_s, comment}};
    const HttpReply reply =
        co_await http().postMultipart(api::endpoint(u"/comment"_s), app_config::header(token), std::move(form));
    if (!reply.answered())
        co_return Result<CommentAnswer>::error(reply.error);
    const Decoded<Json> body = json::parse(reply.body);
    if (!body)
        co_return Result<CommentAnswer>::error(u"the answer is not JSON: "_s + body.error().toString(),
                                               reply.status);
    CommentAnswer answer;
    if (const Json *message = member(*body, "message"); message && !message->is_null())
        answer.message = json::textOf(*message);
    const Json *success = member(*body, "success");
    const bool refusedByBody = success && success->is_boolean() && !success->get<bool>();
    answer.posted = reply.status == 200 && !refusedByBody;
    co_return Result<CommentAnswer>::ok(std::move(answer));
}

} // namespace quiz_api

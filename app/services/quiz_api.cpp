/*
 * Posts a comment as a multipart form and reduces the reply to three cases: Failed becomes an
 * Error, Accepted gives posted true, and anything else gives posted false with the message kept.
 */
#include "services/quiz_api.h"

#include "core/http/envelope.h"
#include "core/http/http_client.h"
#include "services/endpoint.h"

using namespace Qt::StringLiterals;

namespace quiz_api {

QCoro::Task<Result<CommentAnswer>> postComment(QString courseId, QString comment)
{
    MultipartForm form;
    form.fields = {{u"course_id"_s, courseId}, {u"comment"_s, comment}};
    const HttpReply reply =
        co_await http().postMultipart(api::endpoint(u"/comment"_s), api::sessionHeaders(), std::move(form));
    const envelope::FormAnswer answer = reply.formAnswer();
    if (answer.outcome == envelope::FormAnswer::Outcome::Failed)
        co_return Result<CommentAnswer>::error(answer.error, answer.status);
    // A refusal is Ok too, so callers must read posted and not just test the Result.
    co_return Result<CommentAnswer>::ok(
        CommentAnswer{answer.outcome == envelope::FormAnswer::Outcome::Accepted, answer.message});
}

} // namespace quiz_api

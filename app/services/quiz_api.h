#pragma once

// The quiz area's own requests beside the RemoteServices quiz calls.

#include "core/http/result.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

namespace quiz_api {

// The answer to a posted comment.
struct CommentAnswer {
    // Status 200 and a "success" that is not false; any other JSON answer is a refusal.
    bool posted = false;
    // The answer's "message" for a notice; invalid when the answer had none.
    QVariant message;
};

// Multipart POST "/comment" with the fields "course_id" and "comment" and the session's headers.
// Ok for every JSON answer, whatever its status; Error when no answer came or it is not JSON.
QCoro::Task<Result<CommentAnswer>> postComment(QString courseId, QString comment);

} // namespace quiz_api

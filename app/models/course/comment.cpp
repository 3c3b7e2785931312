/*
 * Converts one question or answer, together with its author, between JSON and the struct. The
 * nested author is delegated to User in both directions.
 */
#include "models/course/comment.h"

#include "core/json/encode.h"

using json::orNull;

Decoded<Comment> Comment::fromJson(const Json &j, const json::Path &at)
{
    Comment c;
    json::Reader rd(j, at);
    // Both dates are plain text here, so they are neither parsed nor checked as dates.
    rd.any("user_id", c.userId)
        .any("course_id", c.courseId)
        .any("instructor_id", c.instructorId)
        .any("status", c.status)
        .text("comment", c.comment)
        .text("submittedDate", c.submittedDate)
        .text("commentDate", c.commentDate)
        .object("user", c.user, &User::fromJson);
    return rd.finish(std::move(c));
}

Json Comment::toJson() const
{
    // The author needs nestedOrNull because it is encoded as an object of its own; a comment
    // without one gets a null "user".
    return Json{
        {"user_id", orNull(userId)},
        {"course_id", orNull(courseId)},
        {"instructor_id", orNull(instructorId)},
        {"status", orNull(status)},
        {"comment", orNull(comment)},
        {"submittedDate", orNull(submittedDate)},
        {"commentDate", orNull(commentDate)},
        {"user", json::nestedOrNull(user)},
    };
}

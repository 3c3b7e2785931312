#pragma once

// The catalogue's routes that its controllers call directly.

#include "core/http/envelope.h"
#include "core/http/http_client.h"
#include "core/http/http_reply.h"
#include "core/http/result.h"
#include "core/json/json.h"
#include "models/course/course_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace catalogue_api {
// GET "/get-all-courses?category=<id>", with no headers at all. Ok(the courses) for status 200
// with "success" true; Ok(nothing) when "success" is false; NoResult for another status; Error
// for every other answer.
QCoro::Task<Result<std::optional<QList<Course>>>> coursesOfCategory(qint64 categoryId);
// GET path ("/categories", "/levels", "/languages") for the filter drawer, with no headers.
QCoro::Task<HttpReply> filterList(QString path);
// GET "/add-to-cart/<id>" with the session's headers: Ok(the answer's "message" as JSON text) on
// status 200.
QCoro::Task<Result<QString>> addToCart(qint64 id);
// POST "/buy-now" with body and the session's headers: the whole answer on status 200.
QCoro::Task<Result<Json>> buyNow(Json body);
// A multipart form to path ("/submit-review", "/comment") with the session's headers.
QCoro::Task<envelope::FormAnswer> postForm(QString path, MultipartForm form);
} // namespace catalogue_api

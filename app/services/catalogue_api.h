#pragma once

// The catalogue's routes that its controllers call directly.

#include "core/http/http_client.h"
#include "core/http/http_reply.h"
#include "core/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace catalogue_api {
// GET "/get-all-courses?category=<id>", with no headers at all.
QCoro::Task<HttpReply> coursesOfCategory(qint64 categoryId);
// GET path ("/categories", "/levels", "/languages") for the filter drawer, with no headers.
QCoro::Task<HttpReply> filterList(QString path);
QCoro::Task<HttpReply> addToCart(qint64 id, std::optional<QString> token);
QCoro::Task<HttpReply> buyNow(std::optional<QString> token, Json body);
// A multipart form to path ("/submit-review", "/comment").
QCoro::Task<HttpReply> postForm(QString path, std::optional<QString> token, MultipartForm form);
} // namespace catalogue_api

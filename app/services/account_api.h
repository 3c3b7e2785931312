#pragma once

// The account screens' routes. Each sends one request with the signed-in student's token and
// gives the answer as it came; the controllers read it.

#include "core/http/http_reply.h"
#include "core/http/http_client.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace account_api {
QCoro::Task<HttpReply> changePassword(std::optional<QString> token, MultipartForm form);
// With the session's headers (api::sessionHeaders). GET path ("/countries", "/states/<id>",
// "/cities/<id>").
QCoro::Task<HttpReply> places(QString path);
QCoro::Task<HttpReply> updateProfile(MultipartForm form);
QCoro::Task<HttpReply> deleteAccount(MultipartForm form);
} // namespace account_api

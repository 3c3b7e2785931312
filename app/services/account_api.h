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
// GET path ("/countries", "/states/<id>", "/cities/<id>").
QCoro::Task<HttpReply> places(QString path, std::optional<QString> token);
QCoro::Task<HttpReply> updateProfile(std::optional<QString> token, MultipartForm form);
QCoro::Task<HttpReply> deleteAccount(std::optional<QString> token, MultipartForm form);
} // namespace account_api

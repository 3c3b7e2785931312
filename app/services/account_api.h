#pragma once

// The account screens' routes. Each sends one request with the session's headers
// (api::sessionHeaders) and gives the answer as it came; the controllers read it.

#include "core/http/http_reply.h"
#include "core/http/http_client.h"

#include <QCoroTask>
#include <QString>

namespace account_api {
QCoro::Task<HttpReply> changePassword(MultipartForm form);
// GET path ("/countries", "/states/<id>", "/cities/<id>").
QCoro::Task<HttpReply> places(QString path);
QCoro::Task<HttpReply> updateProfile(MultipartForm form);
QCoro::Task<HttpReply> deleteAccount(MultipartForm form);
} // namespace account_api

#pragma once

// The routes of the site as a whole: its settings, the UI language and the end of a session.

#include "core/http/http_reply.h"
#include "core/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace site_api {
// GET "/settings" with the JSON headers and no ApiKey or token.
QCoro::Task<HttpReply> settings();
QCoro::Task<HttpReply> getLang(std::optional<QString> token);
QCoro::Task<HttpReply> setLang(std::optional<QString> token, Json body);
QCoro::Task<HttpReply> languages(std::optional<QString> token);
QCoro::Task<HttpReply> logout(std::optional<QString> token);
} // namespace site_api

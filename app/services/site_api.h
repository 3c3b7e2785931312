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
// The language map, the language choice and the list of languages, with the session's headers
// (api::sessionHeaders).
QCoro::Task<HttpReply> getLang();
QCoro::Task<HttpReply> setLang(Json body);
QCoro::Task<HttpReply> languages();
// Takes the token it ends: the sign-out forgets it before the request goes.
QCoro::Task<HttpReply> logout(std::optional<QString> token);
} // namespace site_api

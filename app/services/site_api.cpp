/*
 * Sends the site-wide requests and returns the raw HttpReply, so judging the status and decoding
 * the body are left to the caller.
 */
#include "services/site_api.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "services/endpoint.h"

using namespace Qt::StringLiterals;

namespace site_api {

QCoro::Task<HttpReply> settings()
{
    // The headers are a local of the coroutine, so they stay valid while the request is awaited.
    const HttpHeaders headers{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    co_return co_await http().get(api::endpoint(u"/settings"_s), headers);
}

QCoro::Task<HttpReply> getLang()
{
    co_return co_await http().get(api::endpoint(u"/get-lang"_s), api::sessionHeaders());
}

QCoro::Task<HttpReply> setLang(Json body)
{
    co_return co_await http().post(api::endpoint(u"/set-lang"_s), api::sessionHeaders(), std::move(body));
}

QCoro::Task<HttpReply> languages()
{
    co_return co_await http().get(api::endpoint(u"/languages"_s), api::sessionHeaders());
}

QCoro::Task<HttpReply> logout(std::optional<QString> token)
{
    // The header is built from the argument, so this works after the stored token is gone.
    co_return co_await http().get(api::endpoint(u"/logout"_s), app_config::header(token));
}

} // namespace site_api

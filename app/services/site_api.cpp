#include "services/site_api.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "services/endpoint.h"

using namespace Qt::StringLiterals;

namespace site_api {

QCoro::Task<HttpReply> settings()
{
    const HttpHeaders headers{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    co_return co_await http().get(api::endpoint(u"/settings"_s), headers);
}

QCoro::Task<HttpReply> getLang(std::optional<QString> token)
{
    co_return co_await http().get(api::endpoint(u"/get-lang"_s), app_config::header(token));
}

QCoro::Task<HttpReply> setLang(std::optional<QString> token, Json body)
{
    co_return co_await http().post(api::endpoint(u"/set-lang"_s), app_config::header(token), std::move(body));
}

QCoro::Task<HttpReply> languages(std::optional<QString> token)
{
    co_return co_await http().get(api::endpoint(u"/languages"_s), app_config::header(token));
}

QCoro::Task<HttpReply> logout(std::optional<QString> token)
{
    co_return co_await http().get(api::endpoint(u"/logout"_s), app_config::header(token));
}

} // namespace site_api

/*
 * Sends the account requests through the shared HTTP client with the session's headers and returns
 * the reply unread, so callers must check for a lost connection or a refusal themselves.
 */
#include "services/account_api.h"

#include "services/endpoint.h"

using namespace Qt::StringLiterals;

namespace account_api {

QCoro::Task<HttpReply> changePassword(MultipartForm form)
{
    co_return co_await http().postMultipart(api::endpoint(u"/change-password"_s), api::sessionHeaders(),
                                            std::move(form));
}

QCoro::Task<HttpReply> places(QString path)
{
    // The path is used as given, so the caller must already have encoded any data in it.
    co_return co_await http().get(api::endpoint(path), api::sessionHeaders());
}

QCoro::Task<HttpReply> updateProfile(MultipartForm form)
{
    co_return co_await http().postMultipart(api::endpoint(u"/update-profile"_s), api::sessionHeaders(),
                                            std::move(form));
}

QCoro::Task<HttpReply> deleteAccount(MultipartForm form)
{
    co_return co_await http().postMultipart(api::endpoint(u"/account-delete"_s), api::sessionHeaders(),
                                            std::move(form));
}

} // namespace account_api

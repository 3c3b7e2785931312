#include "services/catalogue_api.h"

#include "config/app_config.h"
#include "services/endpoint.h"

using namespace Qt::StringLiterals;

namespace catalogue_api {

QCoro::Task<HttpReply> coursesOfCategory(qint64 categoryId)
{
    co_return co_await http().get(api::endpoint(u"/get-all-courses?category="_s + QString::number(categoryId)));
}

QCoro::Task<HttpReply> filterList(QString path)
{
    co_return co_await http().get(api::endpoint(path));
}

QCoro::Task<HttpReply> addToCart(qint64 id, std::optional<QString> token)
{
    co_return co_await http().get(api::endpoint(u"/add-to-cart/"_s, id), app_config::header(token));
}

QCoro::Task<HttpReply> buyNow(std::optional<QString> token, Json body)
{
    co_return co_await http().post(api::endpoint(u"/buy-now"_s), app_config::header(token), std::move(body));
}

QCoro::Task<HttpReply> postForm(QString path, std::optional<QString> token, MultipartForm form)
{
    co_return co_await http().postMultipart(api::endpoint(path), app_config::header(token), std::move(form));
}

} // namespace catalogue_api

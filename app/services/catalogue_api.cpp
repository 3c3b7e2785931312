/*
 * Sends the catalogue's requests and reads their answers to different depths: courses are fully
 * decoded, the filter lists come back raw, and the cart, purchase and form calls stop at the
 * answer's envelope. Browsing calls send no session headers; the others do.
 */
#include "services/catalogue_api.h"

#include "core/json/reader.h"
#include "services/endpoint.h"

using namespace Qt::StringLiterals;

namespace catalogue_api {

QCoro::Task<Result<std::optional<QList<Course>>>> coursesOfCategory(qint64 categoryId)
{
    using Courses = std::optional<QList<Course>>;
    const HttpReply reply =
        co_await http().get(api::endpoint(u"/get-all-courses?category="_s + QString::number(categoryId)));
    const Result<Json> answer = reply.json();
    if (!answer)
        co_return Result<Courses>::failureOf(answer);
    const Json &success = envelope::member(*answer, "success");
    // The flag must be a JSON boolean; a 1 or "true" ends as Error.
    if (!success.is_boolean())
        co_return Result<Courses>::error(u"the answer has no \"success\" flag"_s, reply.status);
    // Nothing is distinct from an empty list, which means "success" was true but the category has
    // no courses.
    if (!success.get<bool>())
        co_return Result<Courses>::ok(std::nullopt);
    Decoded<QList<Course>> courses = json::decodeList(envelope::data(*answer), u"data"_s, &Course::fromJson);
    if (!courses)
        co_return Result<Courses>::error(courses.error().toString(), reply.status);
    co_return Result<Courses>::ok(std::move(courses).value());
}

QCoro::Task<HttpReply> filterList(QString path)
{
    co_return co_await http().get(api::endpoint(path));
}

QCoro::Task<Result<QString>> addToCart(qint64 id)
{
    const HttpReply reply =
        co_await http().get(api::endpoint(u"/add-to-cart/"_s, id), api::sessionHeaders());
    const Result<Json> answer = reply.json();
    if (!answer)
        co_return Result<QString>::failureOf(answer);
    // "success" is not looked at, so a 200 answer that reports false still gives Ok with its
    // message.
    co_return Result<QString>::ok(envelope::messageJson(*answer));
}

QCoro::Task<Result<Json>> buyNow(Json body)
{
    const HttpReply reply =
        co_await http().post(api::endpoint(u"/buy-now"_s), api::sessionHeaders(), std::move(body));
    co_return reply.json();
}

QCoro::Task<envelope::FormAnswer> postForm(QString path, MultipartForm form)
{
    const HttpReply reply =
        co_await http().postMultipart(api::endpoint(path), api::sessionHeaders(), std::move(form));
    co_return reply.formAnswer();
}

} // namespace catalogue_api

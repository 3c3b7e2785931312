#include "services/cart_api.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/notices/bottom_notice.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QUrl endpoint(const QString &path)
{
    return QUrl(app_config::baseUrl() + path);
}

const Json &member(const Json &body, const char *key)
{
    static const Json absent;
    if (!body.is_object())
        return absent;
    const auto it = body.find(key);
    return it == body.end() ? absent : *it;
}

QString textMessage(const Json &body)
{
    const Json &message = member(body, "message");
    return message.is_string() ? QString::fromStdString(message.get<std::string>()) : QString();
}

// The whole answer of an order or a report: its body is read whatever the status.
Result<Json> answerOf(const HttpReply &reply)
{
    if (!reply.answered())
        return Result<Json>::error(reply.error);
    Decoded<Json> body = json::parse(reply.body);
    if (!body)
        return Result<Json>::error(u"the answer is not JSON: "_s + body.error().toString(), reply.status);
    if (reply.status != 200)
        return Result<Json>::noResult(reply.status, bottom_notice::messageOf(*body));
    return Result<Json>::ok(std::move(body).value());
}

MultipartForm formOf(const QList<QPair<QString, QString>> &fields)
{
    MultipartForm form;
    for (const auto &[name, value] : fields)
        form.fields.append({name, value});
    return form;
}

QCoro::Task<Result<QList<AllCountry>>> places(QString path, QString token)
{
    const HttpReply reply = co_await http().get(endpoint(path), app_config::header(token));
    if (!reply.answered())
        co_return Result<QList<AllCountry>>::error(reply.error);
    const Decoded<Json> body = json::parse(reply.body);
    if (!body)
        co_return Result<QList<AllCountry>>::error(body.error().toString(), reply.status);
    if (reply.status != 200)
        co_return Result<QList<AllCountry>>::noResult(reply.status, textMessage(*body));
    Decoded<CountryList> list = CountryList::fromJson(member(*body, "data"), u"data"_s);
    if (!list)
        co_return Result<QList<AllCountry>>::error(list.error().toString(), reply.status);
    co_return Result<QList<AllCountry>>::ok(list->countries.value_or(QList<AllCountry>()));
}

} // namespace

namespace cart_api {

QCoro::Task<Result<QList<MyAddress>>> getMyAddress(QString token)
{
    const QUrl url = endpoint(QStringLiteral("/my-billing-address"));
    const HttpReply reply = co_await http().get(url, app_config::header(token));
    if (!reply.answered())
        co_return Result<QList<MyAddress>>::error(reply.error);
    const Decoded<Json> body = json::parse(reply.body);
    if (reply.status != 200)
        co_return Result<QList<MyAddress>>::noResult(reply.status, body ? textMessage(*body) : QString());
    co_return reply.decodeDataList(&MyAddress::fromJson);
}

QCoro::Task<Result<Json>> makeOrder(QString token, QList<QPair<QString, QString>> fields)
{
    // The standard four headers; the form writes its own multipart Content-Type over the first.
    const QUrl url = endpoint(QStringLiteral("/make-order"));
    const HttpReply reply = co_await http().postMultipart(url, app_config::header(token), formOf(fields));
    co_return answerOf(reply);
}

QCoro::Task<Result<Json>> makePayment(QString token, QString method, QString response,
                                      std::function<void()> headersArrived)
{
    const QUrl url = endpoint(QStringLiteral("/make-payment/") + percentEncodedSegment(method));
    MultipartForm form;
    form.fields.append({QStringLiteral("response"), response});
    const HttpReply reply =
        co_await http().postMultipart(url, app_config::header(token), std::move(form), std::move(headersArrived));
    co_return answerOf(reply);
}

QCoro::Task<Result<QList<AllCountry>>> getCountries(QString token)
{
    return places(u"/countries"_s, std::move(token));
}

QCoro::Task<Result<QList<AllCountry>>> getStates(QString token, int countryId)
{
    return places(u"/states/"_s + QString::number(countryId), std::move(token));
}

QCoro::Task<Result<QList<AllCountry>>> getCities(QString token, int stateId)
{
    return places(u"/cities/"_s + QString::number(stateId), std::move(token));
}

} // namespace cart_api

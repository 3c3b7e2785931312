/*
 * Carries out the checkout's requests and sorts their answers into Ok, NoResult and Error. The
 * address and picker lists check the connection, the status and the decoded "data" here, while
 * orders and payments leave that to jsonOrRefusal. The three picker functions differ in their path
 * alone and share one coroutine.
 */
#include "services/cart_api.h"

#include "core/http/envelope.h"
#include "core/http/http_client.h"
#include "services/endpoint.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

using api::endpoint;

// Keeps the caller's order, and a name given twice becomes two form fields.
MultipartForm formOf(const QList<QPair<QString, QString>> &fields)
{
    MultipartForm form;
    for (const auto &[name, value] : fields)
        form.fields.append({name, value});
    return form;
}

QCoro::Task<Result<QList<AllCountry>>> places(QString path)
{
    const HttpReply reply = co_await http().get(endpoint(path), api::sessionHeaders());
    if (!reply.answered())
        co_return Result<QList<AllCountry>>::error(reply.error);
    const Decoded<Json> body = reply.document();
    // The body is parsed before the status is looked at, so a 500 with an HTML page ends as Error,
    // not as NoResult.
    if (!body)
        co_return Result<QList<AllCountry>>::error(body.error().toString(), reply.status);
    if (reply.status != 200)
        co_return Result<QList<AllCountry>>::noResult(reply.status, envelope::messageText(*body));
    Decoded<CountryList> list = CountryList::fromJson(envelope::data(*body), u"data"_s);
    if (!list)
        co_return Result<QList<AllCountry>>::error(list.error().toString(), reply.status);
    // A list that decoded without countries counts as an empty picker, not as a failure.
    co_return Result<QList<AllCountry>>::ok(list->countries.value_or(QList<AllCountry>()));
}

} // namespace

namespace cart_api {

QCoro::Task<Result<QList<MyAddress>>> getMyAddress()
{
    const QUrl url = endpoint(QStringLiteral("/my-billing-address"));
    const HttpReply reply = co_await http().get(url, api::sessionHeaders());
    if (!reply.answered())
        co_return Result<QList<MyAddress>>::error(reply.error);
    const Decoded<Json> body = reply.document();
    // Unlike in places, an unreadable body does not matter for a refusal: a 500 with an HTML page
    // gives NoResult(500, "").
    if (reply.status != 200)
        co_return Result<QList<MyAddress>>::noResult(reply.status,
                                                     body ? envelope::messageText(*body) : QString());
    co_return reply.decodeDataList(&MyAddress::fromJson);
}

QCoro::Task<Result<Json>> makeOrder(QList<QPair<QString, QString>> fields)
{
    // The standard four headers; the form writes its own multipart Content-Type over the first.
    const QUrl url = endpoint(QStringLiteral("/make-order"));
    const HttpReply reply = co_await http().postMultipart(url, api::sessionHeaders(), formOf(fields));
    co_return reply.jsonOrRefusal();
}

QCoro::Task<Result<Json>> makePayment(QString method, QString response, std::function<void()> headersArrived)
{
    // Encoding keeps the method inside one path segment: "a/b" becomes "a%2Fb" and cannot add a
    // segment of its own.
    const QUrl url = endpoint(QStringLiteral("/make-payment/") + percentEncodedSegment(method));
    MultipartForm form;
    form.fields.append({QStringLiteral("response"), response});
    const HttpReply reply =
        co_await http().postMultipart(url, api::sessionHeaders(), std::move(form), std::move(headersArrived));
    co_return reply.jsonOrRefusal();
}

QCoro::Task<Result<QList<AllCountry>>> getCountries()
{
    // This and the next two are plain functions that hand back the task of places. That is sound
    // because places takes its path by value, so the text lives on in the coroutine after this
    // call returns.
    return places(u"/countries"_s);
}

QCoro::Task<Result<QList<AllCountry>>> getStates(int countryId)
{
    return places(u"/states/"_s + QString::number(countryId));
}

QCoro::Task<Result<QList<AllCountry>>> getCities(int stateId)
{
    return places(u"/cities/"_s + QString::number(stateId));
}

} // namespace cart_api

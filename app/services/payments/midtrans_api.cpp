#include "services/payments/midtrans_api.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace midtrans_api {

namespace {

QString textAt(const Json &object, const char *key)
{
    return object.is_object() && object.contains(key) && object[key].is_string()
               ? QString::fromStdString(object[key].get<std::string>())
               : QString();
}

bool isLoopback(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QUrl tokenServer()
{
    QString value = app_config::setting(u"midtrans_token_server");
    while (value.endsWith(u'/'))
        value.chop(1);
    const QUrl url(value);
    if (value.isEmpty() || !url.isValid())
        return {};
    if (url.scheme() == u"https" || (url.scheme() == u"http" && isLoopback(url.host())))
        return url;
    return {};
}

QCoro::Task<Result<QString>> createTransaction(Json body)
{
    const QUrl server = tokenServer();
    if (server.isEmpty())
        co_return Result<QString>::error(u"no token server"_s);
    const HttpHeaders headers{{"Accept", "*/*"}, {"Content-Type", "application/json"}};
    const HttpReply reply = co_await http().post(QUrl(server.toString() + u"/create_midtrans_trxToken"_s), headers, body);
    if (!reply.answered())
        co_return Result<QString>::error(reply.error);
    const Decoded<Json> answer = json::parse(reply.body);
    const QString redirect = answer ? textAt(*answer, "redirect_url") : QString();
    if (redirect.isEmpty())
        co_return Result<QString>::noResult(reply.status);
    co_return Result<QString>::ok(redirect);
}

QCoro::Task<Result<Json>> checkTransaction(QString orderId)
{
    const QUrl server = tokenServer();
    if (server.isEmpty())
        co_return Result<Json>::error(u"no token server"_s);
    QUrl url(server.toString() + u"/check_midtrans_transaction"_s);
    url.setQuery(u"trxID="_s + QString::fromLatin1(QUrl::toPercentEncoding(orderId)));
    const HttpReply reply = co_await http().post(url, HttpHeaders{});
    if (!reply.answered())
        co_return Result<Json>::error(reply.error);
    const Decoded<Json> answer = json::parse(reply.body);
    if (!answer || !answer->is_object())
        co_return Result<Json>::error(u"the answer is not JSON"_s, reply.status);
    co_return Result<Json>::ok(*answer);
}

bool isPaid(const Json &answer)
{
    if (!answer.is_object() || answer.value("success", Json()) != Json(true) || !answer.contains("response"))
        return false;
    const Json &response = answer["response"];
    const QString status = textAt(response, "transaction_status");
    const QString fraud = textAt(response, "fraud_status");
    return (status == u"capture" || status == u"settlement") && fraud != u"deny" && fraud != u"challenge";
}

} // namespace midtrans_api

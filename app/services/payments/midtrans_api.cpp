#include "services/payments/midtrans_api.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"

#include "services/payments/payment_service.h"

using namespace Qt::StringLiterals;

namespace midtrans_api {

namespace {

using payments::textAt;

} // namespace

QUrl tokenServer()
{
    return payments::serviceAddress(u"midtrans_token_server");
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

/*
 * Talks to the Midtrans token server in two steps: createTransaction() obtains a payment page, and
 * checkTransaction() asks later how the order stands. Both resolve the server address first, fail
 * without sending anything when it is empty, and read the reply through outcomeOf(). That function
 * sorts out refusals and payment pages, and leaves a transaction's status to transactionOutcome().
 */
#include "services/payments/midtrans_api.h"

#include "core/http/http_client.h"

using namespace Qt::StringLiterals;

namespace midtrans_api {

namespace {

using payments::memberOf;
using payments::Outcome;
using payments::textAt;

Outcome transactionOutcome(const Json &answer)
{
    const Json &response = memberOf(answer, "response");
    const QString status = textAt(response, "transaction_status");
    const QString fraud = textAt(response, "fraud_status");
    // The order id stands in when the answer has no transaction id.
    QString id = textAt(response, "transaction_id");
    if (id.isEmpty())
        id = textAt(response, "order_id");
    const QString message = textAt(response, "status_message");
    if (status == u"capture" || status == u"settlement") {
        // The fraud verdict outranks the status: "capture" with "challenge" is Declined, while
        // "capture" with any other or no verdict is Paid.
        if (fraud == u"deny" || fraud == u"challenge")
            return Outcome::declined(u"The fraud check answered %1"_s.arg(fraud));
        return Outcome::paid(id, answer);
    }
    if (status == u"pending" || status == u"authorize")
        return Outcome::pending(id);
    if (status == u"deny" || status == u"failure")
        return Outcome::declined(message.isEmpty() ? status : message);
    if (status == u"cancel" || status == u"expire")
        return Outcome::cancelled(message.isEmpty() ? status : message);
    // A missing status also ends here, since textAt() gives an empty text for it.
    return Outcome::failed(u"The transaction is in no known state"_s);
}

} // namespace

QUrl tokenServer()
{
    return payments::serviceAddress(u"midtrans_token_server");
}

Outcome outcomeOf(const HttpReply &reply)
{
    std::variant<Json, Outcome> read = payments::objectOf(reply, u"The Midtrans token server"_s);
    if (const Outcome *failed = std::get_if<Outcome>(&read))
        return *failed;
    const Json &body = std::get<Json>(read);
    QString message = textAt(body, "message");
    // The first error text replaces "message" when there is one; an empty list or an entry that is
    // not text leaves "message" in use.
    if (const Json &errors = memberOf(body, "error_messages"); errors.is_array() && !errors.empty() && errors[0].is_string())
        message = QString::fromStdString(errors[0].get<std::string>());
    if (reply.status < 200 || reply.status > 299)
        return Outcome::failed(message.isEmpty() ? u"The token server refused the request (status %1)"_s.arg(reply.status)
                                                 : message,
                               reply.status);
    // The page is looked for before "success", so an answer that carries a page is Pending even
    // without that member.
    const QUrl page(textAt(body, "redirect_url"));
    if (page.scheme() == u"https" || page.scheme() == u"http")
        return Outcome::pending({}, page).withStatus(reply.status);
    if (memberOf(body, "success") != Json(true))
        return Outcome::failed(message.isEmpty() ? u"The transaction was not found"_s : message, reply.status);
    return transactionOutcome(body).withStatus(reply.status);
}

QCoro::Task<Outcome> createTransaction(Json body)
{
    const QUrl server = tokenServer();
    if (server.isEmpty())
        co_return Outcome::failed(u"no token server"_s);
    const HttpHeaders headers{{"Accept", "*/*"}, {"Content-Type", "application/json"}};
    const HttpReply reply = co_await http().post(QUrl(server.toString() + u"/create_midtrans_trxToken"_s), headers, body);
    const Outcome outcome = outcomeOf(reply);
    // outcomeOf() also gives Pending for a transaction whose status is "pending" or "authorize",
    // and that one has no page. The student could not go on from it, so it is Failed here.
    if (outcome.isPending() && outcome.page.isEmpty())
        co_return Outcome::failed(u"The token server's answer holds no payment page"_s, reply.status);
    co_return outcome;
}

QCoro::Task<Outcome> checkTransaction(QString orderId)
{
    const QUrl server = tokenServer();
    if (server.isEmpty())
        co_return Outcome::failed(u"no token server"_s);
    QUrl url(server.toString() + u"/check_midtrans_transaction"_s);
    // Encoding keeps the order id one value: "a&b" is sent as "trxID=a%26b" instead of starting a
    // second parameter.
    url.setQuery(u"trxID="_s + QString::fromLatin1(QUrl::toPercentEncoding(orderId)));
    const HttpReply reply = co_await http().post(url, HttpHeaders{});
    co_return outcomeOf(reply);
}

} // namespace midtrans_api

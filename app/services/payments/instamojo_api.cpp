/*
 * Creates a payment request at Instamojo and later checks a payment made against it.
 * createRequest() yields the request's id and form page, and paymentStatus() takes a payment id
 * together with that request id. Both pass the reply through outcomeOf(), which turns the JSON
 * into one Outcome. Nothing about a request is kept here, so the caller has to hold the id from
 * the first step for the second.
 */
#include "services/payments/instamojo_api.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"
#include "services/payments/payment_service.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace instamojo_api {

namespace {

QString apiBase()
{
    // Empty when the setting is missing or its address is refused; configured() relies on this.
    return payments::serviceAddress(u"instamojo_api_url").toString();
}

HttpHeaders instamojoHeaders()
{
    return {{"Accept", "application/json"},
            {"Content-Type", "application/x-www-form-urlencoded"},
            {"X-Api-Key", app_config::setting(u"instamojo_api_key").toUtf8()},
            {"X-Auth-Token", app_config::setting(u"instamojo_auth_token").toUtf8()}};
}

using payments::Outcome;

} // namespace

bool configured()
{
    // A refused address, such as plain http to another host, counts as not configured, just like a
    // missing key.
    return !apiBase().isEmpty() && !app_config::setting(u"instamojo_api_key").isEmpty() &&
           !app_config::setting(u"instamojo_auth_token").isEmpty();
}

QUrl returnAddress()
{
    return QUrl(app_config::rootUrl() + u"/instamojo-payment/status"_s);
}

bool isValidPaymentId(const QString &id)
{
    static const QRegularExpression pattern(u"^[A-Za-z0-9]+$"_s);
    return pattern.match(id).hasMatch();
}

bool isOwnRequest(const QString &paymentRequest, const QString &requestId)
{
    // An empty id has to fail before the comparison below, or an empty paymentRequest would equal
    // it.
    if (requestId.isEmpty())
        return false;
    if (paymentRequest == requestId)
        return true;
    const QUrl address(paymentRequest, QUrl::StrictMode);
    // A bare id that differs from requestId has no scheme and ends here.
    if (!address.isValid() || (address.scheme() != u"https" && address.scheme() != u"http"))
        return false;
    // Skipping empty parts drops a trailing slash: the path "/payment-requests/ab12/" gives
    // "payment-requests" and "ab12", so the last segment matches requestId "ab12". Only a whole
    // segment counts; "xab12" does not match.
    const QStringList segments = address.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    return !segments.isEmpty() && segments.last() == requestId;
}

Outcome outcomeOf(const HttpReply &reply, const QString &requestId)
{
    std::variant<Json, Outcome> read = payments::objectOf(reply, u"Instamojo"_s);
    if (const Outcome *failed = std::get_if<Outcome>(&read))
        return *failed;
    const Json &body = std::get<Json>(read);
    // A refusal's status counts whatever its body says.
    if (payments::memberOf(body, "success") != Json(true) || reply.status < 200 || reply.status > 299) {
        // Field errors arrive as an object and are kept as JSON text. A missing or null message
        // leaves reason empty, and the line with the HTTP status takes its place.
        const Json &message = payments::memberOf(body, "message");
        QString reason = message.is_string() ? QString::fromStdString(message.get<std::string>())
                         : message.is_null() ? QString()
                                             : QString::fromStdString(message.dump());
        if (reason.isEmpty())
            reason = u"Instamojo refused the request (status %1)"_s.arg(reply.status);
        return Outcome::failed(reason, reply.status);
    }
    const Json &request = payments::memberOf(body, "payment_request");
    // An answer about a request is read before any payment in it. The form must be a web address,
    // because the student is sent there; an empty id is not caught here but in createRequest().
    if (request.is_object()) {
        const QUrl form(payments::textAt(request, "longurl"));
        if (form.scheme() != u"https" && form.scheme() != u"http")
            return Outcome::failed(u"Instamojo's answer holds no payment form"_s, reply.status);
        return Outcome::pending(payments::textAt(request, "id"), form).withStatus(reply.status);
    }
    const Json &payment = payments::memberOf(body, "payment");
    const QString status = payments::textAt(payment, "status");
    const QString id = payments::textAt(payment, "payment_id");
    // A credited payment without an id is not reported as Paid: it falls through both status
    // checks and ends as Pending with an empty id.
    if (status == u"Credit" && !id.isEmpty()) {
        // With an empty requestId the ownership check is skipped, so a caller that needs it must
        // pass the id.
        if (!requestId.isEmpty() && !isOwnRequest(payments::textAt(payment, "payment_request"), requestId))
            return Outcome::declined(u"The payment belongs to another payment request"_s).withStatus(reply.status);
        return Outcome::paid(id).withStatus(reply.status);
    }
    if (status == u"Failed") {
        const QString reason = payments::textAt(payments::memberOf(payment, "failure"), "message");
        return Outcome::declined(reason.isEmpty() ? u"The payment failed"_s : reason).withStatus(reply.status);
    }
    // Any other status of an existing payment means that it is still open.
    if (payment.is_object())
        return Outcome::pending(id).withStatus(reply.status);
    return Outcome::failed(u"Instamojo's answer holds neither a payment request nor a payment"_s, reply.status);
}

QCoro::Task<Outcome> createRequest(payments::Money amount, QString buyerName, QString email)
{
    const QByteArray body = formUrlEncoded({{u"amount"_s, amount.twoDecimals()},
                                            {u"purpose"_s, u"Order"_s},
                                            {u"buyer_name"_s, buyerName},
                                            {u"email"_s, email},
                                            {u"allow_repeated_payments"_s, u"false"_s},
                                            {u"send_email"_s, u"false"_s},
                                            {u"send_sms"_s, u"false"_s},
                                            {u"redirect_url"_s, returnAddress().toString()}});
    const HttpReply reply =
        co_await http().postBytes(QUrl(apiBase() + u"/payment-requests/"_s), instamojoHeaders(), body);
    Outcome made = outcomeOf(reply);
    // Pending alone does not prove that a request was made: an answer holding an open payment is
    // Pending too, but has no page. Such an answer becomes Failed here, while outcomes other than
    // Pending pass through unchanged.
    if (made.isPending()) {
        if (made.page.isEmpty() || made.id.isEmpty())
            co_return Outcome::failed(u"Instamojo's answer holds no payment request"_s, reply.status);
        // The form without Instamojo's own frame around it.
        made.page = QUrl(made.page.toString() + u"?embed=form"_s);
    }
    co_return made;
}

QCoro::Task<Outcome> paymentStatus(QString paymentId, QString requestId)
{
    // The id becomes part of the path below, so it is checked before the address is built; a slash
    // or "?" would change which resource is asked for.
    if (!isValidPaymentId(paymentId))
        co_return Outcome::failed(u"not a payment id"_s);
    const HttpReply reply =
        co_await http().get(QUrl(apiBase() + u"/payments/"_s + paymentId + u"/"_s), instamojoHeaders());
    // Without a request of this page's own, no payment can be its.
    if (requestId.isEmpty())
        co_return Outcome::failed(u"no payment request was made"_s);
    // requestId is not empty at this point, so outcomeOf() does compare the payment's request with
    // it.
    co_return outcomeOf(reply, requestId);
}

} // namespace instamojo_api

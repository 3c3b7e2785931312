/*
 * Fetches the address of an SSLCommerz payment page from the backend and recognises how that page
 * ended by the address it arrives at. getSSLPaymentResponse comes first and needs a signed-in
 * session; outcomeOf is then asked about addresses reached from the page.
 */
#include "services/payments/sslcommerz_api.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/storage/session_token.h"
#include "services/endpoint.h"
#include "core/http/envelope.h"
#include "services/payments/payment_service.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSsl, "velmora.payments.sslcommerz", QtInfoMsg)

namespace sslcommerz_api {

namespace {

QUrl settingOr(QStringView key, const QString &path)
{
    const QString value = app_config::setting(key);
    // A setting holds a complete address and replaces the default entirely; it is not appended to
    // the root.
    return QUrl(value.isEmpty() ? app_config::rootUrl() + path : value);
}

// Outside the coroutine: GCC 12 cannot build braced JSON with literals inside one.
Json trackingBody(const std::optional<QString> &trackingId)
{
    // The key is sent even without an id, as an explicit null instead of being left out.
    return Json{{"tracking_id", trackingId ? Json(trackingId->toStdString()) : Json(nullptr)}};
}

} // namespace

QUrl successUrl()
{
    return settingOr(u"sslcommerz_success_url", u"/sslcommerz/success"_s);
}

QUrl failUrl()
{
    return settingOr(u"sslcommerz_fail_url", u"/sslcommerz/fail"_s);
}

QUrl cancelUrl()
{
    return settingOr(u"sslcommerz_cancel_url", u"/sslcommerz/cancel"_s);
}

std::optional<payments::Outcome> outcomeOf(const QUrl &resultAddress)
{
    // The addresses are compared in this order, so if two settings name the same address the
    // earlier one decides.
    if (isSameAddress(resultAddress, successUrl()))
        return payments::Outcome::paid({});
    if (isSameAddress(resultAddress, failUrl()))
        return payments::Outcome::declined(u"The payment failed"_s);
    if (isSameAddress(resultAddress, cancelUrl()))
        return payments::Outcome::cancelled(u"The payment was cancelled"_s);
    return std::nullopt;
}

QCoro::Task<QString> getSSLPaymentResponse(std::optional<QString> trackingId)
{
    const std::optional<QString> token = SessionToken::read();
    // Checked before the request, so nothing is sent without a session.
    if (!token) {
        qCWarning(lcSsl) << "no payment page: not signed in";
        co_return QString();
    }
    const HttpReply reply =
        co_await http().post(api::endpoint(u"/make-order-ssl"_s), app_config::header(token),
                             trackingBody(trackingId));
    const Result<Json> body = reply.json();
    if (!body) {
        // With an answer the log tells why it did not read; without one it gives the transport
        // error.
        qCWarning(lcSsl).noquote() << "no payment page:" << (reply.answered() ? body.message() : reply.error);
        co_return QString();
    }
    const Json &page = envelope::data(*body);
    // Both conditions must hold: the envelope reports success and its data is a string. An object
    // or null there yields the empty address.
    if (!envelope::successIsTrue(*body) || !page.is_string()) {
        qCWarning(lcSsl) << "no payment page in the answer";
        co_return QString();
    }
    co_return QString::fromStdString(page.get<std::string>());
}

} // namespace sslcommerz_api

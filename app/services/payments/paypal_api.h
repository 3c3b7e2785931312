#pragma once

#include "core/http/http_reply.h"
#include "core/json/json.h"
#include "services/payments/money.h"
#include "services/payments/payment_service.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

// PayPal's payments REST API with the build's client id and secret (settings, never printed).
class PaypalServices {
public:
    // domain: the API's base address, such as the sandbox endpoint.
    explicit PaypalServices(QString domain);

    const QString domain;

    // The client credentials are set.
    static bool configured();
    static QString defaultDomain();

    // Every answer of PayPal's REST API: no answer or one that does not read is Failed; a refusal
    // ({"name", "message"}, or OAuth's {"error", "error_description"}) is Declined when PayPal
    // refused the payer's funds and Failed otherwise, with PayPal's words. An access token is
    // Pending with the token as handle; a created payment is Pending with its id, its approval page
    // and its execute link as handle (both empty when it came without links); an approved or
    // completed payment is Paid with its id; a failed one Declined, a cancelled or expired one
    // Cancelled.
    static payments::Outcome outcomeOf(const HttpReply &reply);

    // POST /v1/oauth2/token with Basic authentication.
    QCoro::Task<payments::Outcome> getAccessToken();
    // POST /v1/payments/payment with the order parameters.
    QCoro::Task<payments::Outcome> createPaypalPayment(Json orderParams, QString accessToken);
    // Executes the approved payment. The execute link must lie on domain's origin: the access
    // token goes nowhere else.
    QCoro::Task<payments::Outcome> executePayment(QString executeUrl, QString payerId, QString accessToken);

    // The order parameters for a charge of amount (two decimals) with the return and cancel
    // addresses.
    static Json getOrderParams(payments::Money amount, const QString &currency, const QUrl &returnUrl,
                               const QUrl &cancelUrl);
};

namespace paypal_settings {
QString currency();
QUrl returnUrl();
QUrl cancelUrl();
} // namespace paypal_settings

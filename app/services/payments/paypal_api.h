#pragma once

#include "core/http/result.h"
#include "core/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

// PayPal's payments REST API with the build's client id and secret (settings, never printed).
class PaypalServices {
public:
    // domain: the API's base address, such as the sandbox endpoint.
    explicit PaypalServices(QString domain);

    const QString domain;

    // The client credentials are set.
    static bool configured();
    static QString defaultDomain();

    // The OAuth access token; NoResult for a refused request (such as a 401).
    QCoro::Task<Result<QString>> getAccessToken();
    // {"executeUrl", "approvalUrl"} of the created payment; Ok(nothing) for an answer without
    // links; Error with PayPal's "message" when it refused the payment.
    QCoro::Task<Result<std::optional<Json>>> createPaypalPayment(Json orderParams, QString accessToken);
    // Executes the approved payment; the id of the completed payment. The execute link must lie
    // on domain's origin: the access token goes nowhere else.
    QCoro::Task<Result<QString>> executePayment(QString executeUrl, QString payerId, QString accessToken);

    // The order parameters for a charge of amount (two decimals) with the return and cancel
    // addresses.
    static Json getOrderParams(double amount, const QString &currency, const QUrl &returnUrl, const QUrl &cancelUrl);
};

namespace paypal_settings {
QString currency();
QUrl returnUrl();
QUrl cancelUrl();
} // namespace paypal_settings

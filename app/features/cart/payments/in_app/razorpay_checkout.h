#pragma once

#include "core/json/json.h"
#include "services/payments/razorpay_api.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// The Razorpay checkout on the desktop: Razorpay's web checkout in a modal dialog. Handlers are
// bound by event name; open() shows the checkout and delivers its outcome to them:
//   "payment.success"          {"razorpay_payment_id", "razorpay_order_id", "razorpay_signature"}
//   "payment.error"            {"code": integer, "message": text (Razorpay's answer as JSON text)}
//   "payment.external_wallet"  {"external_wallet": the wallet's name or null}
class RazorpayCheckout : public QObject {
    Q_OBJECT
public:
    static inline const QString EVENT_PAYMENT_SUCCESS = QStringLiteral("payment.success");
    static inline const QString EVENT_PAYMENT_ERROR = QStringLiteral("payment.error");
    static inline const QString EVENT_EXTERNAL_WALLET = QStringLiteral("payment.external_wallet");
    // Razorpay's codes of a failed checkout.
    static constexpr int NETWORK_ERROR = razorpay_api::NETWORK_ERROR;
    static constexpr int INVALID_OPTIONS = razorpay_api::INVALID_OPTIONS;
    static constexpr int PAYMENT_CANCELLED = razorpay_api::PAYMENT_CANCELLED;

    using QObject::QObject;

    void on(const QString &event, std::function<void(const Json &)> handler);
    void clear();

    // Shows the checkout with options (which must hold "key") and completes once it has ended
    // and its outcome went to the handlers. Without a key or a script address it ends at once
    // with an INVALID_OPTIONS error.
    QCoro::Task<> open(Json options);

    // The checkout's start script for options (exposed for tests).
    static QString startScript(const Json &options);

private:
    void emitEvent(const QString &event, const Json &data);

    QHash<QString, std::function<void(const Json &)>> m_handlers;
};

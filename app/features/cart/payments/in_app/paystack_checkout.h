#pragma once

#include "core/http/result.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

// The Paystack card checkout on the desktop: Paystack's inline web checkout in a modal dialog.
class PaystackCheckout : public QObject {
    Q_OBJECT
public:
    struct Charge {
        qint64 amount = 0; // smallest unit of the currency
        QString currency;
        QString reference;
        QString email;
    };
    struct CheckoutResponse {
        bool status = false; // the charge went through
        QString reference;
        QString message;
    };

    using QObject::QObject;

    // Once; a second call is ignored. Without a key the client stays uninitialised.
    QCoro::Task<> initialize(QString publicKey);
    bool isInitialized() const { return m_initialized; }

    // Error when the client is not initialised (nothing is shown then).
    QCoro::Task<Result<CheckoutResponse>> checkout(Charge charge);

    static QString startScript(const QString &publicKey, const Charge &charge);

private:
    bool m_initialized = false;
    QString m_publicKey;
};

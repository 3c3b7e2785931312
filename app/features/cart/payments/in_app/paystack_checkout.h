#pragma once

#include "services/payments/payment_service.h"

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
    using QObject::QObject;

    // Once; a second call is ignored. Without a key the client stays uninitialised.
    QCoro::Task<> initialize(QString publicKey);
    bool isInitialized() const { return m_initialized; }

    // The charge's outcome (paystack_api reads Paystack's response); Failed when the client is not
    // initialised.
    QCoro::Task<payments::Outcome> checkout(Charge charge);

    static QString startScript(const QString &publicKey, const Charge &charge);

private:
    bool m_initialized = false;
    QString m_publicKey;
};

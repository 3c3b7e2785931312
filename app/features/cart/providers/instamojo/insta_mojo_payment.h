#pragma once

#include "services/payments/money.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class PaymentWebView;
class QProgressBar;
class QStackedWidget;

// Paying through Instamojo: a payment request for the order, its form in a web view, and the
// payment's status once the form returns; a credited payment of this request goes to onSuccess
// (once).
class InstaMojoPayment : public QWidget {
    Q_OBJECT
public:
    // amount: the order's amount; the buyer's names and e-mail are those of the billing address.
    InstaMojoPayment(std::function<void(std::optional<QString>)> onSuccess, payments::Money amount,
                     QString buyerName, QString email, QWidget *parent = nullptr);

    const std::function<void(std::optional<QString>)> onSuccess;
    const payments::Money amount;

    std::optional<QString> paymentUrl() const { return m_paymentUrl; }

private:
    QCoro::Task<> createRequest();
    QCoro::Task<> _checkPaymentStatus(QString paymentId);

    const QString m_buyerName;
    const QString m_email;
    std::optional<QString> m_paymentUrl;
    QString m_requestId;
    QString url;
    bool m_checking = false;
    bool m_reported = false;
    QStackedWidget *m_body = nullptr;
    QProgressBar *m_progress = nullptr;
    PaymentWebView *m_view = nullptr;
};

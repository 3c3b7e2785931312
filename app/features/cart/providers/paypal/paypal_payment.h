#pragma once

#include "services/payments/money.h"
#include "services/payments/paypal_api.h"

#include <QCoroTask>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class PaymentWebView;
class QStackedWidget;

// Paying through PayPal: an access token, a payment for the checkout amount, and PayPal's
// approval page, whose return address executes the payment and hands its id to onFinish (once).
class PaypalPayment : public QWidget {
    Q_OBJECT
public:
    // amount: the checkout amount (coupon included).
    PaypalPayment(std::function<void(QString)> onFinish, payments::Money amount, QWidget *parent = nullptr);

    const std::function<void(QString)> onFinish;

    std::optional<QString> approvalUrl() const { return m_approvalUrl; }

private:
    QCoro::Task<> start();
    QCoro::Task<> execute(QUrl returned);
    void showApproval();

    const payments::Money m_amount;
    PaypalServices services;
    std::optional<QString> m_approvalUrl;
    std::optional<QString> accessToken;
    QString executeUrl;
    QUrl returnURL;
    QUrl cancelURL;
    bool m_finished = false;
    QStackedWidget *m_body = nullptr;
    PaymentWebView *_controller = nullptr;
};

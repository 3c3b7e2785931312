#pragma once

#include "core/json/json.h"
#include "features/cart/payments/flows/payment_flows.h"

#include <QObject>

class RazorpayCheckout;

// The Razorpay flow: the order at Razorpay, then its checkout, whose events arrive at the
// handlers below for as long as the flow's screen lives.
class RazorpayFlow : public QObject {
    Q_OBJECT
public:
    RazorpayFlow(PaymentOrder order, QObject *parent);

    // The whole flow; completes once the checkout has ended and its outcome was handled.
    QCoro::Task<> openCheckout();
    // Creates the order for the amount; orderId holds its id, or is empty when none was made.
    QCoro::Task<> createOrder();

    void _handlePaymentSuccess(const Json &response);
    void _handlePaymentError(const Json &response);
    void _handleExternalWallet(const Json &response);

    QString orderId;
    RazorpayCheckout *razorpayCheckout = nullptr;

private:
    const PaymentOrder m_order;
};

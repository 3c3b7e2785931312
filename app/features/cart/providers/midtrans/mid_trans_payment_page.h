#pragma once

#include "core/json/json.h"
#include "services/payments/money.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class PaymentWebView;
class QProgressBar;
class QStackedWidget;

// Paying through Midtrans: the platform's token server makes the transaction, its payment page
// shows in a web view, and the transaction's status is asked at every page load; a paid one is
// reported once.
class MidTransPaymentPage : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString title; // the course's title, or empty
        payments::Money price = payments::Money::fromMinorUnits(0);
        QString sku;
    };
    struct Buyer {
        QString firstName, lastName, email, phone, address1, city;
    };

    // amount: the order's amount; tracking: its tracking id (not sent: the token server has its own
    // order id).
    MidTransPaymentPage(payments::Money amount, QString tracking, QList<Item> items, Buyer buyer,
                        std::function<QCoro::Task<>(QString, Json)> makePayment, QWidget *parent = nullptr);

    const payments::Money amount;
    const QString tracking;
    std::optional<QString> orderId() const { return m_orderId; }
    std::optional<QString> redirectUrl() const { return m_redirectUrl; }

    // The token server's body for this order (exposed for tests).
    Json transactionBody() const;
    static QString makeOrderId();

private:
    QCoro::Task<> _createPayment();
    QCoro::Task<> _checkPaymentStatus(QString orderId);

    const QList<Item> m_items;
    const Buyer m_buyer;
    const std::function<QCoro::Task<>(QString, Json)> m_makePayment;
    std::optional<QString> m_orderId;
    std::optional<QString> m_redirectUrl;
    bool m_checking = false;
    bool m_recheck = false;
    bool m_reported = false;
    QStackedWidget *m_body = nullptr;
    QProgressBar *m_progress = nullptr;
    PaymentWebView *m_view = nullptr;
};

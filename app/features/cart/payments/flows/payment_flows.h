#pragma once

// The payment-method screen's dispatch: one row per method the client can pay with, from the
// method's name to its flow. Each flow lives in its own file beside this one.

#include "core/json/json.h"
#include "services/payments/money.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QWidget;

// The order a flow pays and where its outcome is reported, made once when the student presses the
// button: the amount is read from the checkout's text there, and nowhere else.
struct PaymentOrder {
    payments::Money amount = payments::Money::fromMinorUnits(0);
    // The tracking id of the order being paid; the reports carry it.
    QString tracking;
    QString email;
    // Of the billing address in use.
    QString firstName;
    QString lastName;
    // The cart's tracking id (PayTM's order id) and the signed-in student's id.
    QString cartTracking;
    QString userId;
    // The payment report ("/make-payment/" + method); completes once it has been sent.
    std::function<QCoro::Task<>(QString method, Json response)> makePayment;
    // The SSLCommerz page's result ("success", "failed" or "cancel").
    std::function<QCoro::Task<>(QString result)> getCadList;

    // Reports a payment. It does not depend on the screen or page that asks: a payment may
    // succeed after the student left them.
    QCoro::Task<> report(QString method, Json response) const;
};

// The payment services' own pages; tests put stand-ins in their place.
struct PaymentPages {
    using OnPaid = std::function<void(std::optional<QString> paymentId)>;
    std::function<QWidget *(OnPaid onSuccess, payments::Money amount, QString email)> stripe;
    std::function<QWidget *(std::function<void(QString paymentId)> onFinish, payments::Money amount)> paypal;
    std::function<QWidget *(OnPaid onSuccess, payments::Money amount, QString buyerName, QString email)> instamojo;
    std::function<QWidget *(payments::Money amount, QString tracking,
                            std::function<QCoro::Task<>(QString, Json)> makePayment)>
        midtrans;
    std::function<QWidget *(std::optional<QString> trackingId, std::function<void(QString result)> onResult)>
        sslcommerz;

    static PaymentPages standard();
};

// A flow runs for the screen given as context (what it makes lives no longer than the screen) and
// completes once it has ended: reported, declined, cancelled, failed, or its page closed.
using PaymentFlow = std::function<QCoro::Task<>(QObject *context, PaymentOrder order)>;

// A row of the dispatch.
struct PaymentMethod {
    // As the backend names the method; compared exactly, case included.
    QString name;
    // The title of the notice shown as the flow starts; empty for none.
    QString notice;
    // The title goes through the translation map (a few are the system's fixed texts).
    bool translateNotice = true;
    PaymentFlow flow;
};

// Every method the client pays with. A name without a row (FlutterWave) has no tile and no flow.
QList<PaymentMethod> paymentMethods(const PaymentPages &pages = PaymentPages::standard());
const PaymentMethod *findMethod(const QList<PaymentMethod> &methods, const QString &name);

namespace payment_flows {

QCoro::Task<> wallet(PaymentOrder order);
QCoro::Task<> razorpay(QObject *context, PaymentOrder order);
QCoro::Task<> paytm(PaymentOrder order);
QCoro::Task<> paystack(QObject *context, PaymentOrder order);
QCoro::Task<> stripe(PaymentPages pages, PaymentOrder order);
QCoro::Task<> paypal(PaymentPages pages, PaymentOrder order);
QCoro::Task<> instamojo(PaymentPages pages, PaymentOrder order);
QCoro::Task<> midtrans(PaymentPages pages, PaymentOrder order);
QCoro::Task<> sslcommerz(PaymentPages pages, PaymentOrder order);

// Paystack's reference of a charge: "KVQ-Android_" and the time in milliseconds since 1970.
QString _getReference();

// Pushes page on the root stack and completes once it is gone (at once without a navigator or a
// page).
QCoro::Task<> showPage(QWidget *page);

// The report of a payment made on a service's page: {"amount", "payment_method", "transaction_id"}.
Json pageReport(const PaymentOrder &order, const char *method, const QString &transactionId);

} // namespace payment_flows

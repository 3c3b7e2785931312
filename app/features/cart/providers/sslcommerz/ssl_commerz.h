#pragma once

#include <QCoroTask>
#include <QWidget>

#include <optional>

class PaymentWebView;
class QStackedWidget;

// The SSLCommerz payment page of an order: the backend makes it ("/make-order-ssl"), the page
// shows it and closes with the outcome read from the backend's result address, once that address
// (to which the gateway posts the payment) has loaded.
class SslCommerz : public QWidget {
    Q_OBJECT
public:
    explicit SslCommerz(std::optional<QString> trackingId, QWidget *parent = nullptr);

    const std::optional<QString> trackingId;

    bool isLoading() const { return m_isLoading; }
    QString paymentUrl() const { return m_paymentUrl; }

signals:
    // "success", "failed" or "cancel", once, as the page closes; not sent when the student leaves
    // the page or no payment page could be had.
    void finished(const QString &result);

private:
    QCoro::Task<> getAllInitialValue();
    void initWebviewController();
    void finish(const QString &result);

    bool m_isLoading = true;
    bool m_finished = false;
    // The outcome of the result address being loaded, once the gateway has gone there.
    QString m_result;
    bool m_resultLoading = false;
    QString m_paymentUrl;
    QStackedWidget *m_body = nullptr;
    PaymentWebView *m_controller = nullptr;
};

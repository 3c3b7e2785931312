#pragma once

#include "core/json/json.h"
#include "core/rx.h"
#include "models/cart/payment_list_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class RazorpayCheckout;
class PaystackCheckout;
class QPushButton;
class QVBoxLayout;
class QStackedWidget;

// What the payment-method screen reads and where its payments are reported: the payment
// controller's fields and actions.
struct PaymentScreenModel {
    Rx<QString> *amount = nullptr;
    Rx<QString> *addressTrackingId = nullptr;
    Rx<QString> *email = nullptr;
    Rx<QString> *firstName = nullptr; // of the billing address in use
    Rx<QString> *lastName = nullptr;
    RxList<PaymentListModel> *paymentList = nullptr;
    Rx<bool> *paymentListLoading = nullptr;
    Rx<QString> *selectedMethod = nullptr;
    // The cart's tracking id (the PayTM order id) and the signed-in student's id.
    std::function<QString()> cartTracking;
    std::function<QString()> userId;
    // The payment report ("/make-payment/" + method); completes once it has been sent.
    std::function<QCoro::Task<>(QString method, Json response)> makePayment;
    // The SSLCommerz page's result ("success", "failed" or "cancel").
    std::function<QCoro::Task<>(QString result)> getCadList;
};

// The pages and in-app flows the dispatch starts, by method. Each page factory returns the page
// to push; the in-app flows run on the screen. Tests put stand-ins in their place.
struct PaymentFlows {
    using StripeFactory = std::function<QWidget *(std::function<void(std::optional<QString>)> onSuccess, QVariantMap data)>;
    using InstamojoFactory = std::function<QWidget *(std::function<void(std::optional<QString>)> onSuccess, QVariantMap data)>;
    using PaypalFactory = std::function<QWidget *(std::function<void(QString)> onFinish, QVariantMap data)>;
    using MidtransFactory = std::function<QWidget *(QVariantMap data)>;
    using SslFactory = std::function<QWidget *(std::optional<QString> trackingId, std::function<void(QString)> onResult)>;

    StripeFactory stripe;
    PaypalFactory paypal;
    InstamojoFactory instamojo;
    MidtransFactory midtrans;
    SslFactory sslcommerz;
    // The in-app flows; each completes when it has ended (reported, failed or cancelled). An
    // empty Razorpay flow is the screen's own.
    std::function<QCoro::Task<>()> razorpay;
    std::function<QCoro::Task<>()> paytm;
    std::function<QCoro::Task<>()> paystack;

    // The application's pages, and flows that say the method is not available yet.
    static PaymentFlows standard();
};

// Choosing how to pay for the order just created: the amount, one tile per offered method, and
// the button that hands the payment to the chosen method's flow or page.
class PaymentScreen : public QWidget {
    Q_OBJECT
public:
    // On the app-wide payment controller, with the application's pages and flows.
    explicit PaymentScreen(QWidget *parent = nullptr);
    PaymentScreen(PaymentScreenModel model, PaymentFlows flows, QWidget *parent = nullptr);
    ~PaymentScreen() override;

    PaymentScreenModel paymentController;
    PaymentFlows flows;
    int selectedIndex() const { return m_selectedIndex; }

    // Chooses the tile at index (what a click on it does).
    void chooseTile(int index);
    // The dispatch on the chosen method (what the button does).
    QCoro::Task<> dispatch();

    QPushButton *continueButton() const { return m_button; }
    // The amount as shown, and the tracking id the reports carry.
    QString amountText() const;
    QString trackingText() const;

    // The screen's view of the payment controller (and of the cart and the signed-in student).
    static PaymentScreenModel modelOfPaymentController();

    // The Razorpay flow: the order, then the checkout; its events arrive at the handlers below.
    QCoro::Task<> openCheckout();
    // Creates the Razorpay order for the amount; orderId holds its id, or is empty when none
    // was made.
    QCoro::Task<> createOrder();
    bool getAmount();
    void _handlePaymentSuccess(const Json &response);
    void _handlePaymentError(const Json &response);
    void _handleExternalWallet(const Json &response);

    // The PayTM flow: the backend's order and token, then the transaction.
    QCoro::Task<> payWithPaytm();
    // The Paystack flow: the card checkout, then the report.
    QCoro::Task<> payWithPaystack();
    static QString _getReference();

    std::optional<double> amount;
    QString orderId;
    RazorpayCheckout *razorpayCheckout = nullptr;
    PaystackCheckout *paystackCheckout = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void renderAmount();
    void renderList();
    void renderMarks();
    // Marks the selected method's tile and labels the button with it; a selection without a tile
    // moves to the first method that has one.
    void followSelection();
    bool hasTile(int index) const;
    void updateButtonLabel();
    void showProcessing(const QString &title);
    // Keeps the button off until page is gone: a second order or charge cannot start meanwhile.
    void pushPage(QWidget *page);
    void setBusy(bool busy);
    QVariantMap amountData() const;

    int m_selectedIndex = 0;
    bool m_busy = false;
    QLabel *m_title = nullptr;
    QLabel *m_amountCaption = nullptr;
    QLabel *m_amount = nullptr;
    QStackedWidget *m_listArea = nullptr;
    QWidget *m_tiles = nullptr;
    QVBoxLayout *m_tilesLayout = nullptr;
    QList<QWidget *> m_tileWidgets;
    QList<PaymentListModel> m_rendered;
    QPushButton *m_button = nullptr;
};

#pragma once

#include "core/json/json.h"
#include "core/rx.h"
#include "features/cart/payments/flows/payment_flows.h"
#include "models/cart/payment_list_model.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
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

// Choosing how to pay for the order just created: the amount, one tile per offered method, and
// the button that hands the payment to the chosen method's flow or page.
class PaymentScreen : public QWidget {
    Q_OBJECT
public:
    // On the app-wide payment controller, with the application's flows.
    explicit PaymentScreen(QWidget *parent = nullptr);
    PaymentScreen(PaymentScreenModel model, QList<PaymentMethod> methods, QWidget *parent = nullptr);

    PaymentScreenModel paymentController;
    // The dispatch: a method's name to its flow.
    const QList<PaymentMethod> methods;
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
    // Off while a flow runs: a second order or charge cannot start meanwhile.
    void setBusy(bool busy);
    // The order the flows pay, with the amount read once.
    PaymentOrder orderOf(payments::Money amount) const;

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

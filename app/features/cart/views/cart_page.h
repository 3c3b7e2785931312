#pragma once

#include <QPointer>
#include <QWidget>

class CartController;
class DashboardController;
class PaymentController;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The signed-in student's Cart tab: the items with their pictures, the order summary with the
// coupon and the total, and the way on to the checkout (or back to the courses when empty).
class CartPage : public QWidget {
    Q_OBJECT
public:
    explicit CartPage(QWidget *parent = nullptr);

    QLineEdit *couponField() const { return m_couponField; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *checkoutButton() const { return m_checkout; }
    QPushButton *browseButton() const { return m_browse; }

    // Wires the payment controller's navigation requests to the window's navigator, once.
    static void bindPaymentNavigation(PaymentController *payment);

private:
    void renderItems();
    void renderSummary();
    void renderTotals();
    void renderActionButton();
    void removeItem(int id);
    void applyCoupon();
    void proceedToCheckout();
    void browseCourses();
    QWidget *itemCard(int index);

    CartController *m_cart;
    DashboardController *m_dashboard;
    PaymentController *m_payment;

    QVBoxLayout *m_items;
    QWidget *m_summary;
    QVBoxLayout *m_summaryRows;
    QLabel *m_couponMessage;
    QWidget *m_couponApplied;
    QLabel *m_appliedMessage;
    QLabel *m_totalLabel;
    QLabel *m_totalValue;
    QWidget *m_couponForm;
    QWidget *m_divider;
    QLineEdit *m_couponField;
    QPushButton *m_apply;
    QStackedWidget *m_actions;
    QPushButton *m_checkout;
    QPushButton *m_browse;
    bool m_wasApplied = false;
    bool m_rendering = false;
};

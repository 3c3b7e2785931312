#pragma once

#include "services/payments/money.h"
#include "services/payments/stripe_api.h"

#include <QCoroTask>
#include <QWidget>

#include <chrono>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class ProgressSpinner;
class CardPicture;

// The card payment through Stripe: the card form, the payment intent, its 3-D Secure
// confirmation, and the id of the succeeded intent handed to onSuccess (once).
class StripePaymentScreen : public QWidget {
    Q_OBJECT
public:
    // amount: the order's amount; email: the buyer's, for Stripe's receipt.
    StripePaymentScreen(std::function<void(std::optional<QString>)> onSuccess, payments::Money amount, QString email,
                        QWidget *parent = nullptr);
    ~StripePaymentScreen() override;

    // How long the outcome's notice shows before the page closes (paid) or takes a new card.
    static constexpr std::chrono::milliseconds afterOutcome{4000};

    const std::function<void(std::optional<QString>)> onSuccess;
    const payments::Money amount;
    const QString email;

    bool isLoading() const { return m_isLoading; }

    // One payment attempt with the card as typed ("Continue").
    QCoro::Task<> buy();

private:
    // The form's own field checks under each field; false when one failed.
    bool validateForm();
    stripe_api::CardDetails saveForm() const;
    void setLoading(bool loading);
    void clearCard();

    // The created intent's outcome as Stripe sees it now; Failed after a failure, which it has
    // shown. m_paymentMethodId holds the card's payment method.
    QCoro::Task<payments::Outcome> createPaymentIntent(stripe_api::CardDetails card, QString email);
    // The intent's outcome after its confirmation (and 3-D Secure, when Stripe asks for it); Failed
    // after a failure, which it has shown.
    QCoro::Task<payments::Outcome> confirmPayment3DSecure(QString clientSecret, QString paymentMethodId);

    bool m_isLoading = false;
    bool m_reported = false;
    QString m_paymentMethodId;
    QWidget *m_body = nullptr;
    CardPicture *m_picture = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_expiry = nullptr;
    QLineEdit *m_cvc = nullptr;
    QLineEdit *m_postal = nullptr;
    QLabel *m_numberError = nullptr;
    QLabel *m_expiryError = nullptr;
    QLabel *m_cvcError = nullptr;
    QStackedWidget *m_action = nullptr;
    QPushButton *m_continue = nullptr;
};

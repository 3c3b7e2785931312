#pragma once

#include "core/json/json.h"
#include "services/payments/stripe_api.h"

#include <QCoroTask>
#include <QVariantMap>
#include <QWidget>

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
    // data: "amount" (its text read as a number in the main unit) and "email".
    StripePaymentScreen(std::function<void(std::optional<QString>)> onSuccess, QVariantMap data,
                        QWidget *parent = nullptr);
    ~StripePaymentScreen() override;

    const std::function<void(std::optional<QString>)> onSuccess;
    const QVariantMap data;

    bool isLoading() const { return m_isLoading; }

    // One payment attempt with the card as typed ("Continue").
    QCoro::Task<> buy();

private:
    // The form's own field checks under each field; false when one failed.
    bool validateForm();
    stripe_api::CardDetails saveForm() const;
    void setLoading(bool loading);
    void clearCard();

    // The intent as a map, or an empty map after a failure (already shown).
    QCoro::Task<Json> createPaymentIntent(stripe_api::CardDetails card, QString email);
    QCoro::Task<Json> confirmPayment3DSecure(QString clientSecret, QString paymentMethodId);

    bool m_isLoading = false;
    bool m_reported = false;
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

#pragma once

#include <QWidget>

class QLabel;

// The page after a paid order: the amount to pay and the tracking id of the order being paid.
class PaymentScreen : public QWidget {
    Q_OBJECT
public:
    explicit PaymentScreen(QWidget *parent = nullptr);

    QString amountText() const;
    QString trackingText() const;

private:
    QLabel *m_amount;
    QLabel *m_tracking;
};

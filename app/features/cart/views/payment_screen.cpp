#include "features/cart/views/payment_screen.h"

#include "core/i18n/translations.h"
#include "core/obtain_controller.h"
#include "features/cart/controllers/payment_controller.h"
#include "features/cart/views/cart_widgets.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/custom_text.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PaymentScreen::PaymentScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"paymentScreen"_s);
    auto *payment = obtainController<PaymentController>();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppBarWidget(AppBarOptions{.showBack = true}));
    auto *content = new QVBoxLayout;
    content->setContentsMargins(20, 16, 20, 16);
    content->setSpacing(12);
    content->addWidget(CustomText::Texth1(i18n::translated(u"Payment"_s)));
    m_amount = CustomText::cartTotal(cart_widgets::money(payment->amount()));
    m_amount->setObjectName(u"paymentAmount"_s);
    content->addWidget(m_amount);
    m_tracking = CustomText::courseTPublisher(payment->addressTrackingId());
    m_tracking->setObjectName(u"paymentTracking"_s);
    content->addWidget(m_tracking);
    content->addStretch();
    layout->addLayout(content, 1);
}

QString PaymentScreen::amountText() const
{
    return m_amount->text();
}

QString PaymentScreen::trackingText() const
{
    return m_tracking->text();
}

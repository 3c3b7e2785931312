#include "features/cart/payments/in_app/paystack_checkout.h"

#include "config/app_config.h"
#include "features/cart/payments/web_checkout.h"
#include "services/payments/payment_service.h"

using namespace Qt::StringLiterals;

namespace {

QUrl scriptAddress()
{
    return payments::serviceAddress(u"paystack_checkout_script", u"https://js.paystack.co/v1/inline.js"_s);
}

using payments::textAt;

Json setupOf(const QString &publicKey, const PaystackCheckout::Charge &charge)
{
    return Json{{"key", publicKey.toStdString()},
                {"email", charge.email.toStdString()},
                {"amount", charge.amount},
                {"currency", charge.currency.toStdString()},
                {"ref", charge.reference.toStdString()}};
}

} // namespace

QCoro::Task<> PaystackCheckout::initialize(QString publicKey)
{
    if (m_initialized || publicKey.isEmpty())
        co_return;
    m_publicKey = publicKey;
    m_initialized = true;
}

QString PaystackCheckout::startScript(const QString &publicKey, const Charge &charge)
{
    return u"var setup = "_s + QString::fromStdString(setupOf(publicKey, charge).dump()) + uR"JS(;
setup.callback = function (response) { appChannel.post('charge', response); };
setup.onClose = function () { appChannel.post('closed', null); };
PaystackPop.setup(setup).openIframe();)JS"_s;
}

QCoro::Task<Result<PaystackCheckout::CheckoutResponse>> PaystackCheckout::checkout(Charge charge)
{
    using R = Result<CheckoutResponse>;
    if (!m_initialized)
        co_return R::error(u"Paystack is not initialised"_s);
    const QUrl script = scriptAddress();
    const QString start = startScript(m_publicKey, charge);
    const QStringList ends{u"charge"_s, u"closed"_s, u"checkout.error"_s};
    const web_checkout::Outcome outcome = co_await web_checkout::run(script, start, ends, u"Paystack"_s);
    CheckoutResponse response;
    response.reference = charge.reference;
    if (outcome.event == u"charge") {
        response.status = textAt(outcome.data, "status") == u"success";
        if (!textAt(outcome.data, "reference").isEmpty())
            response.reference = textAt(outcome.data, "reference");
        response.message = textAt(outcome.data, "message");
    } else {
        response.message = outcome.event == u"closed" ? u"Transaction cancelled"_s : u"The checkout could not be loaded"_s;
    }
    co_return R::ok(response);
}

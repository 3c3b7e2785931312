/*
 * Runs a Paystack charge in the web checkout and returns its outcome. The charge and the stored
 * key become a setup object inside a start script, whose posted events come back through
 * web_checkout and are read by paystack_api. initialize() must have stored a key first, or
 * checkout() fails without opening a dialog.
 */
#include "features/cart/payments/in_app/paystack_checkout.h"

#include "features/cart/payments/web_checkout.h"
#include "services/payments/paystack_api.h"

using namespace Qt::StringLiterals;

namespace {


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

// The JSON text is used directly as a JavaScript object, with dump() escaping quotes in values
// such as the email. The two callbacks are assigned afterwards because JSON cannot hold functions.
QString PaystackCheckout::startScript(const QString &publicKey, const Charge &charge)
{
    return u"var setup = "_s + QString::fromStdString(setupOf(publicKey, charge).dump()) + uR"JS(;
setup.callback = function (response) { appChannel.post('charge', response); };
setup.onClose = function () { appChannel.post('closed', null); };
PaystackPop.setup(setup).openIframe();)JS"_s;
}

QCoro::Task<payments::Outcome> PaystackCheckout::checkout(Charge charge)
{
    if (!m_initialized)
        co_return payments::Outcome::failed(u"Paystack is not initialised"_s);
    const QUrl script = paystack_api::checkoutScript();
    const QString start = startScript(m_publicKey, charge);
    // "charge" and "closed" must match the names posted in startScript().
    const QStringList ends{u"charge"_s, u"closed"_s, u"checkout.error"_s};
    const web_checkout::Outcome outcome = co_await web_checkout::run(script, start, ends, u"Paystack"_s);
    co_return paystack_api::outcomeOf(outcome.event, outcome.data);
}

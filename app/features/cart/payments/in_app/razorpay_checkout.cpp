/*
 * Opens Razorpay's web checkout and turns the way it ends into one event for the bound handlers.
 * Success, error and wallet events pass through with the data the page posted, while other endings
 * are rewritten as payment errors. Handlers have to be bound with on() before open() delivers,
 * because an event without a handler is dropped.
 */
#include "features/cart/payments/in_app/razorpay_checkout.h"

#include "core/async/while_alive.h"
#include "core/i18n/translations.h"
#include "features/cart/payments/web_checkout.h"
#include "services/payments/razorpay_api.h"


using namespace Qt::StringLiterals;

namespace {

// The message is JSON text inside the JSON object, the same form the start script posts, so a
// reader can parse both alike. For the description "x" it is
// {"error":{"code":"BAD_REQUEST_ERROR","description":"x"}}.
Json errorOf(int code, const QString &description)
{
    const Json answer{{"error", {{"code", "BAD_REQUEST_ERROR"}, {"description", description.toStdString()}}}};
    return Json{{"code", code}, {"message", answer.dump()}};
}

} // namespace

// One handler is kept per event: binding the same name again replaces the earlier one.
void RazorpayCheckout::on(const QString &event, std::function<void(const Json &)> handler)
{
    m_handlers.insert(event, std::move(handler));
}

void RazorpayCheckout::clear()
{
    m_handlers.clear();
}

void RazorpayCheckout::emitEvent(const QString &event, const Json &data)
{
    // value() returns a copy, so a handler may call clear() or on() while it runs without
    // destroying itself. An unbound event yields an empty function and is skipped.
    if (const auto handler = m_handlers.value(event))
        handler(data);
}

// The callbacks are added after the JSON, which cannot hold functions. Dismissing the dialog and a
// failed payment both post "payment.error" with code 2, and differ in the message.
QString RazorpayCheckout::startScript(const Json &options)
{
    return u"var options = "_s + QString::fromStdString(options.dump()) + uR"JS(;
options.handler = function (r) { appChannel.post('payment.success', r); };
options.modal = { ondismiss: function () {
    appChannel.post('payment.error', {code: 2, message: JSON.stringify({error: {code: 'BAD_REQUEST_ERROR',
        description: 'Payment processing cancelled by user'}})});
} };
options.external = { wallets: ['paytm'], handler: function (d) {
    appChannel.post('payment.external_wallet', {external_wallet: d && d.wallet ? d.wallet : null});
} };
var checkout = new Razorpay(options);
checkout.on('payment.failed', function (r) {
    appChannel.post('payment.error', {code: 2, message: JSON.stringify(r)});
});
checkout.open();)JS"_s;
}

QCoro::Task<> RazorpayCheckout::open(Json options)
{
    const QUrl script = razorpay_api::checkoutScript();
    // The tests run from the outside in: reading the key as a string would throw if it had another
    // type.
    const bool hasKey = options.is_object() && options.contains("key") && options["key"].is_string() &&
                        !options["key"].get<std::string>().empty();
    if (!hasKey || !script.isValid()) {
        emitEvent(EVENT_PAYMENT_ERROR, errorOf(INVALID_OPTIONS, u"Razorpay is not configured"_s));
        co_return;
    }
    const QStringList ends{EVENT_PAYMENT_SUCCESS, EVENT_PAYMENT_ERROR, EVENT_EXTERNAL_WALLET, u"checkout.error"_s};
    // Handlers removed meanwhile (the screen closed) drop the outcome.
    const web_checkout::Outcome outcome = co_await async::whileAlive(
        this, web_checkout::run(script, startScript(options), ends, u"Razorpay"_s));
    if (outcome.event == EVENT_PAYMENT_SUCCESS || outcome.event == EVENT_EXTERNAL_WALLET ||
        outcome.event == EVENT_PAYMENT_ERROR) {
        emitEvent(outcome.event, outcome.data);
    } else if (outcome.event == u"checkout.error") {
        emitEvent(EVENT_PAYMENT_ERROR, errorOf(NETWORK_ERROR, u"The checkout could not be loaded"_s));
    } else {
        // An ending with an unlisted or empty event name counts as a cancellation.
        emitEvent(EVENT_PAYMENT_ERROR, errorOf(PAYMENT_CANCELLED, u"Payment processing cancelled by user"_s));
    }
}

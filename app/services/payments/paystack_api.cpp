/*
 * Supplies the settings of Paystack's inline checkout and translates the event it ends with into a
 * payments::Outcome. It makes no request itself: outcomeOf relies entirely on the event name and
 * data it is given.
 */
#include "services/payments/paystack_api.h"

#include "config/app_config.h"

using namespace Qt::StringLiterals;

namespace paystack_api {

using payments::Outcome;
using payments::textAt;

QString publicKey()
{
    return app_config::setting(u"paystack_public_key");
}

QUrl checkoutScript()
{
    return payments::serviceAddress(u"paystack_checkout_script", u"https://js.paystack.co/v1/inline.js"_s);
}

QString currency()
{
    const QString value = app_config::setting(u"paystack_currency");
    return value.isEmpty() ? u"ZAR"_s : value;
}

Outcome outcomeOf(const QString &event, const Json &data)
{
    // Only the exact status "success" counts as paid. A missing or different status is Declined,
    // with the fixed sentence when no message came along.
    if (event == u"charge") {
        const QString reference = textAt(data, "reference");
        if (textAt(data, "status") == u"success")
            return Outcome::paid(reference);
        const QString message = textAt(data, "message");
        return Outcome::declined(message.isEmpty() ? u"The charge did not go through"_s : message);
    }
    if (event == u"closed")
        return Outcome::cancelled(u"Transaction cancelled"_s);
    const QString message = textAt(data, "message");
    return Outcome::failed(message.isEmpty() ? u"The checkout could not be loaded"_s : message);
}

} // namespace paystack_api

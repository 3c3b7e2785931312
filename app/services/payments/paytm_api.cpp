/*
 * Builds the address of PayTM's checkout script for a merchant and translates the event the
 * checkout ends with into a payments::Outcome. No request is made here.
 */
#include "services/payments/paytm_api.h"

#include "config/app_config.h"
#include "core/http/http_client.h"

using namespace Qt::StringLiterals;

namespace paytm_api {

using payments::Outcome;
using payments::textAt;

QString merchantId()
{
    return app_config::setting(u"paytm_merchant_id");
}

QUrl checkoutScript(const QString &merchantId)
{
    const QUrl host = payments::serviceAddress(u"paytm_checkout_host", u"https://securegw-stage.paytm.in"_s);
    // Returning early keeps an empty host from turning into a relative script path. The encoding
    // below keeps a slash in the merchant id from adding a path segment.
    if (host.isEmpty())
        return {};
    return QUrl(host.toString() + u"/merchantpgpui/checkoutjs/merchants/"_s + percentEncodedSegment(merchantId) +
                u".js"_s);
}

Outcome outcomeOf(const QString &event, const Json &data)
{
    if (event == u"transaction") {
        // Without this check a missing result map would have no STATUS and be reported as
        // Declined, although nothing is known about the transaction.
        if (!data.is_object())
            return Outcome::failed(u"PayTM's transaction gave no result"_s);
        const QString status = textAt(data, "STATUS");
        if (status == u"TXN_SUCCESS")
            return Outcome::paid(textAt(data, "TXNID"), data);
        if (status == u"PENDING")
            return Outcome::pending(textAt(data, "TXNID"));
        const QString message = textAt(data, "RESPMSG");
        return Outcome::declined(message.isEmpty() ? u"The transaction did not go through"_s : message);
    }
    if (event == u"closed")
        return Outcome::cancelled();
    const QString message = textAt(data, "message");
    return Outcome::failed(message.isEmpty() ? u"The checkout could not be loaded"_s : message);
}

} // namespace paytm_api

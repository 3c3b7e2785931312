// The messages the web checkouts (Razorpay, Paystack, PayTM) post from their pages, read as the
// checkout reads them and then by each service's reader. An input is "EVENT\n" and the message's
// data as JSON text. Whatever a page posts, the student closing the dialog is never a payment.

#include "decoders.h"

#include "services/payments/paystack_api.h"
#include "services/payments/paytm_api.h"
#include "services/payments/razorpay_api.h"

namespace {

void check(const char *service, const QString &event, const payments::Outcome &outcome)
{
    if (event == u"closed" && outcome.wentThrough())
        fuzz::fail(service, "read a closed checkout as", payments::nameOf(outcome.kind));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const qsizetype lineEnd = bytes.indexOf('\n');
    if (lineEnd < 0)
        return 0;
    const QString event = QString::fromUtf8(bytes.left(lineEnd));
    // As the checkout takes a message: data that is not JSON is null.
    const Decoded<Json> parsed = json::parse(bytes.mid(lineEnd + 1));
    const Json message = parsed ? *parsed : Json();
    check("Razorpay", event, razorpay_api::outcomeOfCheckout(event, message));
    check("Paystack", event, paystack_api::outcomeOf(event, message));
    check("PayTM", event, paytm_api::outcomeOf(event, message));
    return 0;
}

// The payment services' readers of their answers (Stripe, PayPal, Instamojo, Midtrans, Razorpay)
// and of SSLCommerz's result address. An input is "STATUS\n" and the answer's body ("0\n" and a
// reason: no answer came). Whatever a service answers, no answer is a failure and no refusal (a
// status outside 2xx) counts as a payment or a step that went through.

#include "decoders.h"

#include "services/payments/instamojo_api.h"
#include "services/payments/midtrans_api.h"
#include "services/payments/paypal_api.h"
#include "services/payments/razorpay_api.h"
#include "services/payments/sslcommerz_api.h"
#include "services/payments/stripe_api.h"

namespace {

void check(const char *service, const payments::Outcome &outcome, const HttpReply &reply)
{
    if (!reply.answered() && outcome.kind != payments::Outcome::Kind::Failed)
        fuzz::fail(service, "read no answer as", payments::nameOf(outcome.kind));
    if (reply.answered() && (reply.status < 200 || reply.status > 299) && outcome.wentThrough())
        fuzz::fail(service, "read a refusal as",
                   QStringLiteral("%1 (status %2)").arg(payments::nameOf(outcome.kind)).arg(reply.status));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const qsizetype lineEnd = bytes.indexOf('\n');
    bool isNumber = false;
    const int status = bytes.left(lineEnd).toInt(&isNumber);
    if (lineEnd < 0 || !isNumber || status < 0 || status > 999)
        return 0;
    HttpReply reply;
    if (status == 0) {
        reply.error = QString::fromUtf8(bytes.mid(lineEnd + 1));
        if (reply.error.isEmpty())
            reply.error = QStringLiteral("no answer");
    } else {
        reply.status = status;
        reply.body = bytes.mid(lineEnd + 1);
    }
    check("Stripe", stripe_api::outcomeOf(reply), reply);
    check("PayPal", PaypalServices::outcomeOf(reply), reply);
    check("Instamojo", instamojo_api::outcomeOf(reply), reply);
    check("Instamojo", instamojo_api::outcomeOf(reply, QStringLiteral("3mdtzbeprgcvtt0forzv9bcsoqnxgop8")), reply);
    check("Midtrans", midtrans_api::outcomeOf(reply), reply);
    check("Razorpay", razorpay_api::outcomeOf(reply), reply);
    sslcommerz_api::outcomeOf(QUrl(QString::fromUtf8(reply.body)));
    return 0;
}

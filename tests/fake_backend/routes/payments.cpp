// Payment services, the reports that pay an order and the SSLCommerz pages.

#include "store_helpers.h"

#include <QHash>
#include <QUrl>

#include <tuple>

namespace fake {

// Covers the payment of an order that makeOrder left pending. Usually the client reports to
// makePayment, which finds the order with pendingOrder and finishes it with completeOrder.
// SSLCommerz needs more steps first: makeOrderSsl returns the address of a page, paymentPage shows
// it and takes the post that writes ssl_validation to the order, and only then does makePayment
// accept the report. paytmOrder returns a random token and touches no order.
Answer Store::paymentGateways(Context &)
{
    return ok(QStringLiteral("Getting payment gateways"), gateways_);
}

Answer Store::paytmOrder(Context &c)
{
    // The fields only have to be filled in; their values are not compared with an order.
    for (const char *key : {"user_id", "amount", "currency", "order_id"}) {
        if (formField(c.request, key).isEmpty())
            return refuse(422, QStringLiteral("The %1 field is required.").arg(QLatin1String(key)));
    }
    // Brace pairs that start with a string become JSON objects, so adding an element that is not
    // such a pair would turn the enclosing object into an array.
    const Json paytm{
        {"head",
         {{"responseTimestamp", std::to_string(QDateTime::currentMSecsSinceEpoch())},
          {"version", "v1"},
          {"signature", utf8(randomText(24))}}},
        {"body",
         {{"resultInfo", {{"resultStatus", "S"}, {"resultCode", "0000"}, {"resultMsg", "Success"}}},
          {"txnToken", utf8(randomText(24))},
          {"isPromoCodeValid", false},
          {"authenticated", false}}}};
    return reply(200, Json{{"success", true}, {"paytm", paytm}, {"message", "Transaction token created"}});
}

// The report pays the student's latest unpaid order; the wallet pays from the student's balance.
Answer Store::makePayment(Context &c)
{
    const QString method = c.args[0];
    // The wallet and SSLCommerz also have to be listed among the gateways, or they are refused
    // here before their own branches are reached.
    const bool known = std::any_of(gateways_.begin(), gateways_.end(), [&](const Json &gateway) {
        return textOf(get(gateway, "method")).compare(method, Qt::CaseInsensitive) == 0;
    });
    if (!known)
        return refuse(422, QStringLiteral("Invalid payment method."));
    // Searches for the field itself and not its value, because an empty response is acceptable and
    // only an absent one is refused.
    const auto response = std::find_if(c.request.fields.begin(), c.request.fields.end(),
                                       [](const FormField &f) { return f.name == u"response"; });
    if (response == c.request.fields.end())
        return refuse(422, QStringLiteral("The response field is required."));
    // A reference, since the wallet branch writes the new balance through it.
    Json &user = *c.user;
    Json *order = pendingOrder(intOf(get(user, "id")).value_or(0));
    if (!order)
        return refuse(400, QStringLiteral("There is no order to pay."));
    // SSLCommerz's report carries nothing: the payment counts once the gateway's post to the
    // success address has validated it.
    if (method.compare(u"Sslcommerz", Qt::CaseInsensitive) == 0 && textOf(get(*order, "ssl_validation")).isEmpty())
        return refuse(400, QStringLiteral("The SSLCommerz payment has not been validated."));
    if (method.compare(u"Wallet", Qt::CaseInsensitive) == 0) {
        // Compared and subtracted in cents: a balance of 50.25 less an order of 19.99 is 5025 -
        // 1999 = 3026, stored as 30.26. A balance equal to the order is enough and leaves 0.
        const qint64 balance = centsOf(get(user, "balance"));
        if (balance < get(*order, "cents").get<qint64>())
            return refuse(400, QStringLiteral("Insufficient balance in your wallet."));
        user["balance"] = double(balance - get(*order, "cents").get<qint64>()) / 100;
    }
    (*order)["method"] = utf8(method);
    (*order)["response"] = response->value.toStdString();
    // Runs after all checks and after the balance is reduced, and ends the pending state, so a
    // second report finds no order and charges nothing more.
    completeOrder(*order);
    return ok(QStringLiteral("Payment completed successfully"));
}

Answer Store::makeOrderSsl(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    if (!body)
        return refuse(400, QStringLiteral("The request body must be a JSON object."));
    if (textOf(get(*body, "tracking_id")).isEmpty())
        return refuse(422, QStringLiteral("The tracking id field is required."));
    // The order is found through the user; tracking_id from the body only has to be present.
    const Json *order = pendingOrder(intOf(get(*c.user, "id")).value_or(0));
    if (!order)
        return refuse(400, QStringLiteral("There is no order to pay."));
    // The order's own tracking text becomes the last part of the page address, by which
    // paymentPage finds the order again.
    const QString tracking = textOf(get(*order, "tracking"));
    return reply(200, Json{{"success", true},
                           {"data", utf8(QStringLiteral("{root}/sslcommerz/pay/") +
                                         QString::fromLatin1(QUrl::toPercentEncoding(tracking)))},
                           {"message", "Payment page created"}});
}

// SSLCommerz's gateway page of a pending order. As the real gateway does, each outcome is a form
// that posts the transaction to the backend's result address; the backend validates a paid one
// there, and only a validated order accepts the "Sslcommerz" report.
std::optional<Answer> Store::paymentPage(const QString &path, const RecordedRequest &request)
{
    // The title is escaped here but the body is inserted as markup, so callers must escape any
    // text they put in it. One arg call fills both, so percent signs in the body are not taken for
    // markers.
    const auto html = [](const QString &title, const QString &body) {
        return Answer{
            200, "text/html; charset=utf-8",
            utf8(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                                "</head><body><h1>%1</h1>%2</body></html>")
                     .arg(title.toHtmlEscaped(), body))};
    };
    // Looks an order up by tracking text and not by user, because the page request carries no
    // user. Paid and abandoned orders are not found.
    const auto pendingOrderOf = [this](const QString &tracking) {
        const auto order = std::find_if(orders_.begin(), orders_.end(), [&](const Json &o) {
            return textOf(get(o, "tracking")) == tracking && get(o, "status") == "pending";
        });
        return order == orders_.end() ? nullptr : &*order;
    };
    const QString sslPay = QStringLiteral("/sslcommerz/pay/");
    if (path.startsWith(sslPay)) {
        const QString tracking = path.mid(sslPay.size());
        const Json *order = pendingOrderOf(tracking);
        // Without a pending order there is no page, so the address stops working once the order is
        // paid.
        if (!order)
            return std::nullopt;
        const QString amount = formatAmount(get(*order, "cents").get<qint64>() / 100.0);
        QString forms;
        // Builds one form per outcome, differing in target, status and label. The button's id is
        // the last segment of the target path, so changing a path also changes the id.
        for (const auto &[target, status, label] : {std::tuple{sslSuccessPath, "VALID", "Pay now"},
                                                    {sslFailPath, "FAILED", "Decline the payment"},
                                                    {sslCancelPath, "CANCELLED", "Cancel"}})
            forms += QStringLiteral("<form method=\"post\" action=\"%1%2\">"
                                    "<input type=\"hidden\" name=\"tran_id\" value=\"%3\">"
                                    "<input type=\"hidden\" name=\"val_id\" value=\"VAL%3\">"
                                    "<input type=\"hidden\" name=\"amount\" value=\"%4\">"
                                    "<input type=\"hidden\" name=\"status\" value=\"%5\">"
                                     "<p><button id=\"%6\" type=\"submit\">%7</button></p></form>")
                         .arg(rootUrl_, QLatin1String(target), tracking.toHtmlEscaped(), amount,
                              QLatin1String(status), QString::fromLatin1(target).section(u'/', -1),
                              QLatin1String(label));
        return html(QStringLiteral("SSLCommerz payment"),
                    QStringLiteral("<p>Order %1: %2</p>%3").arg(tracking.toHtmlEscaped(), amount, forms));
    }
    for (const auto &[target, title] : {std::pair{sslSuccessPath, "Payment successful"},
                                        {sslFailPath, "Payment failed"},
                                        {sslCancelPath, "Payment cancelled"}}) {
        if (path != QLatin1String(target))
            continue;
        // Only a post to the success address changes the order. The fail and cancel pages leave it
        // pending, so it can still be paid.
        if (request.method == "POST" && path == QLatin1String(sslSuccessPath)) {
            QHash<QString, QString> fields;
            // Each pair is split at its first equals sign, so a value may contain others. Plus
            // signs become spaces before percent-decoding, which keeps an encoded plus intact:
            // "a%2Bb+c" becomes "a+b c".
            for (const QString &pair : QString::fromUtf8(request.body).split(u'&', Qt::SkipEmptyParts))
                fields.insert(QUrl::fromPercentEncoding(pair.section(u'=', 0, 0).toUtf8()),
                              QUrl::fromPercentEncoding(pair.section(u'=', 1).toUtf8().replace('+', ' ')));
            Json *order = pendingOrderOf(fields.value(QStringLiteral("tran_id")));
            // An unknown or settled order, another status or an empty val_id leaves ssl_validation
            // unset, and makePayment goes on refusing the report.
            if (!order || fields.value(QStringLiteral("status")) != u"VALID" ||
                fields.value(QStringLiteral("val_id")).isEmpty())
                return html(QStringLiteral("Payment could not be validated"), QString());
            (*order)["ssl_validation"] = utf8(fields.value(QStringLiteral("val_id")));
        }
        return html(QLatin1String(title), QString());
    }
    return std::nullopt;
}

} // namespace fake

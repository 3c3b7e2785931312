/*
 * Decodes the offered payment methods and drops those outside a fixed list of names. Both
 * paymentListModelFromJson overloads, for bytes and for text, decode with
 * PaymentListModel::fromJson and then pass through acceptedOnly, so a new method stays hidden from
 * callers until its name is added there.
 */
#include "models/cart/payment_list_model.h"

#include <QStringList>

using namespace Qt::StringLiterals;
using json::orNull;

namespace {

Decoded<QList<PaymentListModel>> acceptedOnly(Decoded<QList<PaymentListModel>> decoded)
{
    static const QStringList accepted{u"Wallet"_s,      u"RazorPay"_s,  u"PayPal"_s,
                                      u"PayTM"_s,       u"Stripe"_s,    u"PayStack"_s,
                                      u"FlutterWave"_s, u"Instamojo"_s, u"Sslcommerz"_s,
                                      // Its page exists; without it no tile could offer it.
                                      u"Midtrans"_s};
    // A failed decode holds no list to filter, so its error passes through untouched.
    if (!decoded)
        return decoded;
    // The missing name is tested first because dereferencing an empty optional is undefined. A
    // list of "Wallet", a nameless entry and "paypal" shrinks to "Wallet" alone.
    decoded->removeIf([](const PaymentListModel &m) { return !m.method || !accepted.contains(*m.method); });
    return decoded;
}

} // namespace

Decoded<PaymentListModel> PaymentListModel::fromJson(const Json &j, const json::Path &at)
{
    PaymentListModel m;
    json::Reader rd(j, at);
    rd.text("method", m.method).text("logo", m.logo);
    return rd.finish(std::move(m));
}

Json PaymentListModel::toJson() const
{
    return Json{{"method", orNull(method)}, {"logo", orNull(logo)}};
}

Decoded<QList<PaymentListModel>> paymentListModelFromJson(const QByteArray &text)
{
    return acceptedOnly(json::decodeListText(text, &PaymentListModel::fromJson));
}

Decoded<QList<PaymentListModel>> paymentListModelFromJson(const QString &text)
{
    return acceptedOnly(json::decodeListText(text, &PaymentListModel::fromJson));
}

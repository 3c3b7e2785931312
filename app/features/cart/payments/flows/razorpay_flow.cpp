/*
 * Pays an order through Razorpay. An order is first created through the API, its id is put into
 * the checkout options, and the checkout then calls back one of three handlers. orderId links the
 * steps: createOrder() sets it and openCheckout() goes no further while it is empty. A success
 * event is checked once more through razorpay_api before the payment is reported, and may still
 * end as an error.
 */
#include "features/cart/payments/flows/razorpay_flow.h"

#include "config/themes.h"
#include "core/async/while_alive.h"
#include "core/i18n/translations.h"
#include "core/notices/bottom_notice.h"
#include "core/notices/notice.h"
#include "features/cart/payments/in_app/razorpay_checkout.h"
#include "features/cart/payments/payment_page_kit.h"
#include "services/payments/razorpay_api.h"

#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcRazorpayFlow, "velmora.payments.razorpay", QtInfoMsg)

namespace {

const QColor errorRed = QColor::fromRgba(0xfff95555);

// The amount is a JSON number in minor units and must equal the one createOrder() sent for the
// same order id. The order id also serves as the description.
Json checkoutOptions(const QString &key, qint64 amountMinor, const QString &orderId)
{
    return Json{{"key", key.toStdString()},
                {"amount", amountMinor},
                {"name", "Marvessa "},
                {"description", orderId.toStdString()},
                {"order_id", orderId.toStdString()}};
}

} // namespace

namespace payment_flows {

QCoro::Task<> razorpay(QObject *context, PaymentOrder order)
{
    // The flow is a child of context and can be destroyed with it while the checkout is open, so
    // the pointer is tested again before deleteLater().
    QPointer<RazorpayFlow> flow = new RazorpayFlow(std::move(order), context);
    co_await flow->openCheckout();
    if (flow)
        flow->deleteLater();
}

} // namespace payment_flows

RazorpayFlow::RazorpayFlow(PaymentOrder order, QObject *parent)
    : QObject(parent)
    , razorpayCheckout(new RazorpayCheckout(this))
    , m_order(std::move(order))
{
    // The handlers capture this without a guard. The checkout that holds them is a child of this
    // object and is deleted along with it. They are bound here so that they are in place before
    // openCheckout() can deliver an event.
    razorpayCheckout->on(RazorpayCheckout::EVENT_PAYMENT_SUCCESS, [this](const Json &r) { _handlePaymentSuccess(r); });
    razorpayCheckout->on(RazorpayCheckout::EVENT_PAYMENT_ERROR, [this](const Json &r) { _handlePaymentError(r); });
    razorpayCheckout->on(RazorpayCheckout::EVENT_EXTERNAL_WALLET, [this](const Json &r) { _handleExternalWallet(r); });
}

QCoro::Task<> RazorpayFlow::createOrder()
{
    // An order that could not be made must not reuse an earlier one's id.
    orderId.clear();
    const payments::Outcome order =
        co_await async::whileAlive(this, razorpay_api::createOrder(m_order.amount.minorUnits(), m_order.tracking));
    // A freshly created order is not yet paid, so Pending is the successful answer here. With any
    // other kind orderId stays empty, which openCheckout() takes as a failure to start.
    if (order.isPending())
        orderId = order.id;
}

QCoro::Task<> RazorpayFlow::openCheckout()
{
    if (!razorpay_api::configured()) {
        payment_kit::showNotConfigured(u"RazorPay"_s);
        co_return;
    }
    co_await async::whileAlive(this, createOrder());
    if (orderId.isEmpty()) {
        bottom_notice::show(i18n::translated(u"Error"_s),
                            i18n::translated(u"The payment could not be started. Please try again."_s), errorRed,
                            std::chrono::seconds(5));
        co_return;
    }
    const Json options = checkoutOptions(razorpay_api::keyId(), m_order.amount.minorUnits(), orderId);
    co_await razorpayCheckout->open(options);
}

// Rereads the event as an outcome instead of relying on its name. If the outcome is not Paid, it
// is passed to _handlePaymentError() with the outcome's reason as message, and the order is not
// reported.
void RazorpayFlow::_handlePaymentSuccess(const Json &response)
{
    const payments::Outcome paid = razorpay_api::outcomeOfCheckout(RazorpayCheckout::EVENT_PAYMENT_SUCCESS, response);
    if (!paid.isPaid()) {
        _handlePaymentError(Json{{"code", razorpay_api::NETWORK_ERROR}, {"message", paid.reason.toStdString()}});
        return;
    }
    qCInfo(lcRazorpayFlow).noquote() << "Razorpay payment" << paid.id << "for order" << orderId;
    Notice notice;
    notice.title = i18n::translated(u"Order Completed"_s);
    notice.message = u"Payment ID: "_s + paid.id;
    notice.position = Notice::Position::Bottom;
    notice.background = Themes::current().primaryColor;
    notice.duration = std::chrono::seconds(10);
    notices::show(notice);
    // The order's amount and tracking, then Razorpay's proof of the payment as it gave it.
    Json report{{"amount", m_order.amount.realText().toStdString()}, {"tracking", m_order.tracking.toStdString()}};
    // Razorpay's fields are copied last, so a field with the same name as one already in the
    // report, such as "amount", would replace it.
    for (const auto &[key, value] : paid.report.items())
        report[key] = value;
    m_order.report(u"RazorPay"_s, report);
}

// Serves both the checkout's own error events and successes that _handlePaymentSuccess() turned
// down, so both must use the "code" and "message" form. Cancelled and failed payments get the same
// notice; the log tells them apart by kind.
void RazorpayFlow::_handlePaymentError(const Json &response)
{
    const payments::Outcome failed = razorpay_api::outcomeOfCheckout(RazorpayCheckout::EVENT_PAYMENT_ERROR, response);
    qCInfo(lcRazorpayFlow).noquote() << "Razorpay checkout" << payments::nameOf(failed.kind) << ":" << failed.reason;
    bottom_notice::show(i18n::translated(u"Error"_s), failed.reason, errorRed, std::chrono::seconds(5));
}

// The wallet's name arrives in the outcome's reason. Choosing a wallet shows a notice and reports
// nothing to the order.
void RazorpayFlow::_handleExternalWallet(const Json &response)
{
    const payments::Outcome wallet =
        razorpay_api::outcomeOfCheckout(RazorpayCheckout::EVENT_EXTERNAL_WALLET, response);
    qCInfo(lcRazorpayFlow).noquote() << "External Wallet: walletName:" << wallet.reason;
    Notice notice;
    notice.title = i18n::translated(u"Error"_s);
    notice.message = wallet.reason;
    notice.position = Notice::Position::Bottom;
    notice.background = Themes::current().primaryColor;
    notice.duration = std::chrono::seconds(10);
    notices::show(notice);
}

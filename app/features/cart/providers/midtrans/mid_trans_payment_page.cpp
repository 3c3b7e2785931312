/*
 * Takes an order through Midtrans: it builds the transaction body, has the token server create the
 * transaction and shows the resulting page. Each load start in the view triggers a status check,
 * since no return address is watched. A paid status is handed to makePayment with the server's
 * report, and m_reported then stops further checks. The order id made in the constructor links the
 * transaction to its checks, so it stays the same for the life of the page.
 */
#include "features/cart/providers/midtrans/mid_trans_payment_page.h"

#include "core/async/while_alive.h"
#include "config/styles.h"
#include "core/i18n/translations.h"
#include "core/notices/custom_snack_bar.h"
#include "features/cart/payments/payment_page_kit.h"
#include "features/cart/payments/payment_web_view.h"
#include "services/payments/midtrans_api.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/kit/custom_text.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcMidtrans, "velmora.payments.midtrans", QtInfoMsg)

namespace {

std::string text(const QString &value)
{
    return value.toStdString();
}

// The quantity is fixed at one, so price is the whole cost of the line.
Json itemOf(const QString &name, qint64 price, const QString &sku)
{
    return Json{{"name", text(name)}, {"quantity", 1}, {"price", double(price)}, {"sku", text(sku)}};
}

} // namespace

MidTransPaymentPage::MidTransPaymentPage(payments::Money amount, QString tracking, QList<Item> items, Buyer buyer,
                                         std::function<QCoro::Task<>(QString, Json)> makePayment, QWidget *parent)
    : QWidget(parent)
    , amount(amount)
    , tracking(std::move(tracking))
    , m_items(std::move(items))
    , m_buyer(std::move(buyer))
    , m_makePayment(std::move(makePayment))
{
    setObjectName(u"midtransPaymentPage"_s);
    const payment_kit::WebPageFrame frame =
        payment_kit::buildWebPageFrame(this, i18n::translated(u"Midtrans Payment"_s));
    m_progress = frame.progress;
    m_body = frame.body;

    m_view = new PaymentWebView(PaymentWebView::Options{.popUps = true, .autoplay = true});
    m_view->setObjectName(u"midtransWebView"_s);
    m_body->addWidget(m_view);
    QPointer<MidTransPaymentPage> self(this);
    // This also fires for the first load of the payment page, so the first check normally finds
    // nothing paid.
    m_view->onLoadStarted = [self](const QUrl &url) {
        if (!self)
            return;
        self->m_redirectUrl = url.toString();
        self->_checkPaymentStatus(self->m_orderId.value_or(QString()));
    };
    m_view->onProgress = [self](int percent) {
        if (!self)
            return;
        self->m_progress->setVisible(percent < 100);
        self->m_progress->setValue(percent);
    };

    // Must come before _createPayment, which builds the body from it at once; otherwise order_id
    // would be sent empty.
    m_orderId = makeOrderId();
    _createPayment();
}

QString MidTransPaymentPage::makeOrderId()
{
    // The random number runs from 0 to 99 without padding, followed by fourteen digits of local
    // time: 7 gives "MID_7" and then the time. It separates orders made within the same second.
    return u"MID_"_s + QString::number(QRandomGenerator::global()->bounded(100)) +
           QDateTime::currentDateTime().toString(u"yyyyMMddHHmmss"_s);
}

// Amounts are in minor units throughout, so the item prices and gross_amount can be compared and
// sent without conversion.
Json MidTransPaymentPage::transactionBody() const
{
    const qint64 gross = amount.minorUnits();
    Json items = Json::array();
    qint64 sum = 0;
    for (const Item &item : m_items) {
        // The name is cut to ten characters: "Introduction" is sent as "Introducti", and an empty
        // title as "...".
        const QString name = item.title.isEmpty() ? u"..."_s : item.title.left(10);
        const qint64 price = item.price.minorUnits();
        sum += price;
        items.push_back(itemOf(name, price, item.sku));
    }
    // A coupon makes the items cost more than the order: Midtrans needs them to agree.
    if (!items.empty() && sum != gross)
        items.push_back(itemOf(u"Discount"_s, gross - sum, u"discount"_s));
    return Json{{"transaction_details", {{"order_id", text(m_orderId.value_or(QString()))}, {"gross_amount", gross}}},
                {"credit_card", {{"secure", true}}},
                {"item_details", items},
                {"customer_details",
                 {{"first_name", text(m_buyer.firstName)},
                  {"last_name", text(m_buyer.lastName)},
                  {"email", text(m_buyer.email)},
                  {"phone", text(m_buyer.phone)},
                  {"shipping_address",
                   {{"first_name", text(m_buyer.firstName)},
                    {"last_name", " "},
                    {"email", text(m_buyer.email)},
                    {"phone", text(m_buyer.phone)},
                    {"address", text(m_buyer.address1)},
                    {"city", text(m_buyer.city)}}}}}};
}

QCoro::Task<> MidTransPaymentPage::_createPayment()
{
    if (midtrans_api::tokenServer().isEmpty()) {
        payment_kit::showNotConfigured(u"Midtrans"_s);
        payment_kit::popIfOnTop(this);
        co_return;
    }
    const Json body = transactionBody();
    // The body is built before the await, and the code after it relies on whileAlive not to resume
    // once the page is gone.
    const payments::Outcome made = co_await async::whileAlive(this, midtrans_api::createTransaction(body));
    // Any result but pending leaves the spinner in place and is only logged; the back arrow is the
    // way out.
    if (!made.isPending()) {
        qCWarning(lcMidtrans).noquote() << "no transaction:" << made.reason;
        co_return;
    }
    m_redirectUrl = made.page.toString();
    // The view replaces the spinner before the load, whose start then triggers the first status
    // check.
    m_body->setCurrentWidget(m_view);
    m_view->load(made.page);
}

QCoro::Task<> MidTransPaymentPage::_checkPaymentStatus(QString orderId)
{
    // One check at a time; a load start during a check asks again once it is over.
    if (m_reported)
        co_return;
    // The request is remembered as a flag, not counted: three load starts during one check lead to
    // a single further check.
    if (m_checking) {
        m_recheck = true;
        co_return;
    }
    m_checking = true;
    // Copied into the coroutine, because the page may be closed while makePayment is awaited.
    const auto makePayment = m_makePayment;
    bool again = true;
    while (again) {
        // Cleared before the check, so that a load start while it runs asks once more.
        m_recheck = false;
        const payments::Outcome status = co_await async::whileAlive(this, midtrans_api::checkTransaction(orderId));
        switch (status.kind) {
        case payments::Outcome::Kind::Paid:
            // Set before makePayment is awaited, so a load start in the meantime returns at the
            // top and cannot report the payment twice. Nothing after that await touches a member.
            m_reported = true;
            m_checking = false;
            if (makePayment)
                co_await makePayment(u"Midtrans"_s, status.report);
            co_return;
        case payments::Outcome::Kind::Declined:
        case payments::Outcome::Kind::Cancelled:
            // The notice does not end the checks: the page stays open, and a later load start may
            // still find the order paid.
            CustomSnackBar().snackBarError(u"Payment cancelled/failed. Please try again."_s);
            break;
        case payments::Outcome::Kind::Pending:
        case payments::Outcome::Kind::Failed:
            // Not paid yet (the usual answer before the student pays), or no answer: the next
            // page load asks again.
            break;
        }
        // The break statements above leave only the switch, so each unpaid result arrives here and
        // the loop runs again only if a load started meanwhile.
        again = m_recheck;
    }
    m_checking = false;
}

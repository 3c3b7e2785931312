// Stand-in of Razorpay under "/razorpay": the orders API (Basic authentication with the fake's key
// id and secret) and a checkout script with the entry points of Razorpay's own (new Razorpay(options),
// on(), open()), whose page lets the student pay, fail, pick an external wallet or close it.
#include "external/external_helpers.h"

#include <QDateTime>

#include <mutex>
#include <set>

namespace fake {
namespace {

using namespace external;

// Plays an orders API and the checkout that pays those orders. The client creates an order with
// its key id and secret, then the page loads the script, makes a Razorpay object with the order's
// id and opens it; the buttons answer through the callbacks in the options or through handlers set
// with on(). The script builds its results in the browser and never calls the server, so paying
// doesn't change what serve() holds.
constexpr char keyId[] = "rzp_test_fakeKey0123456";
constexpr char keySecret[] = "fakeRazorpaySecret012345";

// The amount is in hundredths: 50000 is shown as "500.00". on() keeps one handler for an event, so
// a later one replaces it, and it must be set before the fail button is pressed to be called. self
// is needed because "this" inside onclick is the button. The signature is the fixed text
// "fake_signature_" and the order id, so it can be foretold for a given order. The wallet button
// reports the first wallet of the list.
constexpr char checkoutScript[] = R"JS((function () {
    function Razorpay(options) {
        if (!options || !options.key)
            throw new Error('Razorpay: the key option is required');
        this.options = options;
        this.handlers = {};
    }
    Razorpay.prototype.on = function (event, handler) { this.handlers[event] = handler; };
    Razorpay.prototype.open = function () {
        var o = this.options, self = this;
        var box = document.createElement('div');
        box.id = 'razorpay-checkout';
        box.style.cssText = 'padding:24px;font-family:sans-serif';
        var amount = (Number(o.amount || 0) / 100).toFixed(2);
        box.innerHTML = '<h2>Razorpay test checkout</h2><p id="rzp-summary"></p>' +
            '<button id="rzp-pay">Pay</button> <button id="rzp-fail">Fail the payment</button> ' +
            '<button id="rzp-wallet">Pay with an external wallet</button> <button id="rzp-close">Close</button>';
        document.body.appendChild(box);
        document.getElementById('rzp-summary').textContent = (o.name || '') + ' ' + amount + ' ' +
            (o.currency || 'INR') + ' - order ' + (o.order_id || '');
        function done() { box.remove(); }
        document.getElementById('rzp-pay').onclick = function () {
            done();
            var id = 'pay_' + Math.random().toString(36).slice(2, 16);
            o.handler && o.handler({razorpay_payment_id: id, razorpay_order_id: o.order_id,
                                    razorpay_signature: 'fake_signature_' + o.order_id});
        };
        document.getElementById('rzp-fail').onclick = function () {
            done();
            self.handlers['payment.failed'] && self.handlers['payment.failed']({error: {
                code: 'BAD_REQUEST_ERROR', description: 'Your payment has been declined by the bank.',
                source: 'bank', step: 'payment_authorization', reason: 'payment_failed',
                metadata: {order_id: o.order_id}}});
        };
        document.getElementById('rzp-wallet').onclick = function () {
            done();
            o.external && o.external.handler && o.external.handler({wallet: (o.external.wallets || [])[0]});
        };
        document.getElementById('rzp-close').onclick = function () {
            done();
            o.modal && o.modal.ondismiss && o.modal.ondismiss();
        };
    };
    window.Razorpay = Razorpay;
})();
)JS";

class FakeRazorpay final : public ExternalService {
public:
    QString prefix() const override { return QStringLiteral("/razorpay"); }

    void addClientSettings(QJsonObject &settings, const QString &rootUrl) const override
    {
        // The API address, both keys and the script's address all match what serve() checks, so a
        // client that takes these settings passes the checks below.
        settings.insert(QStringLiteral("razorpay_api_url"), rootUrl + prefix());
        settings.insert(QStringLiteral("razorpay_key_id"), QLatin1String(keyId));
        settings.insert(QStringLiteral("razorpay_key_secret"), QLatin1String(keySecret));
        settings.insert(QStringLiteral("razorpay_checkout_script"), rootUrl + prefix() + QStringLiteral("/v1/checkout.js"));
    }

    void reset() override
    {
        std::lock_guard lock(m_mutex);
        m_orders.clear();
    }

    std::optional<ExternalAnswer> serve(const RecordedRequest &request, const QString &subPath, const QString &) override
    {
        std::lock_guard lock(m_mutex);
        // Answered before the authentication, since a browser loading a script tag doesn't send
        // the API's credentials.
        if (request.method == "GET" && subPath == u"/v1/checkout.js")
            return ExternalAnswer{200, "application/javascript", checkoutScript, {}};
        if (request.method != "POST" || subPath != u"/v1/orders")
            return std::nullopt;
        // The header must equal "Basic " and the base64 form of "id:secret" exactly.
        const QByteArray expected = "Basic " + (QByteArray(keyId) + ':' + QByteArray(keySecret)).toBase64();
        if (request.header("Authorization") != expected)
            return jsonAnswer(401, Json{{"error", {{"code", "BAD_REQUEST_ERROR"},
                                                   {"description", "Authentication failed"}}}});
        // Malformed JSON gives a discarded value, not an exception, and fails is_object() below.
        const Json body = Json::parse(request.body.toStdString(), nullptr, false);
        // Amounts are whole hundredths of the currency, so 100 is the least that passes, the 1.00
        // of the message. 99 is refused, and so are 100.5 and the text "100", which are not JSON
        // integers.
        if (!body.is_object() || !body["amount"].is_number_integer() || body["amount"].get<qint64>() < 100)
            return jsonAnswer(400, Json{{"error", {{"code", "BAD_REQUEST_ERROR"},
                                                   {"description", "The amount must be atleast INR 1.00"}}}});
        const QString id = randomId(QStringLiteral("order_"), 14);
        m_orders.insert(id);
        // Nothing is paid on a new order, so amount_due repeats the amount. A missing currency
        // becomes INR and a missing receipt becomes null; the creation time is in seconds, not
        // milliseconds.
        return jsonAnswer(200, Json{{"id", utf8(id)},
                                    {"entity", "order"},
                                    {"amount", body["amount"]},
                                    {"amount_paid", 0},
                                    {"amount_due", body["amount"]},
                                    {"currency", body.value("currency", "INR")},
                                    {"receipt", body.value("receipt", Json())},
                                    {"status", "created"},
                                    {"attempts", 0},
                                    {"created_at", QDateTime::currentSecsSinceEpoch()}});
    }

private:
    std::mutex m_mutex;
    std::set<QString> m_orders;
};

} // namespace
FAKE_EXTERNAL_SERVICE(FakeRazorpay);
} // namespace fake

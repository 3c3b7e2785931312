// Stand-in of PayTM's staging gateway under "/paytm": the merchant's JS checkout
// (window.Paytm.CheckoutJS.init(config).then(invoke)), whose page lets the student pay, fail or
// close, and the gateway's callback address.
#include "external/external_helpers.h"

namespace fake {
namespace {

using namespace external;

// Serves a checkout script made for one merchant, and the page behind the gateway's callback
// address. The page passes its configuration to init(), then calls invoke(), which draws the
// checkout and reports the chosen outcome to the handler in that configuration. The outcome is
// made up in the browser, so the server keeps no transactions and needs no lock.
constexpr char merchantId[] = "FAKEMR12345678901234";

// config and box are shared by all entry points: invoke() reads config.data, so init() must have
// succeeded before it. Pay and Fail only report to transactionStatus and leave the box open, and
// the page removes it with close(); the Close button removes it by itself and then calls
// notifyMerchant. A failed result carries an empty TXNID.
constexpr char checkoutScript[] = R"JS((function () {
    var config = null, box = null;
    function close() { if (box) { box.remove(); box = null; } }
    function result(status, code, message) {
        var d = config.data;
        return {STATUS: status, ORDERID: d.orderId, TXNAMOUNT: d.amount, CURRENCY: 'INR',
                TXNID: status === 'TXN_SUCCESS' ? '2026' + Date.now() : '', RESPCODE: code, RESPMSG: message,
                MID: '%MID%', PAYMENTMODE: 'PPI', GATEWAYNAME: 'WALLET', TXNDATE: new Date().toISOString()};
    }
    window.Paytm = {CheckoutJS: {
        init: function (c) {
            if (!c || !c.data || !c.data.token)
                return Promise.reject(new Error('PayTM: a transaction token is required'));
            config = c;
            return Promise.resolve();
        },
        invoke: function () {
            box = document.createElement('div');
            box.id = 'paytm-checkout';
            box.style.cssText = 'padding:24px;font-family:sans-serif';
            box.innerHTML = '<h2>PayTM test checkout</h2><p id="ptm-summary"></p>' +
                '<button id="ptm-pay">Pay</button> <button id="ptm-fail">Fail the payment</button> ' +
                '<button id="ptm-close">Close</button>';
            document.body.appendChild(box);
            document.getElementById('ptm-summary').textContent = 'Order ' + config.data.orderId + ': ' +
                config.data.amount + ' INR';
            var h = config.handler || {};
            document.getElementById('ptm-pay').onclick = function () {
                h.transactionStatus && h.transactionStatus(result('TXN_SUCCESS', '01', 'Txn Success'));
            };
            document.getElementById('ptm-fail').onclick = function () {
                h.transactionStatus && h.transactionStatus(result('TXN_FAILURE', '227', 'Your payment has been declined by your bank.'));
            };
            document.getElementById('ptm-close').onclick = function () {
                close();
                h.notifyMerchant && h.notifyMerchant('APP_CLOSED', {message: 'App closed from the header icon'});
            };
        },
        close: close
    }};
})();
)JS";

class FakePaytm final : public ExternalService {
public:
    QString prefix() const override { return QStringLiteral("/paytm"); }

    void addClientSettings(QJsonObject &settings, const QString &rootUrl) const override
    {
        settings.insert(QStringLiteral("paytm_merchant_id"), QLatin1String(merchantId));
        settings.insert(QStringLiteral("paytm_checkout_host"), rootUrl + prefix());
        settings.insert(QStringLiteral("paytm_callback_url"), rootUrl + prefix() + QStringLiteral("/theia/paytmCallback?"));
    }

    std::optional<ExternalAnswer> serve(const RecordedRequest &request, const QString &subPath, const QString &) override
    {
        // The merchant id is part of the script's path, so a client set up with another id gets no
        // script.
        if (request.method == "GET" && subPath == QStringLiteral("/merchantpgpui/checkoutjs/merchants/%1.js").arg(QLatin1String(merchantId))) {
            // A copy, as the constant can't be changed in place.
            std::string script = checkoutScript;
            // 5 is the length of "%MID%". The script must contain this mark: without it find()
            // gives npos and replace() throws. Only the first occurrence is filled, and the script
            // has just one.
            script.replace(script.find("%MID%"), 5, merchantId);
            return ExternalAnswer{200, "application/javascript", script, {}};
        }
        // Answers for every method. The path is compared without the "?" that ends the callback
        // setting, since the query is not part of subPath.
        if (subPath == u"/theia/paytmCallback")
            return htmlAnswer(QStringLiteral("PayTM callback"), QStringLiteral("<p>Received</p>"));
        return std::nullopt;
    }
};

} // namespace
FAKE_EXTERNAL_SERVICE(FakePaytm);
} // namespace fake

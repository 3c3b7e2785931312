// Stand-in of Paystack's inline checkout under "/paystack": a script with Paystack's entry points
// (PaystackPop.setup(options).openIframe()), whose page lets the student pay, decline or close.
#include "external/external_helpers.h"

namespace fake {
namespace {

using namespace external;

// Serves a checkout script and gives the client the key and the script's address. The page calls
// setup() with its options and then openIframe(), which draws a box with three buttons; each
// button reports back through the callbacks in those options, without a request to the server. The
// service itself holds no data, so it has no lock and no reset().
constexpr char publicKey[] = "pk_test_0123456789abcdef0123456789abcdef01234567";

// setup() throws without a key but doesn't compare it with publicKey. The amount counts
// hundredths, so 250000 is shown as "2500.00". Pay and Decline both call callback and differ in
// status, while Close calls onClose. In each case the box is removed first, so the page's own code
// runs with the checkout gone, and a callback that was not given is skipped.
constexpr char inlineScript[] = R"JS((function () {
    window.PaystackPop = {
        setup: function (o) {
            if (!o || !o.key)
                throw new Error('Paystack: the key is required');
            return {
                openIframe: function () {
                    var box = document.createElement('div');
                    box.id = 'paystack-checkout';
                    box.style.cssText = 'padding:24px;font-family:sans-serif';
                    box.innerHTML = '<h2>Paystack test checkout</h2><p id="ps-summary"></p>' +
                        '<button id="ps-pay">Pay</button> <button id="ps-decline">Decline</button> ' +
                        '<button id="ps-close">Close</button>';
                    document.body.appendChild(box);
                    document.getElementById('ps-summary').textContent = (Number(o.amount) / 100).toFixed(2) + ' ' +
                        (o.currency || 'NGN') + ' for ' + o.email + ' - ' + o.ref;
                    function done() { box.remove(); }
                    document.getElementById('ps-pay').onclick = function () {
                        done();
                        o.callback && o.callback({reference: o.ref, trxref: o.ref, status: 'success',
                                                  message: 'Approved', trans: '4099260516', transaction: '4099260516'});
                    };
                    document.getElementById('ps-decline').onclick = function () {
                        done();
                        o.callback && o.callback({reference: o.ref, trxref: o.ref, status: 'failed',
                                                  message: 'Declined'});
                    };
                    document.getElementById('ps-close').onclick = function () {
                        done();
                        o.onClose && o.onClose();
                    };
                }
            };
        }
    };
})();
)JS";

class FakePaystack final : public ExternalService {
public:
    QString prefix() const override { return QStringLiteral("/paystack"); }

    void addClientSettings(QJsonObject &settings, const QString &rootUrl) const override
    {
        settings.insert(QStringLiteral("paystack_public_key"), QLatin1String(publicKey));
        // Must name the same path that serve() compares with, or the page would load no checkout.
        settings.insert(QStringLiteral("paystack_checkout_script"), rootUrl + prefix() + QStringLiteral("/v1/inline.js"));
    }

    std::optional<ExternalAnswer> serve(const RecordedRequest &request, const QString &subPath, const QString &) override
    {
        if (request.method == "GET" && subPath == u"/v1/inline.js")
            return ExternalAnswer{200, "application/javascript", inlineScript, {}};
        // Other paths, and other methods on the script's path, are left unanswered by this
        // service.
        return std::nullopt;
    }
};

} // namespace
FAKE_EXTERNAL_SERVICE(FakePaystack);
} // namespace fake

// Stand-in of Instamojo's REST API (v1.1) under "/instamojo": payment requests, the embedded
// payment form and the payment status.
#include "external/external_helpers.h"

#include <QUrlQuery>

#include <map>
#include <mutex>

namespace fake {
namespace {

using namespace external;

constexpr char apiKey[] = "test_fakeInstamojoApiKey0123456789a";
constexpr char authToken[] = "test_fakeInstamojoAuthToken012345678";

// Plays a payment from request to status. create() stores a pending request and returns its
// longurl, form() serves that page and, once a link on it is followed, records a payment and
// redirects to the client's redirect_url with the payment's id. The client then reads the outcome
// from /api/1.1/payments/ with that id.
class FakeInstamojo final : public ExternalService {
public:
    QString prefix() const override { return QStringLiteral("/instamojo"); }

    void addClientSettings(QJsonObject &settings, const QString &rootUrl) const override
    {
        // The path must end in the "api" and "1.1" segments that serve() checks for.
        settings.insert(QStringLiteral("instamojo_api_url"), rootUrl + prefix() + QStringLiteral("/api/1.1"));
        settings.insert(QStringLiteral("instamojo_api_key"), QLatin1String(apiKey));
        settings.insert(QStringLiteral("instamojo_auth_token"), QLatin1String(authToken));
    }

    void reset() override
    {
        std::lock_guard lock(m_mutex);
        m_requests.clear();
        m_payments.clear();
    }

    std::optional<ExternalAnswer> serve(const RecordedRequest &request, const QString &subPath,
                                        const QString &rootUrl) override
    {
        // Held for the whole call, as create() and form() use both maps without locking; the mutex
        // is not recursive, so they must not lock it themselves.
        std::lock_guard lock(m_mutex);
        // Empty parts are dropped, so the closing slash of longurl does not count: "/pay/ab/"
        // gives "pay" and "ab", which is the form without a chosen action.
        const QStringList parts = subPath.split(u'/', Qt::SkipEmptyParts);
        // Comes before the key check because a browser opening the form sends no API headers.
        if (parts.size() >= 2 && parts[0] == u"pay")
            return form(parts, rootUrl);
        if (parts.size() < 3 || parts[0] != u"api" || parts[1] != u"1.1")
            return std::nullopt;
        if (request.header("X-Api-Key") != apiKey || request.header("X-Auth-Token") != authToken)
            return jsonAnswer(401, Json{{"success", false}, {"message", "Invalid token."}});
        if (request.method == "POST" && parts.size() == 3 && parts[2] == u"payment-requests")
            return create(formFields(request.body), rootUrl);
        if (request.method == "GET" && parts.size() == 4 && parts[2] == u"payments") {
            const auto found = m_payments.find(parts[3]);
            if (found == m_payments.end())
                return jsonAnswer(404, Json{{"success", false}, {"message", "Not found."}});
            return jsonAnswer(200, Json{{"success", true}, {"payment", found->second}});
        }
        return std::nullopt;
    }

private:
    ExternalAnswer create(const QHash<QString, QString> &fields, const QString &rootUrl)
    {
        bool ok = false;
        const double amount = fields.value(QStringLiteral("amount")).toDouble(&ok);
        // A missing or non-numeric amount fails the conversion and gets the same answer as one
        // below 9; exactly 9 passes.
        if (!ok || amount < 9)
            return jsonAnswer(400, Json{{"success", false},
                                        {"message", {{"amount", Json::array({"Amount must be at least 9.00"})}}}});
        // Checked here because form() later sends the browser to this address; a missing field is
        // empty and is refused too.
        const QString redirect = fields.value(QStringLiteral("redirect_url"));
        if (!redirect.startsWith(u"http"))
            return jsonAnswer(400, Json{{"success", false}, {"message", {{"redirect_url", Json::array({"Enter a valid URL."})}}}});
        const QString id = randomId({}, 32).toLower();
        Json made{{"id", utf8(id)},
                  {"phone", nullptr},
                  {"email", utf8(fields.value(QStringLiteral("email")))},
                  {"buyer_name", utf8(fields.value(QStringLiteral("buyer_name")))},
                  {"amount", utf8(fields.value(QStringLiteral("amount")))},
                  {"purpose", utf8(fields.value(QStringLiteral("purpose")))},
                  {"status", "Pending"},
                  {"send_sms", false},
                  {"send_email", false},
                  {"allow_repeated_payments", fields.value(QStringLiteral("allow_repeated_payments")) == u"true"},
                  {"longurl", utf8(rootUrl + prefix() + QStringLiteral("/pay/") + id + QStringLiteral("/"))},
                  {"redirect_url", utf8(redirect)}};
        // Stored under the bare id that longurl carries, which is how form() finds it again.
        m_requests[id] = made;
        return jsonAnswer(201, Json{{"success", true}, {"payment_request", made}});
    }

    ExternalAnswer form(const QStringList &parts, const QString &rootUrl)
    {
        const auto found = m_requests.find(parts[1]);
        if (found == m_requests.end())
            return htmlAnswer(QStringLiteral("Unknown payment request"), QString());
        // A reference into the map, so the status set below stays with the stored request.
        Json &request = found->second;
        const QString base = prefix() + QStringLiteral("/pay/") + parts[1];
        if (parts.size() == 2)
            return htmlAnswer(QStringLiteral("Instamojo payment"),
                              QStringLiteral("<p>Pay ₹%1</p><a id=\"pay\" href=\"%2/credit\">Pay now</a>"
                                             "<a id=\"upi\" href=\"%2/credit-upi\">Pay by UPI</a>"
                                             "<a id=\"fail\" href=\"%2/failed\">Decline the payment</a>")
                                  .arg(QString::fromStdString(request["amount"].get<std::string>()), base));
        // A declined attempt leaves the request "Pending", so the same form can be tried again;
        // only a completed one is closed, unless it allows repeated payments.
        if (request["status"] == "Completed" && !request["allow_repeated_payments"].get<bool>())
            return htmlAnswer(QStringLiteral("This payment request has been paid"), QString());
        // Covers both "credit" and "credit-upi"; whatever else follows the id counts as a failed
        // payment.
        const bool credit = parts[2].startsWith(u"credit");
        const QString paymentId = QStringLiteral("MOJO") + randomId({}, 12).toUpper();
        // The API names a payment's request by its address; some answers give the bare id.
        const Json requestRef = parts[2] == u"credit-upi"
                                    ? request["id"]
                                    : Json(utf8(rootUrl + prefix() + QStringLiteral("/api/1.1/payment-requests/") +
                                                parts[1] + QStringLiteral("/")));
        // Failed payments are recorded as well, and before the redirect, so the client can look up
        // either outcome as soon as it has the id. For request "ab", "credit-upi" stores "ab" as
        // payment_request, while the other actions store an address ending in
        // "/payment-requests/ab/".
        m_payments[paymentId] = Json{{"payment_id", utf8(paymentId)},
                                     {"status", credit ? "Credit" : "Failed"},
                                     {"amount", request["amount"]},
                                     {"buyer_name", request["buyer_name"]},
                                     {"payment_request", requestRef}};
        if (credit)
            request["status"] = "Completed";
        QUrl back(QString::fromStdString(request["redirect_url"].get<std::string>()));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("payment_id"), paymentId);
        query.addQueryItem(QStringLiteral("payment_status"), credit ? QStringLiteral("Credit") : QStringLiteral("Failed"));
        query.addQueryItem(QStringLiteral("payment_request_id"), parts[1]);
        back.setQuery(query);
        return redirectAnswer(back.toString(QUrl::FullyEncoded));
    }

    // Guards both maps below, in reset() as well as in serve().
    std::mutex m_mutex;
    std::map<QString, Json> m_requests;
    std::map<QString, Json> m_payments;
};

} // namespace
FAKE_EXTERNAL_SERVICE(FakeInstamojo);
} // namespace fake

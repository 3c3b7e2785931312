// Stand-in of PayPal's payments REST API under "/paypal": the OAuth token (Basic authentication
// with the fake's client id and secret), payments, an approval page and the execution.
#include "external/external_helpers.h"

#include <QUrlQuery>

#include <map>
#include <mutex>

namespace fake {
namespace {

using namespace external;

// Plays a payments API together with the approval page that the payer sees. The client first
// trades its id and secret for a bearer token, creates a payment with it, sends the payer to the
// approval link, and executes the payment with the payer id that comes back in the redirect.
// Tokens and payments live in two maps under one mutex, and a payment's state decides whether
// execution is allowed: "created", then "approved-by-payer", then "approved".
constexpr char clientId[] = "fake-paypal-client-id";
constexpr char clientSecret[] = "fake_paypal_client_secret";

class FakePaypal final : public ExternalService {
public:
    QString prefix() const override { return QStringLiteral("/paypal"); }

    void addClientSettings(QJsonObject &settings, const QString &rootUrl) const override
    {
        // The client gets the same id and secret that serve() compares with, so the two sides
        // agree without further setup.
        settings.insert(QStringLiteral("paypal_api_url"), rootUrl + prefix());
        settings.insert(QStringLiteral("paypal_client_id"), QLatin1String(clientId));
        settings.insert(QStringLiteral("paypal_secret"), QLatin1String(clientSecret));
        settings.insert(QStringLiteral("paypal_return_url"), rootUrl + QStringLiteral("/paypal/return"));
        settings.insert(QStringLiteral("paypal_cancel_url"), rootUrl + QStringLiteral("/paypal/cancel"));
    }

    void reset() override
    {
        std::lock_guard lock(m_mutex);
        m_tokens.clear();
        m_payments.clear();
    }

    std::optional<ExternalAnswer> serve(const RecordedRequest &request, const QString &subPath,
                                        const QString &rootUrl) override
    {
        // The private methods rely on this lock and don't take it themselves; std::mutex is not
        // recursive, so locking again in them would hang or worse.
        std::lock_guard lock(m_mutex);
        const QStringList parts = subPath.split(u'/', Qt::SkipEmptyParts);
        if (request.method == "POST" && subPath == u"/v1/oauth2/token") {
            // Basic authentication is the base64 form of "id:secret" after the word "Basic " and
            // is compared as a whole. The grant type is looked up in the query of the request, not
            // in its body.
            const QByteArray expected =
                "Basic " + (QByteArray(clientId) + ':' + QByteArray(clientSecret)).toBase64();
            if (request.header("Authorization") != expected ||
                QUrlQuery(request.query).queryItemValue(QStringLiteral("grant_type")) != u"client_credentials")
                return jsonAnswer(401, Json{{"error", "invalid_client"},
                                            {"error_description", "Client Authentication failed"}});
            const QString token = randomId(QStringLiteral("A21AA"), 32);
            // Only the presence of the key matters later. The lifetime in the answer, 32400
            // seconds or 9 hours, is just reported: a token is accepted until reset() clears the
            // map.
            m_tokens.insert({token, true});
            return jsonAnswer(200, Json{{"scope", "https://uri.paypal.com/services/payments"},
                                        {"access_token", utf8(token)},
                                        {"token_type", "Bearer"},
                                        {"expires_in", 32400}});
        }
        // Comes before the bearer check, because the payer's browser opens these pages by a plain
        // link and sends no token.
        if (parts.size() >= 2 && parts[0] == u"approve")
            return approval(parts, rootUrl);
        if (parts.size() < 3 || parts[0] != u"v1" || parts[1] != u"payments")
            return std::nullopt;
        const QByteArray authorization = request.header("Authorization");
        // 7 is the length of "Bearer ", so mid(7) leaves the bare token for the lookup.
        if (!authorization.startsWith("Bearer ") ||
            !m_tokens.count(QString::fromLatin1(authorization.mid(7))))
            return jsonAnswer(401, Json{{"name", "AUTHENTICATION_FAILURE"},
                                        {"message", "Authentication failed due to invalid authentication credentials."}});
        if (request.method == "POST" && parts.size() == 3 && parts[2] == u"payment")
            return create(request.body, rootUrl);
        // "/v1/payments/payment/<id>/execute" splits into five parts, with the payment's id at
        // index 3.
        if (request.method == "POST" && parts.size() == 5 && parts[4] == u"execute")
            return execute(parts[3], request.body);
        return std::nullopt;
    }

private:
    struct Payment {
        Json body;
        QString returnUrl;
        QString cancelUrl;
        QString state = QStringLiteral("created");
        QString payerId;
    };

    ExternalAnswer create(const QByteArray &text, const QString &rootUrl)
    {
        // Not const, so that operator[] on a missing key adds a null instead of being undefined: a
        // body without "transactions" then fails is_array() and gets the 400 answer.
        Json body = Json::parse(text.toStdString(), nullptr, false);
        const auto message = [](const char *m) {
            return jsonAnswer(400, Json{{"name", "VALIDATION_ERROR"}, {"message", m}});
        };
        if (!body.is_object() || body.value("intent", "") != "sale" || !body["transactions"].is_array() ||
            body["transactions"].empty())
            return message("Invalid request - see details");
        const Json amount = body["transactions"][0].value("amount", Json());
        if (!amount.is_object() || !amount["total"].is_string() || amount["total"].get<std::string>() == "0.00")
            return message("Amount cannot be zero");
        const Json urls = body.value("redirect_urls", Json());
        if (!urls.is_object() || !urls["return_url"].is_string() || !urls["cancel_url"].is_string())
            return message("redirect_urls are required");
        const QString id = randomId(QStringLiteral("PAYID-"), 20);
        const QString token = randomId(QStringLiteral("EC-"), 17);
        // The two return addresses are taken out now, after the checks above proved them to be
        // strings, so that approval() can redirect without parsing the body again.
        Payment payment{body, QString::fromStdString(urls["return_url"].get<std::string>()),
                        QString::fromStdString(urls["cancel_url"].get<std::string>()), QStringLiteral("created"),
                        QString()};
        m_payments[id] = payment;
        const QString api = rootUrl + prefix() + QStringLiteral("/v1/payments/payment/") + id;
        // The answer echoes the whole request and adds the id, the state and the links. The client
        // finds its next steps by "rel": "approval_url" is for the payer's browser, "execute" for
        // its own call after the approval.
        Json answer = body;
        answer["id"] = utf8(id);
        answer["state"] = "created";
        answer["links"] = Json::array(
            {Json{{"href", utf8(api)}, {"rel", "self"}, {"method", "GET"}},
             Json{{"href", utf8(rootUrl + prefix() + QStringLiteral("/approve/") + id + QStringLiteral("?token=") + token)},
                  {"rel", "approval_url"},
                  {"method", "REDIRECT"}},
             Json{{"href", utf8(api + QStringLiteral("/execute"))}, {"rel", "execute"}, {"method", "POST"}}});
        return jsonAnswer(201, answer);
    }

    ExternalAnswer approval(const QStringList &parts, const QString &)
    {
        const auto found = m_payments.find(parts[1]);
        if (found == m_payments.end())
            return htmlAnswer(QStringLiteral("Unknown payment"), QString());
        Payment &payment = found->second;
        const QString base = prefix() + QStringLiteral("/approve/") + parts[1];
        if (parts.size() == 2) {
            // create() stored only bodies whose first transaction has a string total, so reading
            // it as a string can't throw here. The currency was not checked for presence and falls
            // back to an empty text.
            const Json amount = payment.body["transactions"][0]["amount"];
            return htmlAnswer(QStringLiteral("PayPal approval"),
                              QStringLiteral("<p>Pay %1 %2</p><a id=\"approve\" href=\"%3/done\">Approve the payment</a>"
                                             "<a id=\"cancel\" href=\"%3/cancel\">Cancel and return</a>")
                                  .arg(QString::fromStdString(amount["total"].get<std::string>()),
                                       QString::fromStdString(amount.value("currency", "")), base));
        }
        // Every last part other than "done" counts as a cancellation. That path changes neither
        // the state nor the payer id, so a payment that is still "created" stays closed to
        // execute().
        QUrl back(parts[2] == u"done" ? payment.returnUrl : payment.cancelUrl);
        QUrlQuery query;
        if (parts[2] == u"done") {
            payment.state = QStringLiteral("approved-by-payer");
            payment.payerId = QStringLiteral("PAYER7F3K2");
            // The client needs both values: paymentId for the address of the execute call and
            // PayerID for its body.
            query.addQueryItem(QStringLiteral("paymentId"), parts[1]);
            query.addQueryItem(QStringLiteral("PayerID"), payment.payerId);
        }
        query.addQueryItem(QStringLiteral("token"), QStringLiteral("EC-FAKE"));
        back.setQuery(query);
        return redirectAnswer(back.toString(QUrl::FullyEncoded));
    }

    ExternalAnswer execute(const QString &id, const QByteArray &text)
    {
        const auto found = m_payments.find(id);
        if (found == m_payments.end())
            return jsonAnswer(404, Json{{"name", "INVALID_RESOURCE_ID"}, {"message", "Requested resource ID was not found."}});
        Payment &payment = found->second;
        const Json body = Json::parse(text.toStdString(), nullptr, false);
        // Execution needs the payer's approval and the same payer id that the redirect carried; a
        // body without payer_id gives an empty text and fails. The state becomes "approved" below,
        // so executing the same payment twice gets this 400 answer the second time.
        if (payment.state != u"approved-by-payer" || !body.is_object() ||
            body.value("payer_id", "") != payment.payerId.toStdString())
            return jsonAnswer(400, Json{{"name", "PAYMENT_NOT_APPROVED_FOR_EXECUTION"},
                                        {"message", "Payer has not approved payment"}});
        payment.state = QStringLiteral("approved");
        Json answer = payment.body;
        answer["id"] = utf8(id);
        answer["state"] = "approved";
        return jsonAnswer(200, answer);
    }

    std::mutex m_mutex;
    std::map<QString, bool> m_tokens;
    std::map<QString, Payment> m_payments;
};

} // namespace
FAKE_EXTERNAL_SERVICE(FakePaypal);
} // namespace fake

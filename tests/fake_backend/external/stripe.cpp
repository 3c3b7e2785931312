// Stand-in of Stripe's REST API under "/stripe": payment methods, payment intents and a 3-D Secure
// page. Test cards as Stripe documents them: 4242 4242 4242 4242 succeeds at once,
// 4000 0025 0000 3155 asks for 3-D Secure, 4000 0000 0000 9995 is declined.
#include "external/external_helpers.h"

#include <QDateTime>
#include <QUrlQuery>

#include <map>
#include <mutex>

namespace fake {
namespace {

using namespace external;

// Plays a card payment API with a page for extra authentication. The client stores a card as a
// payment method, creates an intent for an amount and confirms it, at once or in a later call;
// attempt() then charges, declines or asks for 3-D Secure depending on the card's number. In the
// last case the browser opens the "/3ds" page, and finishThreeDSecure() settles the intent and
// redirects to the return address. Methods and intents sit in two maps under one mutex, and the
// intent's status steers which step is possible.
constexpr char publishableKey[] = "pk_test_fakeStripePublishableKey0123456789";
constexpr char secretKey[] = "sk_test_fakeStripeSecretKey0123456789";
constexpr char threeDSecureCard[] = "4000002500003155";
constexpr char declinedCard[] = "4000000000009995";

// Wraps the error in an object under "error". The "code" field is left out altogether when none is
// given, as in stripeError(message), while a declined card carries "card_declined".
Json stripeError(const QString &message, const char *type = "invalid_request_error", const char *code = nullptr)
{
    Json error{{"type", type}, {"message", utf8(message)}};
    if (code)
        error["code"] = code;
    return Json{{"error", error}};
}

class FakeStripe final : public ExternalService {
public:
    QString prefix() const override { return QStringLiteral("/stripe"); }

    void addClientSettings(QJsonObject &settings, const QString &rootUrl) const override
    {
        // Hands out both keys: creating an intent needs the secret one, while the publishable one
        // is enough for payment methods and for intents whose client secret is known.
        settings.insert(QStringLiteral("stripe_api_url"), rootUrl + prefix());
        settings.insert(QStringLiteral("stripe_publishable_key"), QLatin1String(publishableKey));
        settings.insert(QStringLiteral("stripe_secret_key"), QLatin1String(secretKey));
    }

    void reset() override
    {
        std::lock_guard lock(m_mutex);
        m_methods.clear();
        m_intents.clear();
    }

    std::optional<ExternalAnswer> serve(const RecordedRequest &request, const QString &subPath,
                                        const QString &rootUrl) override
    {
        // Covers the private methods too, which work on both maps without locking. They must not
        // lock m_mutex again, because it is not recursive.
        std::lock_guard lock(m_mutex);
        const QStringList parts = subPath.split(u'/', Qt::SkipEmptyParts);
        const QByteArray authorization = request.header("Authorization");
        const bool publishable = authorization == QByteArray("Bearer ") + publishableKey;
        const bool secret = authorization == QByteArray("Bearer ") + secretKey;

        // The 3-D Secure pages come before the key check, because the browser follows plain links
        // to them and sends no key.
        if (request.method == "GET" && parts.size() == 2 && parts[0] == u"3ds")
            return threeDSecurePage(parts[1]);
        // Only "complete" succeeds; each other last part counts as a failed authentication.
        if (request.method == "GET" && parts.size() == 3 && parts[0] == u"3ds")
            return finishThreeDSecure(parts[1], parts[2] == u"complete");
        if (parts.size() < 2 || parts[0] != u"v1")
            return std::nullopt;
        if (!publishable && !secret)
            return jsonAnswer(401, stripeError(QStringLiteral("Invalid API Key provided.")));

        // The API's bodies are form fields, not JSON; nested values have names such as
        // "card[number]".
        const QHash<QString, QString> form = formFields(request.body);
        if (request.method == "POST" && parts.size() == 2 && parts[1] == u"payment_methods")
            return createPaymentMethod(form);
        if (parts[1] != u"payment_intents")
            return std::nullopt;
        if (request.method == "POST" && parts.size() == 2) {
            // The publishable key is known to the browser, so it may not set an amount.
            if (!secret)
                return jsonAnswer(401, stripeError(QStringLiteral("This call needs a secret key.")));
            return createIntent(form, rootUrl);
        }
        if (parts.size() < 3)
            return std::nullopt;
        const auto intent = m_intents.find(parts[2]);
        if (intent == m_intents.end())
            return jsonAnswer(404, stripeError(QStringLiteral("No such payment_intent: '%1'").arg(parts[2])));
        // The publishable key reaches an intent only with its client secret.
        const QString clientSecret = request.method == "GET"
                                         ? QUrlQuery(request.query).queryItemValue(QStringLiteral("client_secret"))
                                         : form.value(QStringLiteral("client_secret"));
        // A wrong client secret gets the same 404 text as an unknown id, so the answer doesn't
        // tell whether the intent exists. A GET carries the client secret in the query and a POST
        // in the form.
        if (!secret && clientSecret != QString::fromStdString(intent->second.value("client_secret", "")))
            return jsonAnswer(404, stripeError(QStringLiteral("No such payment_intent: '%1'").arg(parts[2])));
        if (request.method == "GET" && parts.size() == 3)
            return jsonAnswer(200, intent->second);
        // Passes a reference into m_intents, so that what confirm() changes stays stored.
        if (request.method == "POST" && parts.size() == 4 && parts[3] == u"confirm")
            return confirm(intent->second, form, rootUrl);
        return std::nullopt;
    }

private:
    ExternalAnswer createPaymentMethod(const QHash<QString, QString> &form)
    {
        if (form.value(QStringLiteral("type")) != u"card")
            return jsonAnswer(400, stripeError(QStringLiteral("Missing required param: type.")));
        const QString number = form.value(QStringLiteral("card[number]"));
        // Only the length of the number and the presence of the other fields are checked. A number
        // of 11 characters is refused, one of 12 passes.
        if (number.size() < 12 || form.value(QStringLiteral("card[cvc]")).isEmpty() ||
            form.value(QStringLiteral("card[exp_month]")).isEmpty() ||
            form.value(QStringLiteral("card[exp_year]")).isEmpty())
            return jsonAnswer(402, stripeError(QStringLiteral("Your card number is incorrect."), "card_error",
                                               "incorrect_number"));
        const QString id = randomId(QStringLiteral("pm_"));
        // The number is kept as sent, and attempt() compares it as a whole text: a test card has
        // its special outcome only when it comes as bare digits.
        m_methods[id] = number;
        return jsonAnswer(200, Json{{"id", utf8(id)},
                                    {"object", "payment_method"},
                                    {"type", "card"},
                                    {"card", {{"brand", "visa"}, {"last4", utf8(number.right(4))}}}});
    }

    ExternalAnswer createIntent(const QHash<QString, QString> &form, const QString &rootUrl)
    {
        bool ok = false;
        // Amounts are whole numbers in the smallest unit of the currency. An absent field and
        // "12.50" both fail the conversion, and "0" or "-5" fail the second test.
        const qint64 amount = form.value(QStringLiteral("amount")).toLongLong(&ok);
        if (!ok || amount <= 0)
            return jsonAnswer(400, stripeError(QStringLiteral("Missing required param: amount.")));
        const QString method = form.value(QStringLiteral("payment_method"));
        // The method is optional here, but one that is named must exist already, which attempt()
        // relies on.
        if (!method.isEmpty() && !m_methods.count(method))
            return jsonAnswer(400, stripeError(QStringLiteral("No such PaymentMethod: '%1'").arg(method)));
        const QString id = randomId(QStringLiteral("pi_"));
        // The status says what is missing next: a method, or only the confirmation. "_return_url"
        // is not a field for the client; it remembers where finishThreeDSecure() sends the
        // browser.
        Json intent{{"id", utf8(id)},
                    {"object", "payment_intent"},
                    {"amount", amount},
                    {"amount_capturable", 0},
                    {"amount_received", 0},
                    {"application", nullptr},
                    {"application_fee_amount", nullptr},
                    {"canceled_at", nullptr},
                    {"cancellation_reason", nullptr},
                    {"capture_method", "automatic"},
                    {"client_secret", utf8(id + QStringLiteral("_secret_") + randomId({}, 16))},
                    {"confirmation_method", "automatic"},
                    {"created", QDateTime::currentSecsSinceEpoch()},
                    {"currency", utf8(form.value(QStringLiteral("currency")).toLower())},
                    {"customer", nullptr},
                    {"description", nullptr},
                    {"invoice", nullptr},
                    {"last_payment_error", nullptr},
                    {"livemode", false},
                    {"next_action", nullptr},
                    {"on_behalf_of", nullptr},
                    {"payment_method", method.isEmpty() ? Json(nullptr) : Json(utf8(method))},
                    {"payment_method_options",
                     {{"card", {{"installments", nullptr}, {"network", nullptr}, {"request_three_d_secure", "automatic"}}}}},
                    {"payment_method_types", Json::array({"card"})},
                    {"receipt_email", utf8(form.value(QStringLiteral("receipt_email")))},
                    {"review", nullptr},
                    {"setup_future_usage", nullptr},
                    {"shipping", nullptr},
                    {"source", nullptr},
                    {"statement_descriptor", nullptr},
                    {"statement_descriptor_suffix", nullptr},
                    {"status", method.isEmpty() ? "requires_payment_method" : "requires_confirmation"},
                    {"transfer_data", nullptr},
                    {"transfer_group", nullptr},
                    {"_return_url", utf8(form.value(QStringLiteral("return_url")))}};
        // Without a method "confirm" has no effect, and the intent waits in
        // "requires_payment_method".
        if (!method.isEmpty() && form.value(QStringLiteral("confirm")) == u"true") {
            if (std::optional<ExternalAnswer> refused = attempt(intent, method, rootUrl))
                return *refused;
        }
        // Stored only after the attempt, so an intent whose card is declined at creation leaves no
        // entry. One that waits for 3-D Secure is stored, and has to be, since its page looks it
        // up by id.
        m_intents[id] = intent;
        return jsonAnswer(200, visible(intent));
    }

    ExternalAnswer confirm(Json &intent, const QHash<QString, QString> &form, const QString &rootUrl)
    {
        const std::string status = intent.value("status", "");
        if (status == "succeeded")
            return jsonAnswer(400, stripeError(QStringLiteral("This PaymentIntent has already succeeded.")));
        // A method in the form goes before the one named at creation. With neither, the text stays
        // empty, matches no stored method and gets the 400 answer below.
        QString method = form.value(QStringLiteral("payment_method"));
        if (method.isEmpty() && intent["payment_method"].is_string())
            method = QString::fromStdString(intent["payment_method"].get<std::string>());
        if (!m_methods.count(method))
            return jsonAnswer(400, stripeError(QStringLiteral("No such PaymentMethod: '%1'").arg(method)));
        // Must come before attempt(), which copies the address into next_action.
        if (!form.value(QStringLiteral("return_url")).isEmpty())
            intent["_return_url"] = utf8(form.value(QStringLiteral("return_url")));
        // An authentication still waiting is asked for again.
        if (status != "requires_action") {
            // Recorded before the charge, so it stays on the intent even if the card is declined;
            // the status is then unchanged and another card can be tried.
            intent["payment_method"] = utf8(method);
            if (std::optional<ExternalAnswer> refused = attempt(intent, method, rootUrl))
                return *refused;
        }
        return jsonAnswer(200, visible(intent));
    }

    // Charges the card of method, or asks for 3-D Secure; a declined card is an error answer.
    std::optional<ExternalAnswer> attempt(Json &intent, const QString &method, const QString &rootUrl)
    {
        // Callers check first that the method exists; operator[] would otherwise add an empty
        // entry to m_methods.
        const QString card = m_methods[method];
        if (card == QLatin1String(declinedCard))
            return jsonAnswer(402, stripeError(QStringLiteral("Your card was declined."), "card_error", "card_declined"));
        if (card == QLatin1String(threeDSecureCard)) {
            const QString id = QString::fromStdString(intent["id"].get<std::string>());
            // No money is taken yet: amount_received stays 0 until finishThreeDSecure() calls
            // succeed().
            intent["status"] = "requires_action";
            intent["next_action"] = Json{{"type", "redirect_to_url"},
                                         {"redirect_to_url",
                                          {{"url", utf8(rootUrl + prefix() + QStringLiteral("/3ds/") + id)},
                                           {"return_url", intent["_return_url"]}}}};
            return std::nullopt;
        }
        succeed(intent);
        return std::nullopt;
    }

    // The one place where an intent becomes paid, for direct charges and after 3-D Secure. An
    // amount of 1999 gives an amount_received of 1999, and next_action is cleared so that the
    // client isn't sent to the authentication page again.
    static void succeed(Json &intent)
    {
        intent["status"] = "succeeded";
        intent["amount_received"] = intent["amount"];
        intent["next_action"] = nullptr;
    }

    ExternalAnswer threeDSecurePage(const QString &id)
    {
        if (!m_intents.count(id))
            return htmlAnswer(QStringLiteral("Unknown payment"), QString());
        // Has no host, so the links stay on whichever one the browser opened the page from.
        const QString base = prefix() + QStringLiteral("/3ds/") + id;
        return htmlAnswer(QStringLiteral("3D Secure authentication"),
                          QStringLiteral("<p>Amount %1</p><a id=\"complete\" href=\"%2/complete\">Complete authentication</a>"
                                         "<a id=\"fail\" href=\"%2/fail\">Fail authentication</a>")
                              .arg(m_intents[id]["amount"].get<qint64>())
                              .arg(base));
    }

    ExternalAnswer finishThreeDSecure(const QString &id, bool complete)
    {
        const auto found = m_intents.find(id);
        // Only an intent that waits for authentication can be finished. Opening "complete" or
        // "fail" a second time finds another status and changes nothing.
        if (found == m_intents.end() || found->second["status"] != "requires_action")
            return htmlAnswer(QStringLiteral("Unknown payment"), QString());
        Json &intent = found->second;
        if (complete) {
            succeed(intent);
        } else {
            // The intent can be used again: confirm() refuses only "succeeded", so a new
            // confirmation runs attempt() once more, with the same card or another.
            intent["status"] = "requires_payment_method";
            intent["next_action"] = nullptr;
            intent["last_payment_error"] = Json{{"code", "payment_intent_authentication_failure"},
                                                {"message", "The authentication failed."}};
        }
        QUrl back(QString::fromStdString(intent["_return_url"].get<std::string>()));
        // Starts from the query that the return address already has, so its own parameters
        // survive: "?course=7" becomes "?course=7&payment_intent=..." followed by the client
        // secret and redirect_status, from which the client learns the outcome.
        QUrlQuery query(back);
        query.addQueryItem(QStringLiteral("payment_intent"), id);
        query.addQueryItem(QStringLiteral("payment_intent_client_secret"),
                           QString::fromStdString(intent["client_secret"].get<std::string>()));
        query.addQueryItem(QStringLiteral("redirect_status"), complete ? QStringLiteral("succeeded") : QStringLiteral("failed"));
        back.setQuery(query);
        return redirectAnswer(back.toString(QUrl::FullyEncoded));
    }

    // The intent without the fake's own bookkeeping.
    static Json visible(const Json &intent)
    {
        // Works on a copy, because the stored intent still needs "_return_url" for the redirect
        // after 3-D Secure.
        Json out = intent;
        out.erase("_return_url");
        return out;
    }

    std::mutex m_mutex;
    std::map<QString, QString> m_methods; // payment method id -> card number
    // Keyed by intent id. References to a std::map's values outlast inserts of other entries, so
    // only removing the intent, as reset() does, would break one that is in use.
    std::map<QString, Json> m_intents;
};

} // namespace
FAKE_EXTERNAL_SERVICE(FakeStripe);
} // namespace fake

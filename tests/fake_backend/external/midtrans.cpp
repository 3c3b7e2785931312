// Stand-in of the platform's Midtrans token server under "/midtrans": the transaction token with
// its payment page, and status checks that move from pending to settlement once the student paid.
#include "external/external_helpers.h"

#include <QUrlQuery>

#include <map>
#include <mutex>

namespace fake {
namespace {

using namespace external;

// Plays a payment token server and its payment pages over one map of transactions keyed by order
// id. Creating a token stores the order as "new"; opening the "paid" page under "/snap/<order>"
// makes it "pending", and the status check that reports "pending" moves it on to "settlement". The
// pages lead from payment to "paid", "finish" and "done" by links and a timed script. One mutex
// covers the map for whole requests and for reset().
class FakeMidtrans final : public ExternalService {
public:
    QString prefix() const override { return QStringLiteral("/midtrans"); }

    void addClientSettings(QJsonObject &settings, const QString &rootUrl) const override
    {
        settings.insert(QStringLiteral("midtrans_token_server"), rootUrl + prefix());
    }

    void reset() override
    {
        std::lock_guard lock(m_mutex);
        m_transactions.clear();
    }

    std::optional<ExternalAnswer> serve(const RecordedRequest &request, const QString &subPath,
                                        const QString &rootUrl) override
    {
        // Held for the whole request, because the branches below keep iterators and references
        // into m_transactions that a concurrent reset() would invalidate.
        std::lock_guard lock(m_mutex);
        const QStringList parts = subPath.split(u'/', Qt::SkipEmptyParts);
        if (request.method == "POST" && subPath == u"/create_midtrans_trxToken") {
            // With exceptions turned off, malformed JSON gives a discarded value instead of a
            // throw; is_object() is false for it, so it ends in the 400 answer.
            const Json body = Json::parse(request.body.toStdString(), nullptr, false);
            if (!body.is_object() || !body["transaction_details"].is_object() ||
                !body["transaction_details"]["order_id"].is_string())
                return jsonAnswer(400, Json{{"error_messages", Json::array({"transaction_details is required"})}});
            const QString order = QString::fromStdString(body["transaction_details"]["order_id"].get<std::string>());
            const QString token = randomId({}, 24).toLower();
            // A second request for the same order replaces the entry, so the order is "new" again
            // and has to be paid again. The amount is kept as the JSON value that was sent, so a
            // number comes back as a number.
            m_transactions[order] = Transaction{token, QStringLiteral("new"), body["transaction_details"]["gross_amount"]};
            return jsonAnswer(201, Json{{"token", utf8(token)},
                                        {"redirect_url", utf8(rootUrl + prefix() + QStringLiteral("/snap/") + order)}});
        }
        if (request.method == "POST" && subPath == u"/check_midtrans_transaction") {
            const QString order = QUrlQuery(request.query).queryItemValue(QStringLiteral("trxID"), QUrl::FullyDecoded);
            const auto found = m_transactions.find(order);
            // An order that has a token but was not paid yet is reported like an unknown one, with
            // HTTP status 200 and success false.
            if (found == m_transactions.end() || found->second.status == u"new")
                return jsonAnswer(200, Json{{"success", false}, {"message", "Transaction doesn't exist."}});
            Transaction &t = found->second;
            // Built before the status changes below, so the answer carries the old one: after
            // paying, the first check says "pending", and the second and later ones say
            // "settlement".
            Json response{{"order_id", utf8(order)}, {"gross_amount", t.gross}, {"transaction_status", utf8(t.status)}};
            // A payment is pending at the first check after paying, and settled afterwards.
            if (t.status == u"pending")
                t.status = QStringLiteral("settlement");
            return jsonAnswer(200, Json{{"success", true}, {"response", response}});
        }
        if (request.method == "GET" && parts.size() >= 2 && parts[0] == u"snap") {
            const auto found = m_transactions.find(parts[1]);
            if (found == m_transactions.end())
                return htmlAnswer(QStringLiteral("Unknown transaction"), QString());
            const QString base = prefix() + QStringLiteral("/snap/") + parts[1];
            if (parts.size() == 2)
                return htmlAnswer(QStringLiteral("Midtrans payment"),
                                  QStringLiteral("<p>Order %1</p><a id=\"pay\" href=\"%2/paid\">Pay with a virtual account</a>")
                                      .arg(parts[1].toHtmlEscaped(), base));
            if (parts[2] == u"paid") {
                // Only a new order moves, so loading this page again doesn't take a settled
                // payment back to "pending".
                if (found->second.status == u"new")
                    found->second.status = QStringLiteral("pending");
                return htmlAnswer(QStringLiteral("Payment received"),
                                  QStringLiteral("<a id=\"finish\" href=\"%1/finish\">Back to the merchant</a>").arg(base));
            }
            // The merchant's finish page moves on by itself, as Snap's does.
            if (parts[2] == u"finish")
                return htmlAnswer(QStringLiteral("Returning to the merchant"),
                                  QStringLiteral("<script>setTimeout(function () { location.href = '%1/done'; }, 300);</script>")
                                      .arg(base));
            // Reached by "done" and by other last parts than "paid" and "finish".
            return htmlAnswer(QStringLiteral("Thank you"), QString());
        }
        return std::nullopt;
    }

private:
    struct Transaction {
        QString token;
        QString status;
        Json gross;
    };
    std::mutex m_mutex;
    std::map<QString, Transaction> m_transactions;
};

} // namespace
FAKE_EXTERNAL_SERVICE(FakeMidtrans);
} // namespace fake

#pragma once

// What the payment services' clients share: where a service may be reached, the first steps of
// reading any service's answer, and the typed outcome every reader gives. Each service's answers
// are read in its own <service>_api file, by one outcomeOf(); pages and flows only act on the
// outcome and tell the student.

#include "core/http/http_reply.h"
#include "core/json/json.h"

#include <QString>
#include <QStringView>
#include <QUrl>

#include <variant>

namespace payments {

// Where a payment, or a step towards it, stands after a service's answer.
struct Outcome {
    enum class Kind {
        Paid,      // the service took the money; id is its payment's id
        Pending,   // the step went through and the payment goes on (or waits): id, page, handle
        Declined,  // the service refused the payment (a card, the bank, its fraud check)
        Cancelled, // the student, or the service on the student's behalf, gave it up
        Failed,    // no usable answer, or the service refused the request itself
    };

    Kind kind = Kind::Failed;
    // Paid: the payment's id. Pending: the id of what the step made (an order, a request, a card).
    QString id;
    // Declined, Cancelled, Failed: why, in the service's own words when it gave them.
    QString reason;
    // Pending: the service's page the student goes on to (an approval, a form, 3-D Secure).
    QUrl page;
    // Pending: what the next step needs and the student never sees (an access token, a client
    // secret, a link that completes the payment).
    QString handle;
    // What the payment report carries where the report is the service's own answer (Midtrans,
    // PayTM); forwarded, never read outside the service's file.
    Json report;
    // The answer's HTTP status; 0 when none came or the answer was no HTTP reply.
    int status = 0;

    static Outcome paid(QString id, Json report = {});
    static Outcome pending(QString id = {}, QUrl page = {}, QString handle = {});
    static Outcome declined(QString reason);
    static Outcome cancelled(QString reason = {});
    static Outcome failed(QString reason, int status = 0);

    bool isPaid() const { return kind == Kind::Paid; }
    bool isPending() const { return kind == Kind::Pending; }
    // Paid or pending: the payment can go on.
    bool wentThrough() const { return kind == Kind::Paid || kind == Kind::Pending; }
    Outcome withStatus(int httpStatus) const;
};

// "paid", "pending", "declined", "cancelled" or "failed", for the console and tests.
QString nameOf(Outcome::Kind kind);

// The first two steps of every service's reader: the transport error, then a body that is a
// JSON object (service names the service in the reason). The object, or the Failed outcome.
std::variant<Json, Outcome> objectOf(const HttpReply &reply, const QString &service);

// A service's address from its setting, without a trailing "/". Only https, or http on this
// computer (a service's stand-in): card data, keys and the buyer's details go there, and scripts
// come from there. Empty when the setting is empty, unusable or refused; fallback stands in for an
// empty setting.
QUrl serviceAddress(QStringView settingKey, const QString &fallback = {});
// The rule above for an address.
bool isAllowedServiceAddress(const QUrl &url);

// A member of a JSON object as text; empty when the value is no object, the member is missing or
// is not a text.
QString textAt(const Json &object, const char *key);
// A member of a JSON object; null when it is missing or the value is no object.
const Json &memberOf(const Json &object, const char *key);

} // namespace payments

// True when url is target with the same scheme, host, port and path (an empty path counts as
// "/"); the query and fragment do not matter. Payment pages end on such return addresses.
bool isSameAddress(const QUrl &url, const QUrl &target);

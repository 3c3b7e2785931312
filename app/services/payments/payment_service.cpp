/*
 * Supplies the shared parts of the payment clients: checked service addresses, tolerant JSON
 * access and the Outcome factories. A client gets its address from serviceAddress(), sends its
 * request, passes the reply to objectOf() and picks members with memberOf() and textAt().
 * isSameAddress() compares a page's address with a return address.
 */
#include "services/payments/payment_service.h"

#include "config/app_config.h"
#include "core/json/reader.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace payments {

namespace {

bool isLoopback(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress parses numeric addresses only and looks no name up, so any other host name
    // gives a null address and is not loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

Outcome Outcome::paid(QString id, Json report)
{
    Outcome o;
    o.kind = Kind::Paid;
    o.id = std::move(id);
    o.report = std::move(report);
    return o;
}

Outcome Outcome::pending(QString id, QUrl page, QString handle)
{
    Outcome o;
    o.kind = Kind::Pending;
    o.id = std::move(id);
    o.page = std::move(page);
    o.handle = std::move(handle);
    return o;
}

Outcome Outcome::declined(QString reason)
{
    Outcome o;
    o.kind = Kind::Declined;
    o.reason = std::move(reason);
    return o;
}

Outcome Outcome::cancelled(QString reason)
{
    Outcome o;
    o.kind = Kind::Cancelled;
    o.reason = std::move(reason);
    return o;
}

Outcome Outcome::failed(QString reason, int status)
{
    Outcome o;
    o.kind = Kind::Failed;
    o.reason = std::move(reason);
    o.status = status;
    return o;
}

// Returns a changed copy, so it can be chained onto a factory whose result has status 0.
Outcome Outcome::withStatus(int httpStatus) const
{
    Outcome o = *this;
    o.status = httpStatus;
    return o;
}

QString nameOf(Outcome::Kind kind)
{
    // Without a default branch, a compiler with switch warnings can point out a kind that is added
    // but not named here.
    switch (kind) {
    case Outcome::Kind::Paid:
        return u"paid"_s;
    case Outcome::Kind::Pending:
        return u"pending"_s;
    case Outcome::Kind::Declined:
        return u"declined"_s;
    case Outcome::Kind::Cancelled:
        return u"cancelled"_s;
    case Outcome::Kind::Failed:
        break;
    }
    return u"failed"_s;
}

std::variant<Json, Outcome> objectOf(const HttpReply &reply, const QString &service)
{
    // No answer means no status, so the outcome keeps 0 and the transport's error text.
    if (!reply.answered())
        return Outcome::failed(reply.error);
    Decoded<Json> body = json::parse(reply.body);
    // Valid JSON that is an array or a bare value is refused too, so readers can rely on an
    // object.
    if (!body || !body->is_object())
        return Outcome::failed(u"%1's answer could not be read (status %2)"_s.arg(service).arg(reply.status),
                               reply.status);
    return std::move(body).value();
}

bool isAllowedServiceAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || (scheme == u"http" && isLoopback(url.host()));
}

QUrl serviceAddress(QStringView settingKey, const QString &fallback)
{
    QString value = app_config::setting(settingKey).trimmed();
    if (value.isEmpty())
        value = fallback;
    while (value.endsWith(u'/'))
        value.chop(1);
    // Strict parsing rejects a malformed address instead of repairing it.
    const QUrl url(value, QUrl::StrictMode);
    return isAllowedServiceAddress(url) ? url : QUrl();
}

// The reference points into object, or to a shared null value, so object must outlive it. Lookups
// can be nested without checks, because a member of null is null again.
const Json &memberOf(const Json &object, const char *key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

QString textAt(const Json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    // A number or null gives an empty text as well, so callers cannot tell a wrong type from a
    // missing member.
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace payments

bool isSameAddress(const QUrl &url, const QUrl &target)
{
    const auto path = [](const QUrl &u) {
        const QString p = u.path(QUrl::FullyEncoded);
        return p.isEmpty() ? QStringLiteral("/") : p;
    };
    // Ports are compared as written: with no port the value is -1, which differs from an explicit
    // 443. Paths are case-sensitive, and a trailing "/" counts except on an empty path.
    return url.isValid() && target.isValid() && url.scheme().compare(target.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(target.host(), Qt::CaseInsensitive) == 0 &&
           url.port(-1) == target.port(-1) && path(url) == path(target);
}

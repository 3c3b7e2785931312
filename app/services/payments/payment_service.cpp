#include "services/payments/payment_service.h"

#include "config/app_config.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace payments {

namespace {

bool isLoopback(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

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
    const QUrl url(value, QUrl::StrictMode);
    return isAllowedServiceAddress(url) ? url : QUrl();
}

QString textAt(const Json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace payments

bool isSameAddress(const QUrl &url, const QUrl &target)
{
    const auto path = [](const QUrl &u) {
        const QString p = u.path(QUrl::FullyEncoded);
        return p.isEmpty() ? QStringLiteral("/") : p;
    };
    return url.isValid() && target.isValid() && url.scheme().compare(target.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(target.host(), Qt::CaseInsensitive) == 0 &&
           url.port(-1) == target.port(-1) && path(url) == path(target);
}

/*
 * Derives every value from the build settings at each call; addresses and headers are composed on
 * top of setting(), which gives an empty text for an unset key.
 */
#include "config/app_config.h"

#include "config/build_settings.h"

using namespace Qt::StringLiterals;

namespace app_config {

QString rootUrl()
{
    QString root = setting(u"root_url");
    // A root ending in "//" loses both slashes, so baseUrl() never doubles the one before "api".
    while (root.endsWith(u'/'))
        root.chop(1);
    return root;
}

QString baseUrl()
{
    return rootUrl() + "/api"_L1;
}

QString apiKey()
{
    return setting(u"api_key");
}

QString callBackUrl()
{
    return setting(u"paytm_callback_url");
}

HttpHeaders header(const std::optional<QString> &token)
{
    const QByteArray authorization = (isBearer + token.value_or(QStringLiteral("null"))).toUtf8();
    return {
        {"Content-Type", "application/json"},
        {"Accept", "application/json"},
        {"Authorization", authorization},
        {"ApiKey", apiKey().toUtf8()},
    };
}

QString setting(QStringView key)
{
    return buildSettings().value(key);
}

} // namespace app_config

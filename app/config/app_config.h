#pragma once

#include "core/http/http_headers.h"

#include <QString>

#include <optional>

class SiteController;

// Configuration that every backend request uses. The values are settings of the build
// (see BuildSettings) and stay the same for the whole run.
namespace app_config {

// The backend's server root, without a trailing "/": also the base of stored file paths.
QString rootUrl();
// rootUrl() + "/api"; every request path is appended to it.
QString baseUrl();
// Prefix of the token in headers built by hand.
inline const QString isBearer = QStringLiteral("Bearer ");
// Value of the "ApiKey" header.
QString apiKey();
// The PayTM gateway's callback address; "ORDER_ID=" and the order id are appended to it.
QString callBackUrl();

// "Content-Type", "Accept", "Authorization" and "ApiKey", in this order. Without a token the
// Authorization value is "Bearer null"; an empty token gives "Bearer " alone.
HttpHeaders header(const std::optional<QString> &token = std::nullopt);

// Any other setting of the build by its key in settings.json ("zoom_host", "currency_text", ...).
QString setting(QStringView key);

// The one SiteController; defined with that controller.
SiteController *stctrl();

} // namespace app_config

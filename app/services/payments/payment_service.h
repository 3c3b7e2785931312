#pragma once

// What the payment services' clients share: where a service may be reached, and how its answers
// are read into what the student is told.

#include "core/json/json.h"

#include <QString>
#include <QStringView>
#include <QUrl>

namespace payments {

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

} // namespace payments

// True when url is target with the same scheme, host, port and path (an empty path counts as
// "/"); the query and fragment do not matter. Payment pages end on such return addresses.
bool isSameAddress(const QUrl &url, const QUrl &target);

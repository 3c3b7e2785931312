#pragma once

#include <QString>

// Process-wide values that the start-up sequence fills in and the screens only read.
namespace main_globals {

// The site's currency symbol from GET "/settings"; empty until the answer arrives, and empty
// again when the backend answered with a status other than 200 or without a symbol.
QString currencySymbol();
void setCurrencySymbol(const QString &symbol);

// The second currency text of the course cards: the "currency_text" setting of the build.
QString currencyText();

} // namespace main_globals

/*
 * Keeps the currency symbol in a function-local static shared by getter and setter; the currency
 * text is read from the settings each time.
 */
#include "config/main_globals.h"

#include "config/app_config.h"

namespace main_globals {

namespace {

QString &symbol()
{
    static QString value;
    return value;
}

} // namespace

QString currencySymbol()
{
    return symbol();
}

void setCurrencySymbol(const QString &value)
{
    symbol() = value;
}

QString currencyText()
{
    return app_config::setting(u"currency_text");
}

} // namespace main_globals

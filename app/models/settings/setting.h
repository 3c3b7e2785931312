#pragma once

#include "core/json/reader.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The site settings of GET "/settings". In a namespace of their own because the quiz result
// has a record named Data too.
namespace site_settings {

// The site's colours; carried, not applied to the UI.
struct ThemeColor {
    std::optional<QString> primaryColor;
    std::optional<QString> secondaryColor;
    std::optional<QString> footerBackgroundColor;
    std::optional<QString> footerHeadlineColor;
    std::optional<QString> footerTextColor;
    std::optional<QString> footerTextHoverColor;

    static Decoded<ThemeColor> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

struct Data {
    std::optional<QString> siteTitle;
    std::optional<QString> systemVersion;
    std::optional<int> studentReg;
    std::optional<int> instructorReg;
    // Required although nothing reads the colours: a settings answer without them fails.
    ThemeColor themeColor;
    std::optional<QString> currencyCode;
    std::optional<QString> currencySymbol;

    static Decoded<Data> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// The whole answer of GET "/settings".
struct Setting {
    std::optional<bool> success;
    Data data;
    std::optional<QString> message;

    static Decoded<Setting> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// Parses an answer body that must hold a JSON object.
Decoded<Setting> settingFromJson(const QByteArray &text);
Decoded<Setting> settingFromJson(const QString &text);

} // namespace site_settings

/*
 * Converts the site settings between JSON and nested records. Decoding goes inwards: the text
 * entry points hand the parsed object to Setting, which gives "data" to Data, which gives
 * "theme_color" to ThemeColor. Encoding follows the same nesting and writes absent fields as null,
 * so both directions must agree on their keys.
 */
#include "models/settings/setting.h"

using json::orNull;

namespace site_settings {

Decoded<ThemeColor> ThemeColor::fromJson(const Json &j, const json::Path &at)
{
    ThemeColor c;
    json::Reader rd(j, at);
    rd.text("primary_color", c.primaryColor)
        .text("secondary_color", c.secondaryColor)
        .text("footer_background_color", c.footerBackgroundColor)
        .text("footer_headline_color", c.footerHeadlineColor)
        .text("footer_text_color", c.footerTextColor)
        .text("footer_text_hover_color", c.footerTextHoverColor);
    return rd.finish(std::move(c));
}

Json ThemeColor::toJson() const
{
    // The braces make an object because every inner pair starts with a string key; an entry
    // without one would turn the whole value into an array.
    return Json{{"primary_color", orNull(primaryColor)},
                {"secondary_color", orNull(secondaryColor)},
                {"footer_background_color", orNull(footerBackgroundColor)},
                {"footer_headline_color", orNull(footerHeadlineColor)},
                {"footer_text_color", orNull(footerTextColor)},
                {"footer_text_hover_color", orNull(footerTextHoverColor)}};
}

Decoded<Data> Data::fromJson(const Json &j, const json::Path &at)
{
    Data d;
    json::Reader rd(j, at);
    rd.text("site_title", d.siteTitle)
        .text("system_version", d.systemVersion)
        .integer("student_reg", d.studentReg)
        .integer("instructor_reg", d.instructorReg)
        .object("theme_color", d.themeColor, &ThemeColor::fromJson, json::Required)
        .text("currency_code", d.currencyCode)
        .text("currency_symbol", d.currencySymbol);
    return rd.finish(std::move(d));
}

Json Data::toJson() const
{
    // themeColor is not optional, so a default Data still writes "theme_color" as an object, with
    // six nulls in it.
    return Json{{"site_title", orNull(siteTitle)},          {"system_version", orNull(systemVersion)},
                {"student_reg", orNull(studentReg)},        {"instructor_reg", orNull(instructorReg)},
                {"theme_color", themeColor.toJson()},       {"currency_code", orNull(currencyCode)},
                {"currency_symbol", orNull(currencySymbol)}};
}

Decoded<Setting> Setting::fromJson(const Json &j, const json::Path &at)
{
    Setting s;
    json::Reader rd(j, at);
    // "data" is required whatever "success" says: an answer holding just a false "success" and a
    // "message" fails to decode instead of giving a Setting.
    rd.boolean("success", s.success)
        .object("data", s.data, &Data::fromJson, json::Required)
        .text("message", s.message);
    return rd.finish(std::move(s));
}

Json Setting::toJson() const
{
    return Json{{"success", orNull(success)}, {"data", data.toJson()}, {"message", orNull(message)}};
}

Decoded<Setting> settingFromJson(const QByteArray &text)
{
    return json::decodeObjectText(text, &Setting::fromJson);
}

Decoded<Setting> settingFromJson(const QString &text)
{
    return json::decodeObjectText(text, &Setting::fromJson);
}

} // namespace site_settings

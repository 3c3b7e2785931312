/*
 * Decodes the translation table of a language from a JSON object into a list of pairs, and writes
 * it back as an object.
 */
#include "models/settings/language_data.h"

using namespace Qt::StringLiterals;

namespace {

// Conversion function for the reader's read: a returned text is the error message, an empty one
// means success.
QString toTranslations(const Json &value, LanguageData::Translations &out)
{
    if (!value.is_object())
        return u"expected an object, got "_s + json::describe(value);
    out.reserve(qsizetype(value.size()));
    for (const auto &[english, translated] : value.items()) {
        // One value that is not a text, such as "Save": 5, fails the table. Pairs appended before
        // it stay in out, so out is complete only on success.
        if (!translated.is_string())
            return u"expected a text under \""_s + QString::fromStdString(english) + u"\", got "_s +
                   json::describe(translated);
        out.append({QString::fromStdString(english), QString::fromStdString(translated.get<std::string>())});
    }
    return {};
}

} // namespace

Decoded<LanguageData> LanguageData::fromJson(const Json &j, const json::Path &at)
{
    LanguageData d;
    json::Reader rd(j, at);
    rd.textOf("rtl", d.rtl, u"null"_s)
        .text("code", d.code)
        .read("lang", d.lang, &toTranslations, json::Required);
    return rd.finish(std::move(d));
}

Json LanguageData::toJson() const
{
    Json translations = Json::object();
    // Assigning by key means that if a wording occurs twice in lang, the later translation wins.
    for (const auto &[english, translated] : lang)
        translations[english.toStdString()] = translated;
    return Json{{"rtl", rtl}, {"code", json::orNull(code)}, {"lang", std::move(translations)}};
}

/*
 * Turns the backend's language entries into Language records by running the entry decoder over the
 * list and wrapping the result or passing on its error.
 */
#include "models/settings/languages.h"

Decoded<Language> Language::fromJson(const Json &j, const json::Path &at)
{
    Language l;
    json::Reader rd(j, at);
    // "name" and "rtl" are checked but not stored.
    rd.integerFromText("id", l.id, json::Required)
        .text("code", l.code)
        .text("name", json::NotKept)
        .text("native", l.native)
        .integerFromText("rtl", json::NotKept, json::Required);
    return rd.finish(std::move(l));
}

Decoded<LanguageList> LanguageList::fromJson(const Json &j, const json::Path &at)
{
    auto languages = json::decodeList(j, at, &Language::fromJson);
    if (!languages)
        return languages.error();
    return LanguageList{std::move(*languages)};
}

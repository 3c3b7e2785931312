#pragma once

#include "core/json/reader.h"

#include <QList>
#include <QString>

#include <optional>

// One language the user may choose. An empty Language stands for none chosen yet.
struct Language {
    std::optional<QString> code;
    // The language's name in itself, shown in pickers.
    std::optional<QString> native;
    std::optional<int> id;

    static Decoded<Language> fromJson(const Json &j, const json::Path &at = {});
};

// The languages of GET "/languages"; absent until a list has been decoded.
struct LanguageList {
    std::optional<QList<Language>> languages;

    // `j` is the JSON list itself; one bad entry fails the whole list.
    static Decoded<LanguageList> fromJson(const Json &j, const json::Path &at = {});
};

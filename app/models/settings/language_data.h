#pragma once

#include "core/json/reader.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The translation table of the current UI language ("data" of GET "/get-lang").
struct LanguageData {
    // English wording to its translation, in the order the backend sent them.
    using Translations = QList<std::pair<QString, QString>>;

    // The text of the value: "1" means right to left; "null" when it was missing.
    QString rtl;
    std::optional<QString> code;
    Translations lang;

    static Decoded<LanguageData> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

#pragma once

#include "core/json/reader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A category tile of the home page. Note the key "course_count" here and "courseCount" in the
// filter drawer's records.
struct TopCategory {
    Json id;
    std::optional<QString> name;
    Json courseCount;

    static Decoded<TopCategory> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// Decodes the "data" list of the top categories written back as text, and drops the categories
// whose count is the number 0; every other count, absent or the text "0" included, stays.
Decoded<QList<TopCategory>> topCategoryFromJson(const QByteArray &text);
Decoded<QList<TopCategory>> topCategoryFromJson(const QString &text);

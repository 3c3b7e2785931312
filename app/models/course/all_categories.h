#pragma once

#include "core/json/reader.h"

#include <QList>
#include <QString>

#include <optional>

// A category choice of the filter drawer.
struct AllCategory {
    std::optional<QString> name;
    std::optional<int> id;

    static Decoded<AllCategory> fromJson(const Json &j, const json::Path &at = {});
};

// The categories of the filter drawer; absent until a list has been decoded.
struct CategoryList {
    std::optional<QList<AllCategory>> categories;

    // `j` is the JSON list itself; one bad entry fails the whole list.
    static Decoded<CategoryList> fromJson(const Json &j, const json::Path &at = {});
};

/*
 * Decodes the category choices of the filter drawer, one entry at a time through AllCategory and
 * as a list through CategoryList.
 */
#include "models/course/all_categories.h"

Decoded<AllCategory> AllCategory::fromJson(const Json &j, const json::Path &at)
{
    AllCategory c;
    json::Reader rd(j, at);
    rd.integer("id", c.id).text("name", c.name).integer("courseCount", json::NotKept);
    return rd.finish(std::move(c));
}

Decoded<CategoryList> CategoryList::fromJson(const Json &j, const json::Path &at)
{
    // Not const, because the list is moved out below. An empty list still leaves `categories` set,
    // unlike a default CategoryList.
    auto categories = json::decodeList(j, at, &AllCategory::fromJson);
    if (!categories)
        return categories.error();
    return CategoryList{std::move(*categories)};
}

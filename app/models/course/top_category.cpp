/*
 * Reads and writes category tiles, and turns the text of a whole list into tiles with the zero
 * counts filtered out. The QString overload only converts to UTF-8 and calls the QByteArray one,
 * so the filter exists once.
 */
#include "models/course/top_category.h"

Decoded<TopCategory> TopCategory::fromJson(const Json &j, const json::Path &at)
{
    TopCategory c;
    json::Reader rd(j, at);
    rd.any("id", c.id).text("name", c.name).any("course_count", c.courseCount);
    return rd.finish(std::move(c));
}

Json TopCategory::toJson() const
{
    return Json{{"id", id}, {"name", json::orNull(name)}, {"course_count", courseCount}};
}

Decoded<QList<TopCategory>> topCategoryFromJson(const QByteArray &text)
{
    Decoded<QList<TopCategory>> categories = json::decodeListText(text, &TopCategory::fromJson);
    // A failed decode holds no list to filter, and its error is returned unchanged.
    if (categories) {
        categories->removeIf([](const TopCategory &c) {
            // The type test must come first, because get<double> throws on a text or null.
            return c.courseCount.is_number() && c.courseCount.get<double>() == 0.0;
        });
    }
    return categories;
}

Decoded<QList<TopCategory>> topCategoryFromJson(const QString &text)
{
    return topCategoryFromJson(text.toUtf8());
}

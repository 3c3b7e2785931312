/*
 * Decodes the course levels of the filter drawer, using the list only as a check on its entries.
 */
#include "models/course/level.h"

Decoded<Level> Level::fromJson(const Json &j, const json::Path &at)
{
    Level l;
    json::Reader rd(j, at);
    rd.integer("id", l.id).text("title", l.title).integer("courseCount", json::NotKept);
    return rd.finish(std::move(l));
}

Decoded<LevelList> LevelList::fromJson(const Json &j, const json::Path &at)
{
    const auto levels = json::decodeList(j, at, &Level::fromJson);
    if (!levels)
        return levels.error();
    // Success carries no data; only the error path above tells callers anything.
    return LevelList();
}

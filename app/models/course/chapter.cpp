/*
 * Reads and writes one curriculum chapter, with the name as text and the other values as raw Json.
 */
#include "models/course/chapter.h"

using json::orNull;

Decoded<Chapter> Chapter::fromJson(const Json &j, const json::Path &at)
{
    Chapter c;
    json::Reader rd(j, at);
    // The lock flag and both unlock values are taken independently; nothing here decides whether
    // the chapter is open.
    rd.any("id", c.id)
        .any("course_id", c.courseId)
        .text("name", c.name)
        .any("chapter_no", c.chapterNo)
        .any("is_lock", c.isLock)
        .any("unlock_date", c.unlockDate)
        .any("unlock_days", c.unlockDays);
    return rd.finish(std::move(c));
}

Json Chapter::toJson() const
{
    // Writes nine keys against the seven that are read, the extra ones being the two timestamps.
    return Json{
        {"id", orNull(id)},
        {"course_id", orNull(courseId)},
        {"name", orNull(name)},
        {"chapter_no", orNull(chapterNo)},
        {"is_lock", orNull(isLock)},
        {"unlock_date", orNull(unlockDate)},
        {"unlock_days", orNull(unlockDays)},
        {"created_at", orNull(createdAt)},
        {"updated_at", orNull(updatedAt)},
    };
}

#pragma once

#include "core/json/reader.h"

#include <QString>

#include <optional>

// A chapter of a course's curriculum; lessons point to it by `id`.
struct Chapter {
    std::optional<Json> id;
    std::optional<Json> courseId;
    std::optional<QString> name;
    std::optional<Json> chapterNo;
    std::optional<Json> isLock;
    std::optional<Json> unlockDate;
    std::optional<Json> unlockDays;
    // No key fills these two; they are written back as null.
    std::optional<Json> createdAt;
    std::optional<Json> updatedAt;

    static Decoded<Chapter> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

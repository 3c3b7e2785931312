#pragma once

#include "core/json/date_time.h"
#include "core/json/reader.h"

#include <QString>

#include <optional>

// One review of a course, class or quiz.
struct Review {
    std::optional<Json> id;
    std::optional<double> star;
    std::optional<QString> comment;
    std::optional<DateTime> createdAt;
    std::optional<Json> userId;
    std::optional<QString> userName;
    // The empty text when the reviewer has no picture.
    std::optional<QString> userImage;

    static Decoded<Review> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

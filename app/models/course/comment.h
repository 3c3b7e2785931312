#pragma once

#include "core/json/reader.h"
#include "models/user/user.h"

#include <QString>

#include <optional>

// One question or answer of a course's question-and-answer list.
struct Comment {
    std::optional<Json> userId;
    std::optional<Json> courseId;
    std::optional<Json> instructorId;
    std::optional<Json> status;
    std::optional<QString> comment;
    std::optional<QString> submittedDate;
    // Formatted by the backend and shown as it comes.
    std::optional<QString> commentDate;
    // The author.
    std::optional<User> user;

    static Decoded<Comment> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

#pragma once

#include "core/json/reader.h"

#include <QString>

#include <optional>

// A downloadable file of a course. An empty one stands in when the course lists no files.
struct FileElement {
    std::optional<Json> id;
    std::optional<Json> courseId;
    // The name shown and used for the saved file.
    std::optional<QString> fileName;
    // The file's path below the backend root.
    std::optional<QString> file;
    std::optional<Json> lock;
    std::optional<Json> status;

    static Decoded<FileElement> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

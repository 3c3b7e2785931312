#pragma once

#include <QString>
#include <optional>

class MediaUtils {
public:
    // True when a lesson's host names a document file rather than a video: exactly one of
    // "PowerPoint", "Zip", "PDF", "Word", "Excel", "Text" (case matters).
    static bool isFile(const std::optional<QString> &host);
};

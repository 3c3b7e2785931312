/*
 * Reads and writes one downloadable course file, treating its name and path as plain text.
 */
#include "models/course/file_element.h"

using json::orNull;

Decoded<FileElement> FileElement::fromJson(const Json &j, const json::Path &at)
{
    FileElement f;
    json::Reader rd(j, at);
    // The path is stored as received, without the backend root, so code that downloads the file
    // has to join the two.
    rd.any("id", f.id)
        .any("course_id", f.courseId)
        .text("fileName", f.fileName)
        .text("file", f.file)
        .any("lock", f.lock)
        .any("status", f.status);
    return rd.finish(std::move(f));
}

Json FileElement::toJson() const
{
    return Json{
        {"id", orNull(id)},     {"course_id", orNull(courseId)}, {"fileName", orNull(fileName)},
        {"file", orNull(file)}, {"lock", orNull(lock)},          {"status", orNull(status)},
    };
}

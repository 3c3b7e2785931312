/*
 * Converts one curriculum lesson, including its quizzes, between JSON and the struct.
 */
#include "models/course/lesson.h"

#include "core/json/encode.h"

using namespace Qt::StringLiterals;
using json::orNull;

Decoded<Lesson> Lesson::fromJson(const Json &j, const json::Path &at)
{
    Lesson l;
    json::Reader rd(j, at);
    // Both flags are required and end up as integers, so callers can compare them with 1 directly.
    // textOf() accepts a duration that is not text, which plain text() is not used for here.
    rd.any("id", l.id)
        .any("course_id", l.courseId)
        .any("chapter_id", l.chapterId)
        .any("quiz_id", l.quizId)
        .text("name", l.name)
        .text("description", l.description)
        .text("video_url", l.videoUrl)
        .text("host", l.host)
        .textOf("duration", l.duration, u"0"_s)
        .integerFromText("is_lock", l.isLock, json::Required)
        .integerFromText("is_quiz", l.isQuiz, json::Required)
        .list("quiz", l.quiz, &Quiz::fromJson);
    return rd.finish(std::move(l));
}

Json Lesson::toJson() const
{
    // The duration goes out as text even if it came as a number: 12 is held as "12" and written as
    // "12". A lesson without quizzes writes [] for them.
    return Json{
        {"id", orNull(id)},
        {"course_id", orNull(courseId)},
        {"chapter_id", orNull(chapterId)},
        {"quiz_id", orNull(quizId)},
        {"name", orNull(name)},
        {"description", orNull(description)},
        {"video_url", orNull(videoUrl)},
        {"host", orNull(host)},
        {"duration", orNull(duration)},
        {"is_lock", orNull(isLock)},
        {"is_quiz", orNull(isQuiz)},
        {"quiz", json::listOrEmpty(quiz)},
    };
}

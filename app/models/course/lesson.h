#pragma once

#include "core/json/reader.h"
#include "models/quiz/quiz.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// A lesson of a course's curriculum: a video, a document or a quiz.
struct Lesson {
    std::optional<Json> id;
    std::optional<Json> courseId;
    std::optional<Json> chapterId;
    std::optional<Json> quizId;
    std::optional<QString> name;
    std::optional<QString> description;
    // A video link, or the path of a document below the backend root.
    std::optional<QString> videoUrl;
    // The kind of lesson: "Youtube", "PDF", "PowerPoint", "Zip", "Word", "Excel", "Text".
    std::optional<QString> host;
    // The text of whatever value came ("12", "1.5"); "0" when missing.
    std::optional<QString> duration;
    std::optional<qint64> isLock;
    // 1 marks a quiz lesson.
    std::optional<qint64> isQuiz;
    // The first element is the lesson's quiz. Shared, because an attempt may reorder its
    // questions in place and every holder must see the same order.
    std::optional<QList<std::shared_ptr<Quiz>>> quiz;

    static Decoded<Lesson> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

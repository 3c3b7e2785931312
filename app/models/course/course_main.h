#pragma once

#include "core/json/reader.h"
#include "models/class/class_data.h"
#include "models/course/chapter.h"
#include "models/course/comment.h"
#include "models/course/enroll.h"
#include "models/course/file_element.h"
#include "models/course/lesson.h"
#include "models/course/review.h"
#include "models/quiz/quiz.h"
#include "models/user/user.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The level of a course.
struct CourseLevel {
    std::optional<qint64> id;
    std::optional<QString> title;

    static Decoded<CourseLevel> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// The full record of one catalogue item (a recorded course, a live class or a quiz) as the
// details answers carry it. An empty CourseMain, every field absent, stands for nothing loaded.
struct CourseMain {
    // Used in request paths and compared with other ids.
    std::optional<Json> id;
    std::optional<Json> categoryId;
    std::optional<Json> subcategoryId;
    std::optional<Json> quizId;
    std::optional<Json> classId;
    std::optional<Json> userId;
    std::optional<Json> langId;
    std::optional<QString> title;
    std::optional<QString> slug;
    std::optional<double> duration;
    std::optional<QString> image;
    std::optional<QString> thumbnail;
    std::optional<Json> price;
    std::optional<Json> discountPrice;
    std::optional<Json> publish;
    std::optional<Json> status;
    // No key fills it; kept because the encoder writes it.
    std::optional<Json> level;
    std::optional<QString> trailerLink;
    std::optional<QString> host;
    std::optional<Json> metaKeywords;
    std::optional<Json> metaDescription;
    // The description as an HTML fragment.
    std::optional<QString> about;
    std::optional<Json> specialCommission;
    std::optional<Json> totalEnrolled;
    std::optional<Json> type;
    std::optional<double> sumRev;
    std::optional<Json> purchasePrice;
    std::optional<Json> enrollCount;
    std::optional<User> instructors;
    std::optional<QList<Chapter>> chapters;
    std::optional<QList<Lesson>> lessons;
    std::optional<QList<FileElement>> files;
    std::optional<QList<Comment>> comments;
    std::optional<QList<Enroll>> enrolls;
    std::optional<QList<Review>> reviews;
    // The average rating, as the text or number the backend sent under "reveiw".
    std::optional<Json> review;
    std::optional<ClassData> classData;
    // Shared with every copy of this record, because an attempt may reorder its questions.
    std::shared_ptr<Quiz> quiz;
    std::optional<CourseLevel> courseLevel;
    // No key fills it; kept because the encoder writes it.
    std::optional<Json> iapProductId;

    static Decoded<CourseMain> fromJson(const Json &j, const json::Path &at = {});
    // Differs from the decoder's keys: the instructor goes out as "user", the rating as
    // "review", absent lists as [], and "requirements" and "outcomes" are not written.
    Json toJson() const;
};

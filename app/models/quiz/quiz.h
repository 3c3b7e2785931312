#pragma once

#include "core/json/date_time.h"
#include "core/json/json.h"
#include "core/json/reader.h"

#include <QList>
#include <QString>

#include <optional>

// One option of a multiple-choice question.
struct QuestionMu {
    std::optional<Json> id;
    std::optional<QString> title;
    std::optional<qint64> status;
    std::optional<Json> activeStatus;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    std::optional<Json> questionBankId;
    std::optional<Json> createdBy;
    std::optional<Json> updatedBy;

    static Decoded<QuestionMu> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// One question of the bank; "M" multiple choice, "S" short answer, "L" long answer.
struct QuestionBank {
    std::optional<Json> id;
    std::optional<QString> type;
    std::optional<QString> question;
    std::optional<double> marks;
    std::optional<Json> trueFalse;
    std::optional<Json> suitableWords;
    std::optional<qint64> numberOfOption;
    std::optional<Json> qGroupId;
    std::optional<Json> categoryId;
    std::optional<Json> subCategoryId;
    std::optional<Json> activeStatus;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    std::optional<Json> userId;
    std::optional<Json> image;
    std::optional<QList<QuestionMu>> questionMu;

    static Decoded<QuestionBank> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// One question placed in a quiz.
struct Assign {
    std::optional<Json> id;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    std::optional<Json> onlineExamId;
    std::optional<Json> questionBankId;
    std::optional<Json> createdBy;
    std::optional<Json> updatedBy;
    std::optional<QuestionBank> questionBank;

    static Decoded<Assign> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// A quiz's settings and questions. Held through std::shared_ptr by its course and lesson records,
// because starting an attempt may shuffle `assign` in place and every holder must see that order.
struct Quiz {
    std::optional<Json> id;
    std::optional<QString> title;
    std::optional<QString> percentage;
    std::optional<QString> instruction;
    std::optional<qint64> status;
    std::optional<qint64> isTaken;
    std::optional<qint64> isClosed;
    std::optional<qint64> isWaiting;
    std::optional<qint64> isRunning;
    std::optional<qint64> activeStatus;
    std::optional<Json> categoryId;
    std::optional<Json> subCategoryId;
    std::optional<Json> courseId;
    std::optional<Json> createdBy;
    std::optional<Json> updatedBy;
    std::optional<qint64> randomQuestion;
    std::optional<qint64> questionTimeType;
    std::optional<qint64> questionTime;
    std::optional<qint64> questionReview;
    std::optional<qint64> showResultEachSubmit;
    std::optional<qint64> multipleAttend;
    std::optional<QList<Assign>> assign;
    std::optional<qint64> losingFocusAcceptanceNumber;

    static Decoded<Quiz> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

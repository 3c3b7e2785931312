#pragma once

#include "core/json/date_time.h"
#include "core/json/json.h"
#include "core/json/reader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Records of a quiz attempt's result preview. Their own namespace keeps this `Data` apart from the
// site settings' record of the same name.
namespace quiz_result {

// One option of a result question.
struct Option {
    std::optional<QString> title;
    bool right = false;
    // Always the opposite of `right`.
    bool wrong = true;

    static Decoded<Option> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// One question of the attempt with the student's outcome; "M", "S" or "L" like the question bank.
struct Question {
    std::optional<QString> qus;
    std::optional<QString> type;
    std::optional<bool> isSubmit;
    std::optional<bool> isWrong;
    std::optional<QString> answer;
    std::optional<QList<Option>> option;

    static Decoded<Question> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// The attempt of a result preview.
struct Data {
    std::optional<Json> id;
    std::optional<Json> userId;
    std::optional<Json> courseId;
    std::optional<Json> quizId;
    std::optional<DateTime> createdAt;
    std::optional<Json> pass;
    std::optional<DateTime> startAt;
    std::optional<DateTime> endAt;
    // A decimal number as text; the result screens read it as a number.
    std::optional<QString> duration;
    std::optional<Json> publish;
    std::optional<Json> quizType;
    std::optional<QList<Question>> questions;

    static Decoded<Data> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

} // namespace quiz_result

// The whole body of the result preview answer.
struct QuizResultModel {
    std::optional<bool> success;
    std::optional<quiz_result::Data> data;
    std::optional<QString> message;

    static Decoded<QuizResultModel> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

Decoded<QuizResultModel> quizResultModelFromJson(const QByteArray &text);
Decoded<QuizResultModel> quizResultModelFromJson(const QString &text);

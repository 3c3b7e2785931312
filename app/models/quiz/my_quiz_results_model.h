#pragma once

#include "core/json/date_time.h"
#include "core/json/json.h"
#include "core/json/reader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quiz_result {

// One result row; the Results tab uses the row whose `quizTestId` is the attempt's id.
struct Result {
    std::optional<Json> quizTestId;
    std::optional<Json> totalQus;
    std::optional<QString> date;
    std::optional<Json> totalAns;
    std::optional<Json> totalCorrect;
    std::optional<Json> totalWrong;
    std::optional<Json> score;
    std::optional<Json> totalScore;
    std::optional<Json> passMark;
    std::optional<Json> mark;
    // 1 when the result is published.
    std::optional<Json> publish;
    std::optional<QString> status;
    std::optional<QString> textColor;

    static Decoded<Result> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

} // namespace quiz_result

// One of the student's attempts at a quiz.
struct MyQuizResultsData {
    std::optional<Json> id;
    std::optional<Json> userId;
    std::optional<Json> courseId;
    std::optional<Json> quizId;
    std::optional<Json> pass;
    std::optional<DateTime> startAt;
    std::optional<DateTime> endAt;
    std::optional<QString> duration;
    std::optional<Json> publish;
    std::optional<Json> quizType;
    std::optional<QList<quiz_result::Result>> result;

    static Decoded<MyQuizResultsData> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// The whole body of the attempts answer.
struct MyQuizResultsModel {
    std::optional<bool> success;
    std::optional<QList<MyQuizResultsData>> data;
    std::optional<QString> message;

    static Decoded<MyQuizResultsModel> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

Decoded<MyQuizResultsModel> myQuizResultsModelFromJson(const QByteArray &text);
Decoded<MyQuizResultsModel> myQuizResultsModelFromJson(const QString &text);

#pragma once

#include "core/json/date_time.h"
#include "core/json/json.h"
#include "core/json/reader.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A started quiz attempt; `id` is the quiz test id sent with every answer.
struct QData {
    std::optional<Json> userId;
    std::optional<QString> courseId;
    std::optional<QString> quizId;
    std::optional<Json> quizType;
    std::optional<DateTime> startAt;
    std::optional<Json> endAt;
    std::optional<Json> duration;
    std::optional<Json> id;

    static Decoded<QData> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// The whole body of the quiz start answer.
struct QuizStartModel {
    std::optional<bool> success;
    std::optional<QData> data;

    static Decoded<QuizStartModel> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

Decoded<QuizStartModel> quizStartModelFromJson(const QByteArray &text);
Decoded<QuizStartModel> quizStartModelFromJson(const QString &text);

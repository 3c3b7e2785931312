/*
 * Converts the answer to starting a quiz between JSON and records: the body text is decoded into a
 * QuizStartModel, which hands its data object to QData. The attempt's id is carried through as
 * Json.
 */
#include "models/quiz/quiz_start_model.h"

#include "core/json/encode.h"

using json::orNull;

Decoded<QData> QData::fromJson(const Json &j, const json::Path &at)
{
    QData d;
    json::Reader rd(j, at);
    // course_id and quiz_id are turned into text, so 7 and "7" both give "7". end_at stays Json
    // and is not parsed as a date, unlike start_at.
    rd.any("user_id", d.userId)
        .textOf("course_id", d.courseId)
        .textOf("quiz_id", d.quizId)
        .any("quiz_type", d.quizType)
        .dateTime("start_at", d.startAt, json::Required)
        .any("end_at", d.endAt)
        .any("duration", d.duration)
        .any("id", d.id);
    return rd.finish(std::move(d));
}

Json QData::toJson() const
{
    // As these two ids are held as text, a quiz_id received as the number 7 is written back as
    // "7".
    return Json{
        {"user_id", orNull(userId)},    {"course_id", orNull(courseId)},
        {"quiz_id", orNull(quizId)},    {"quiz_type", orNull(quizType)},
        {"start_at", orNull(startAt)},  {"end_at", orNull(endAt)},
        {"duration", orNull(duration)}, {"id", orNull(id)},
    };
}

Decoded<QuizStartModel> QuizStartModel::fromJson(const Json &j, const json::Path &at)
{
    QuizStartModel m;
    json::Reader rd(j, at);
    // data is marked Required and success is not, so check success for a value before reading it.
    rd.boolean("success", m.success).object("data", m.data, &QData::fromJson, json::Required);
    return rd.finish(std::move(m));
}

Json QuizStartModel::toJson() const
{
    return Json{
        {"success", orNull(success)},
        {"data", json::nestedOrNull(data)},
    };
}

Decoded<QuizStartModel> quizStartModelFromJson(const QByteArray &text)
{
    return json::decodeObjectText(text, &QuizStartModel::fromJson);
}

Decoded<QuizStartModel> quizStartModelFromJson(const QString &text)
{
    return json::decodeObjectText(text, &QuizStartModel::fromJson);
}

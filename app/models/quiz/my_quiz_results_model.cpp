/*
 * Converts the answer that lists a student's quiz attempts between JSON and records. Decoding
 * starts from the body text and goes down three levels, body, attempts and result rows, each list
 * being handed the fromJson of the level below. The toJson methods repeat the same keys, so a
 * field that is added or renamed needs the same change in both directions.
 */
#include "models/quiz/my_quiz_results_model.h"

#include "core/json/encode.h"

using json::orNull;

namespace quiz_result {

// Counts, scores and marks are kept as Json rather than as numbers, so code that adds or compares
// them has to convert them first.
Decoded<Result> Result::fromJson(const Json &j, const json::Path &at)
{
    Result r;
    json::Reader rd(j, at);
    // The keys mix two styles, quiz_test_id and text_color beside totalQus and passMark, and must
    // be spelled exactly so.
    rd.any("quiz_test_id", r.quizTestId)
        .any("totalQus", r.totalQus)
        .text("date", r.date)
        .any("totalAns", r.totalAns)
        .any("totalCorrect", r.totalCorrect)
        .any("totalWrong", r.totalWrong)
        .any("score", r.score)
        .any("totalScore", r.totalScore)
        .any("passMark", r.passMark)
        .any("mark", r.mark)
        .any("publish", r.publish)
        .text("status", r.status)
        .text("text_color", r.textColor);
    return rd.finish(std::move(r));
}

Json Result::toJson() const
{
    return Json{
        {"quiz_test_id", orNull(quizTestId)},
        {"totalQus", orNull(totalQus)},
        {"date", orNull(date)},
        {"totalAns", orNull(totalAns)},
        {"totalCorrect", orNull(totalCorrect)},
        {"totalWrong", orNull(totalWrong)},
        {"score", orNull(score)},
        {"totalScore", orNull(totalScore)},
        {"passMark", orNull(passMark)},
        {"mark", orNull(mark)},
        {"publish", orNull(publish)},
        {"status", orNull(status)},
        {"text_color", orNull(textColor)},
    };
}

} // namespace quiz_result

Decoded<MyQuizResultsData> MyQuizResultsData::fromJson(const Json &j, const json::Path &at)
{
    MyQuizResultsData d;
    json::Reader rd(j, at);
    // start_at is marked Required and end_at is not, so users of an attempt must be ready for an
    // empty endAt. The same goes for result.
    rd.any("id", d.id)
        .any("user_id", d.userId)
        .any("course_id", d.courseId)
        .any("quiz_id", d.quizId)
        .any("pass", d.pass)
        .dateTime("start_at", d.startAt, json::Required)
        .dateTime("end_at", d.endAt)
        .text("duration", d.duration)
        .any("publish", d.publish)
        .any("quiz_type", d.quizType)
        .list("result", d.result, &quiz_result::Result::fromJson);
    return rd.finish(std::move(d));
}

// An absent list of rows is written as [], unlike the other absent fields.
Json MyQuizResultsData::toJson() const
{
    // Because an absent list of rows becomes [], a record that is written and read again no longer
    // shows whether the rows were absent or empty.
    return Json{
        {"id", orNull(id)},
        {"user_id", orNull(userId)},
        {"course_id", orNull(courseId)},
        {"quiz_id", orNull(quizId)},
        {"pass", orNull(pass)},
        {"start_at", orNull(startAt)},
        {"end_at", orNull(endAt)},
        {"duration", orNull(duration)},
        {"publish", orNull(publish)},
        {"quiz_type", orNull(quizType)},
        {"result", json::listOrEmpty(result)},
    };
}

Decoded<MyQuizResultsModel> MyQuizResultsModel::fromJson(const Json &j, const json::Path &at)
{
    MyQuizResultsModel m;
    json::Reader rd(j, at);
    // success is an optional bool with three states: true, false and not given. Testing the
    // optional itself only tells whether there is a value.
    rd.boolean("success", m.success)
        .list("data", m.data, &MyQuizResultsData::fromJson, json::Required)
        .text("message", m.message);
    return rd.finish(std::move(m));
}

// An absent list of attempts is written as [], unlike the other absent fields.
Json MyQuizResultsModel::toJson() const
{
    return Json{
        {"success", orNull(success)},
        {"data", json::listOrEmpty(data)},
        {"message", orNull(message)},
    };
}

Decoded<MyQuizResultsModel> myQuizResultsModelFromJson(const QByteArray &text)
{
    // A pointer to fromJson does not carry the default for `at`, so the caller of the pointer has
    // to pass a path itself.
    return json::decodeObjectText(text, &MyQuizResultsModel::fromJson);
}

Decoded<MyQuizResultsModel> myQuizResultsModelFromJson(const QString &text)
{
    return json::decodeObjectText(text, &MyQuizResultsModel::fromJson);
}

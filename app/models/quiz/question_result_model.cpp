/*
 * Converts the result preview of one quiz attempt between JSON and records. The body holds one
 * Data, which holds the questions, which hold their options, and each fromJson hands the reader
 * the function for the level below. The namespace quiz_result is shared with the Result record of
 * the attempts list, so a new type here must not reuse that name.
 */
#include "models/quiz/question_result_model.h"

#include "core/json/encode.h"

using json::orNull;

namespace quiz_result {

Decoded<Option> Option::fromJson(const Json &j, const json::Path &at)
{
    Option o;
    json::Reader rd(j, at);
    rd.text("title", o.title).boolean("right", o.right, json::Required);
    // Derived, not read: a "wrong" key in the JSON has no effect. It must follow the read, since
    // right is still false before it. For example, "right": true gives wrong = false.
    o.wrong = !o.right;
    return rd.finish(std::move(o));
}

Json Option::toJson() const
{
    // wrong is written as stored, so code that changes right on an existing option must change
    // wrong as well, or the output contradicts itself.
    return Json{{"title", orNull(title)}, {"right", right}, {"wrong", wrong}};
}

Decoded<Question> Question::fromJson(const Json &j, const json::Path &at)
{
    Question q;
    json::Reader rd(j, at);
    // isSubmit and isWrong are optional, so "not given" stays distinct from false; compare the
    // value, not just the presence.
    rd.text("qus", q.qus)
        .text("type", q.type)
        .boolean("isSubmit", q.isSubmit)
        .boolean("isWrong", q.isWrong)
        .text("answer", q.answer)
        .list("option", q.option, &Option::fromJson);
    return rd.finish(std::move(q));
}

Json Question::toJson() const
{
    // An absent option list is written as null, not as [] like the lists of the attempts answer,
    // so absent and empty stay apart.
    return Json{
        {"qus", orNull(qus)},         {"type", orNull(type)},     {"isSubmit", orNull(isSubmit)},
        {"isWrong", orNull(isWrong)}, {"answer", orNull(answer)}, {"option", json::listOrNull(option)},
    };
}

Decoded<Data> Data::fromJson(const Json &j, const json::Path &at)
{
    Data d;
    json::Reader rd(j, at);
    // created_at, start_at and questions are marked Required; end_at is not, so an attempt may
    // have no end time.
    rd.any("id", d.id)
        .any("user_id", d.userId)
        .any("course_id", d.courseId)
        .any("quiz_id", d.quizId)
        .dateTime("created_at", d.createdAt, json::Required)
        .any("pass", d.pass)
        .dateTime("start_at", d.startAt, json::Required)
        .dateTime("end_at", d.endAt)
        .text("duration", d.duration)
        .any("publish", d.publish)
        .any("quiz_type", d.quizType)
        .list("questions", d.questions, &Question::fromJson, json::Required);
    return rd.finish(std::move(d));
}

Json Data::toJson() const
{
    return Json{
        {"id", orNull(id)},
        {"user_id", orNull(userId)},
        {"course_id", orNull(courseId)},
        {"quiz_id", orNull(quizId)},
        {"created_at", orNull(createdAt)},
        {"pass", orNull(pass)},
        {"start_at", orNull(startAt)},
        {"end_at", orNull(endAt)},
        {"duration", orNull(duration)},
        {"publish", orNull(publish)},
        {"quiz_type", orNull(quizType)},
        {"questions", json::listOrNull(questions)},
    };
}

} // namespace quiz_result

Decoded<QuizResultModel> QuizResultModel::fromJson(const Json &j, const json::Path &at)
{
    QuizResultModel m;
    json::Reader rd(j, at);
    // data is marked Required regardless of success, as the two fields are read independently.
    rd.boolean("success", m.success)
        .object("data", m.data, &quiz_result::Data::fromJson, json::Required)
        .text("message", m.message);
    return rd.finish(std::move(m));
}

Json QuizResultModel::toJson() const
{
    return Json{
        {"success", orNull(success)},
        {"data", json::nestedOrNull(data)},
        {"message", orNull(message)},
    };
}

Decoded<QuizResultModel> quizResultModelFromJson(const QByteArray &text)
{
    return json::decodeObjectText(text, &QuizResultModel::fromJson);
}

Decoded<QuizResultModel> quizResultModelFromJson(const QString &text)
{
    return json::decodeObjectText(text, &QuizResultModel::fromJson);
}

/*
 * Converts a quiz and its questions between JSON and records. A Quiz holds a list of Assign, each
 * Assign holds one QuestionBank, and that holds its QuestionMu options; decoding walks down this
 * chain by handing each level's fromJson to the reader above it. Ids stay Json as received, while
 * settings and marks are converted to numbers. A field needs an entry in both fromJson and toJson
 * to survive being written and read again.
 */
#include "models/quiz/quiz.h"

#include "core/json/encode.h"

using namespace Qt::StringLiterals;
using json::orNull;

namespace {

// The value's text read as a real and written back in shortest form ("50" -> "50.0");
// a text that is no number gives "null", as a missing value does.
QString realTextOrNull(const Json &value, QString &out)
{
    // Going through text first lets the number 50 and the text "50" take the same path.
    const std::optional<double> real = json::parseReal(json::textOf(value));
    // Writing the parsed number back gives equal values one spelling: "50" and "50.00" both become
    // "50.0". Note that "null" is a text of four letters here, not an empty optional.
    out = real ? json::textOf(Json(*real)) : u"null"_s;
    // An empty text reports success. A value that is no number has already become "null", so this
    // conversion never reports an error.
    return {};
}

} // namespace

Decoded<QuestionMu> QuestionMu::fromJson(const Json &j, const json::Path &at)
{
    QuestionMu m;
    json::Reader rd(j, at);
    // status is converted to an integer and marked Required, while active_status stays Json, so
    // the two cannot be compared with a number in the same way.
    rd.any("id", m.id)
        .text("title", m.title)
        .integerFromText("status", m.status, json::Required)
        .any("active_status", m.activeStatus)
        .dateTime("created_at", m.createdAt)
        .dateTime("updated_at", m.updatedAt)
        .any("question_bank_id", m.questionBankId)
        .any("created_by", m.createdBy)
        .any("updated_by", m.updatedBy);
    return rd.finish(std::move(m));
}

Json QuestionMu::toJson() const
{
    return Json{
        {"id", orNull(id)},
        {"title", orNull(title)},
        {"status", orNull(status)},
        {"active_status", orNull(activeStatus)},
        {"created_at", orNull(createdAt)},
        {"updated_at", orNull(updatedAt)},
        {"question_bank_id", orNull(questionBankId)},
        {"created_by", orNull(createdBy)},
        {"updated_by", orNull(updatedBy)},
    };
}

Decoded<QuestionBank> QuestionBank::fromJson(const Json &j, const json::Path &at)
{
    QuestionBank q;
    json::Reader rd(j, at);
    // question_mu is marked Required whatever the type is, so this also holds for "S" and "L"
    // questions, not just for "M" ones that offer options.
    rd.any("id", q.id)
        .text("type", q.type)
        .text("question", q.question)
        .realFromText("marks", q.marks, json::Required)
        .any("trueFalse", q.trueFalse)
        .any("suitable_words", q.suitableWords)
        .integerFromText("number_of_option", q.numberOfOption)
        .any("q_group_id", q.qGroupId)
        .any("category_id", q.categoryId)
        .any("sub_category_id", q.subCategoryId)
        .any("active_status", q.activeStatus)
        .dateTime("created_at", q.createdAt)
        .dateTime("updated_at", q.updatedAt)
        .any("user_id", q.userId)
        .any("image", q.image)
        .list("question_mu", q.questionMu, &QuestionMu::fromJson, json::Required);
    return rd.finish(std::move(q));
}

Json QuestionBank::toJson() const
{
    // trueFalse is the one key in camel case among these; writing it in the style of its
    // neighbours would break reading it back.
    return Json{
        {"id", orNull(id)},
        {"type", orNull(type)},
        {"question", orNull(question)},
        {"marks", orNull(marks)},
        {"trueFalse", orNull(trueFalse)},
        {"suitable_words", orNull(suitableWords)},
        {"number_of_option", orNull(numberOfOption)},
        {"q_group_id", orNull(qGroupId)},
        {"category_id", orNull(categoryId)},
        {"sub_category_id", orNull(subCategoryId)},
        {"active_status", orNull(activeStatus)},
        {"created_at", orNull(createdAt)},
        {"updated_at", orNull(updatedAt)},
        {"user_id", orNull(userId)},
        {"image", orNull(image)},
        {"question_mu", json::listOrNull(questionMu)},
    };
}

Decoded<Assign> Assign::fromJson(const Json &j, const json::Path &at)
{
    Assign a;
    json::Reader rd(j, at);
    // The question's id is read twice, as question_bank_id here and as id inside question_bank.
    // The two are stored as sent and are not compared.
    rd.any("id", a.id)
        .dateTime("created_at", a.createdAt)
        .dateTime("updated_at", a.updatedAt)
        .any("online_exam_id", a.onlineExamId)
        .any("question_bank_id", a.questionBankId)
        .any("created_by", a.createdBy)
        .any("updated_by", a.updatedBy)
        .object("question_bank", a.questionBank, &QuestionBank::fromJson, json::Required);
    return rd.finish(std::move(a));
}

Json Assign::toJson() const
{
    return Json{
        {"id", orNull(id)},
        {"created_at", orNull(createdAt)},
        {"updated_at", orNull(updatedAt)},
        {"online_exam_id", orNull(onlineExamId)},
        {"question_bank_id", orNull(questionBankId)},
        {"created_by", orNull(createdBy)},
        {"updated_by", orNull(updatedBy)},
        {"question_bank", json::nestedOrNull(questionBank)},
    };
}

// Returns a new Quiz by value, so decoding the same JSON twice gives two quizzes with separate
// assign lists. Holders that must see one order have to share a single decoded object.
Decoded<Quiz> Quiz::fromJson(const Json &j, const json::Path &at)
{
    Quiz q;
    json::Reader rd(j, at);
    // The flags and settings are optional integers, and an optional holding 0 still counts as true
    // when tested alone. Code has to compare the value: is_taken sent as "0" gives an isTaken that
    // is present but 0. percentage is different: its default "null" makes a missing key look the
    // same as a text that is no number.
    rd.any("id", q.id)
        .text("title", q.title)
        .read("percentage", q.percentage, &realTextOrNull, u"null"_s)
        .text("instruction", q.instruction)
        .integerFromText("status", q.status)
        .integerFromText("is_taken", q.isTaken)
        .integerFromText("is_closed", q.isClosed)
        .integerFromText("is_waiting", q.isWaiting)
        .integerFromText("is_running", q.isRunning)
        .integerFromText("active_status", q.activeStatus)
        .any("category_id", q.categoryId)
        .any("sub_category_id", q.subCategoryId)
        .any("course_id", q.courseId)
        .any("created_by", q.createdBy)
        .any("updated_by", q.updatedBy)
        .integerFromText("random_question", q.randomQuestion)
        .integerFromText("question_time_type", q.questionTimeType)
        .integerFromText("question_time", q.questionTime)
        .integerFromText("question_review", q.questionReview)
        .integerFromText("show_result_each_submit", q.showResultEachSubmit)
        .integerFromText("multiple_attend", q.multipleAttend)
        .list("assign", q.assign, &Assign::fromJson)
        .integerFromText("losing_focus_acceptance_number", q.losingFocusAcceptanceNumber);
    return rd.finish(std::move(q));
}

// Not written: "losing_focus_acceptance_number", so a round trip drops the leave limit.
Json Quiz::toJson() const
{
    // percentage is written as the normalized text, so 50 comes back as "50.0", and a missing one
    // as the text "null", which decodes to "null" again. assign is written in its current order,
    // so a list shuffled in place comes out shuffled.
    return Json{
        {"id", orNull(id)},
        {"title", orNull(title)},
        {"percentage", orNull(percentage)},
        {"instruction", orNull(instruction)},
        {"status", orNull(status)},
        {"is_taken", orNull(isTaken)},
        {"is_closed", orNull(isClosed)},
        {"is_waiting", orNull(isWaiting)},
        {"is_running", orNull(isRunning)},
        {"active_status", orNull(activeStatus)},
        {"category_id", orNull(categoryId)},
        {"sub_category_id", orNull(subCategoryId)},
        {"course_id", orNull(courseId)},
        {"created_by", orNull(createdBy)},
        {"updated_by", orNull(updatedBy)},
        {"random_question", orNull(randomQuestion)},
        {"question_time_type", orNull(questionTimeType)},
        {"question_time", orNull(questionTime)},
        {"question_review", orNull(questionReview)},
        {"show_result_each_submit", orNull(showResultEachSubmit)},
        {"multiple_attend", orNull(multipleAttend)},
        {"assign", json::listOrNull(assign)},
    };
}

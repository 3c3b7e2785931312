// Quiz attempts and their results.

#include "store_helpers.h"

#include <QSet>

namespace fake {

// Walks the items until one holds a quiz object with this id and returns a copy of that quiz. When
// no item matches, the result is a null Json: quizStart tests for it, while the other callers rely
// on get() answering null for any key of a non-object.
Json Store::quizOfId(int quizId) const
{
    for (const Json &item : items_) {
        const Json &quiz = get(item, "quiz");
        // An id that intOf cannot read compares unequal to every number, so it cannot match the 0
        // that toInt gives for bad text.
        if (quiz.is_object() && intOf(get(quiz, "id")) == quizId)
            return quiz;
    }
    return nullJson;
}

// Opens an attempt at quiz args[1] within item args[0]. Existence is checked before enrolment, so
// an unknown item or quiz gives 404 and only a known one can give 403. The null "end_at" marks the
// attempt as open until quizFinalSubmit stamps it.
Answer Store::quizStart(Context &c)
{
    const int userId = intOf(get(*c.user, "id")).value_or(0);
    const Json *item = itemById(c.args[0].toInt());
    const Json quiz = quizOfId(c.args[1].toInt());
    if (!item || quiz.is_null())
        return refuse(404, QStringLiteral("Quiz not found."));
    if (!enrolled(*item, userId))
        return refuse(403, QStringLiteral("You are not enrolled in this course."));
    // "_answers" starts as an empty object that quizSingleSubmit fills by assign id. "duration"
    // holds the quiz's question_time here; attemptResult replaces it in its own output with the
    // minutes taken.
    const Json attempt{{"id", nextIdIn(attempts_)},
                       {"user_id", userId},
                       {"course_id", get(*item, "id")},
                       {"quiz_id", get(quiz, "id")},
                       {"quiz_type", get(*item, "_kind") == "quiz" ? 1 : 2},
                       {"start_at", utf8(nowLocal())},
                       {"end_at", nullptr},
                       {"duration", get(quiz, "question_time")},
                       {"_answers", Json::object()}};
    attempts_.push_back(attempt);
    return ok(QStringLiteral("Quiz started"), attempt);
}

// Records one answer of an open attempt, then marks it if the question is multiple choice. A body
// that is no JSON object, an unknown attempt and another student's attempt all get the same 404.
Answer Store::quizSingleSubmit(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    // A missing id becomes 0, which no attempt from quizStart has, because nextIdIn starts at 1.
    Json *attempt = body ? attemptById(intOf(get(*body, "quiz_test_id")).value_or(0)) : nullptr;
    if (!attempt || get(*attempt, "user_id") != get(*c.user, "id"))
        return refuse(404, QStringLiteral("Quiz test not found."));
    if (!get(*attempt, "end_at").is_null())
        return refuse(422, QStringLiteral("The quiz was submitted already."));
    // The id is used as text, so 7 and "7" reach the same key, and attemptResult looks answers up
    // the same way. Sending an answer again replaces the earlier one.
    const QString assignId = textOf(get(*body, "assign_id"));
    (*attempt)["_answers"][utf8(assignId)] = Json{{"type", get(*body, "type")}, {"ans", get(*body, "ans")}};
    // The verdict of a multiple-choice answer, as quizzes that show results per answer get it.
    Json verdict = nullptr;
    const Json quiz = quizOfId(intOf(get(*attempt, "quiz_id")).value_or(0));
    for (const Json &assign : get(quiz, "assign")) {
        const Json &question = get(assign, "question_bank");
        if (textOf(get(assign, "id")) != assignId || get(question, "type") != "M")
            continue;
        // Sets make order and repetition irrelevant. With options 2 and 5 right, [5, "2"] is
        // correct, while [2] and [2, 5, 6] are not.
        QSet<int> expected, chosen;
        for (const Json &option : get(question, "question_mu")) {
            if (intOf(get(option, "status")) == 1)
                expected.insert(intOf(get(option, "id")).value_or(0));
        }
        // An unreadable choice becomes -1 and an unreadable option id 0, so the two fallbacks
        // cannot match each other.
        for (const Json &id : get(*body, "ans"))
            chosen.insert(intOf(id).value_or(-1));
        verdict = Json{{"is_correct", chosen == expected}};
    }
    return ok(QStringLiteral("Answer submitted"), verdict);
}

// Closes the attempt: once "end_at" is set, quizSingleSubmit refuses further answers and
// attemptResult measures the time up to it instead of up to now.
Answer Store::quizFinalSubmit(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    Json *attempt = body ? attemptById(intOf(get(*body, "quiz_test_id")).value_or(0)) : nullptr;
    if (!attempt || get(*attempt, "user_id") != get(*c.user, "id"))
        return refuse(404, QStringLiteral("Quiz test not found."));
    (*attempt)["end_at"] = utf8(nowLocal());
    (*attempt)["_types"] = get(*body, "type");
    return ok(QStringLiteral("Quiz submitted successfully"));
}

// Multiple-choice answers are marked at once; written answers await the teacher and score nothing.
Json Store::attemptResult(const Json &attempt) const
{
    // The result is worked out afresh from the stored answers on each call and the stored attempt
    // is left alone. If the quiz is not found, the loop below has nothing to visit and the totals
    // stay 0.
    const Json quiz = quizOfId(intOf(get(attempt, "quiz_id")).value_or(0));
    const Json &answers = get(attempt, "_answers");
    Json questions = Json::array();
    double score = 0, totalScore = 0;
    int answered = 0, correct = 0, wrong = 0;
    bool awaitsTeacher = false;
    for (const Json &assign : get(quiz, "assign")) {
        const Json &question = get(assign, "question_bank");
        const Json &answer = get(answers, utf8(textOf(get(assign, "id"))).c_str());
        const bool submitted = !answer.is_null();
        const bool multipleChoice = get(question, "type") == "M";
        bool right = false;
        Json options = nullptr;
        if (multipleChoice) {
            options = Json::array();
            QSet<int> expected, chosen;
            for (const Json &option : get(question, "question_mu")) {
                const bool isRight = intOf(get(option, "status")) == 1;
                if (isRight)
                    expected.insert(intOf(get(option, "id")).value_or(0));
                options.push_back(Json{{"title", get(option, "title")}, {"right", isRight}});
            }
            for (const Json &id : get(answer, "ans"))
                chosen.insert(intOf(id).value_or(-1));
            // Without the submitted test, an unanswered question with no right option would
            // compare two empty sets and count as correct.
            right = submitted && chosen == expected;
        }
        // Written questions add to the total although they earn nothing here: 5 marks right plus
        // an unmarked 5-mark text gives 5 of 10, or 50 percent.
        totalScore += realOf(get(question, "marks"));
        answered += submitted;
        awaitsTeacher = awaitsTeacher || (submitted && !multipleChoice);
        if (right) {
            score += realOf(get(question, "marks"));
            ++correct;
        } else if (submitted && multipleChoice) {
            // Unanswered questions are left out of this count, even though their "isWrong" below
            // is true.
            ++wrong;
        }
        questions.push_back(Json{{"qus", get(question, "question")},
                                 {"type", get(question, "type")},
                                 {"isSubmit", submitted},
                                 // Unanswered questions are marked wrong; written answers await the teacher.
                                 {"isWrong", multipleChoice ? Json(!right) : submitted ? nullJson : Json(true)},
                                 {"answer", multipleChoice ? nullJson : get(answer, "ans")},
                                 {"option", options}});
    }
    const QDateTime start =
        QDateTime::fromString(QString::fromStdString(expand(textOf(get(attempt, "start_at")).toStdString())),
                              QLatin1String(localTimeFormat));
    const QString endText = QString::fromStdString(expand(textOf(get(attempt, "end_at")).toStdString()));
    // An open attempt has no end text, so its duration runs up to the present moment.
    const QDateTime end = endText.isEmpty() ? QDateTime::currentDateTime()
                                            : QDateTime::fromString(endText, QLatin1String(localTimeFormat));
    const double passMark = realOf(get(quiz, "percentage"));
    // The first test avoids dividing by zero and keeps a quiz without marks from passing. With a
    // pass mark of 70, 7 of 10 gives exactly 70 and passes.
    const bool pass = totalScore > 0 && score * 100 / totalScore >= passMark;
    Json out = attempt;
    out["created_at"] = get(attempt, "start_at");
    out["pass"] = pass ? 1 : 0;
    // Minutes as text with two decimals: 90 seconds become "1.50".
    out["duration"] = utf8(QString::number(start.secsTo(end) / 60.0, 'f', 2));
    // An attempt with a written answer stays unpublished until the teacher marks it; "_publish"
    // in the seeded data holds any other attempt back as well.
    const Json &held = get(attempt, "_publish");
    // Only a numeric 0 in "_publish" holds an attempt back; an absent or null value does not.
    const int publish = awaitsTeacher || (held.is_number() && held == 0) ? 0 : 1;
    out["publish"] = publish;
    out["questions"] = questions;
    // "score" drops the fraction that "mark" keeps, so 7.5 appears as 7 and 7.5. An unpublished
    // attempt is "Pending" whatever its score, but "text_color" still follows pass.
    out["result"] = Json::array(
        {Json{{"quiz_test_id", get(attempt, "id")},
              {"totalQus", questions.size()},
              {"date", utf8(QLocale(QLocale::English).toString(start.date(), QStringLiteral("dd MMM yyyy")))},
              {"totalAns", answered},
              {"totalCorrect", correct},
              {"totalWrong", wrong},
              {"score", int(score)},
              {"totalScore", int(totalScore)},
              {"passMark", passMark},
              {"mark", score},
              {"publish", publish},
              {"status", publish == 0 ? "Pending" : pass ? "Passed" : "Failed"},
              {"text_color", pass ? "success_color" : "danger_color"}}});
    return out;
}

// Shows one attempt question by question; the summary under "result" is removed from the copy that
// attemptResult returns, not from the store.
Answer Store::quizResultPreview(Context &c)
{
    const Json *attempt = attemptById(c.args[0].toInt());
    if (!attempt || get(*attempt, "user_id") != get(*c.user, "id"))
        return refuse(404, QStringLiteral("Quiz test not found."));
    Json result = attemptResult(*attempt);
    result.erase("result");
    return ok(QStringLiteral("Getting quiz result"), result);
}

// Lists the student's attempts at one quiz of one course in stored order. It trims the opposite
// way to quizResultPreview, keeping the summary and dropping the questions.
Answer Store::quizResult(Context &c)
{
    Json list = Json::array();
    for (const Json &attempt : attempts_) {
        if (get(attempt, "user_id") == get(*c.user, "id") &&
            intOf(get(attempt, "course_id")) == c.args[0].toInt() &&
            intOf(get(attempt, "quiz_id")) == c.args[1].toInt()) {
            Json result = attemptResult(attempt);
            result.erase("questions");
            result.erase("created_at");
            list.push_back(result);
        }
    }
    return ok(QStringLiteral("Getting quiz results"), list);
}

} // namespace fake

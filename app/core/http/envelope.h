#pragma once

// The backend wraps its answers in one envelope: {"success": bool, "data": ..., "message": ...},
// with field errors under "errors" when it refuses a form. Every reading of those members goes
// through here, so that a rule changes in one place; HttpReply applies them to a whole reply.

#include "core/json/json.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <string_view>

namespace envelope {

// A member of the answer; null when the answer is no object or has no such member.
const Json &member(const Json &answer, std::string_view key);

// The answer's "data"; null when it has none.
const Json &data(const Json &answer);

// How a "message" that is not a text is read.
enum class MessageRule {
    // Only a JSON text counts; a number, list or object reads as no message. Where the message is
    // a notice's title and the screen must not show JSON.
    Text,
    // A text as it stands, any other value as its JSON text (45, ["a"]). Where every message the
    // backend sends reaches the student.
    AnyValue,
};

// The answer's "message"; nothing when it is missing or null, or under Text not a text.
std::optional<QString> message(const Json &answer, MessageRule rule = MessageRule::Text);

// The same, empty when there is none.
QString messageText(const Json &answer, MessageRule rule = MessageRule::Text);

// The message under AnyValue as a notice's value: invalid when there is none.
QVariant noticeMessage(const Json &answer);

// The "message" member as JSON text for the console and for callers that only test that a
// message came: a text keeps its double quotes, a missing one reads "null".
QString messageJson(const Json &answer);

// The field errors of a refusal, one a line: the entries of "errors" when it is an object of
// lists or values, or a list, or the value itself.
QString fieldErrors(const Json &answer);

// A refusal in words for a notice: the text "message" as the title and the field errors below;
// the errors as the title when there is no message; fallbackTitle when neither came.
struct Refusal {
    QString title;
    QString details;
};
Refusal refusal(const Json &answer, const QString &fallbackTitle);

// "success" is exactly true.
bool successIsTrue(const Json &answer);
// "success" is exactly false: a refusal even under status 200.
bool refusedByBody(const Json &answer);
// Status 200 and a "success" that is not false (a missing "success" does not refuse).
bool succeeded(int status, const Json &answer);

// The answer to a form the student sends (a review, a question, a comment).
struct FormAnswer {
    enum class Outcome {
        Accepted, // status 200 and "success" is not false
        Refused,  // any other JSON answer
        Failed,   // no answer, or one that is not JSON
    };
    Outcome outcome = Outcome::Failed;
    int status = 0;
    // The answer's "message" for a notice (AnyValue); invalid when the answer had none.
    QVariant message;
    // Why it failed, for the console.
    QString error;
};

} // namespace envelope

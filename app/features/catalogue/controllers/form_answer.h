#pragma once

// The answers to what the student sends from the catalogue and course screens: forms (reviews,
// questions) and the "message" the backend puts in its answers.

#include "core/http/http_client.h"
#include "core/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

namespace catalogue {

// The answer's "message" as JSON text: a text keeps its double quotes, a missing one is null.
QString messageJsonText(const Json &answer);

// A rating as the backend reads it: always with a fraction (4 is "4.0", 3.5 is "3.5").
QString ratingText(double rating);

// The answer to a form the student sends (a review, a question).
struct FormAnswer {
    enum class Outcome {
        Accepted, // status 200 and "success" is not false
        Refused,  // any other JSON answer
        Failed,   // no answer, or one that is not JSON
    };
    Outcome outcome = Outcome::Failed;
    int status = 0;
    // The answer's "message" for a notice; invalid when the answer had none.
    QVariant message;
    // Why it failed, for the console.
    QString error;
};

// A multipart POST of form to path (below the base URL) with the token headers.
QCoro::Task<FormAnswer> postForm(QString path, QString token, MultipartForm form);

// True for an accepted answer. Otherwise shows a refusal's message as the error notice, or
// prints failurePrefix and why the form could not be sent.
bool wasAccepted(const FormAnswer &answer, const char *failurePrefix);

// The fields of a course or class review: "course_id" (itemId as text), "review", "rating".
MultipartForm reviewForm(const Json &itemId, const QString &review, double rating);

// After an accepted review (once the controller has asked its screen to close the form): the
// answer's message as the success notice.
void showReviewAccepted(const FormAnswer &answer);

} // namespace catalogue

#pragma once

// What the catalogue and course screens do with the answer to a form the student sends (reviews,
// questions): the request and the reading of its answer live in services/catalogue_api.

#include "core/http/envelope.h"
#include "core/http/http_client.h"
#include "core/json/json.h"

#include <QString>

namespace catalogue {

// A rating as the backend reads it: always with a fraction (4 is "4.0", 3.5 is "3.5").
QString ratingText(double rating);

// True for an accepted answer. Otherwise shows a refusal's message as the error notice, or
// prints failurePrefix and why the form could not be sent.
bool wasAccepted(const envelope::FormAnswer &answer, const char *failurePrefix);

// The fields of a course or class review: "course_id" (itemId as text), "review", "rating".
MultipartForm reviewForm(const Json &itemId, const QString &review, double rating);

// After an accepted review (once the controller has asked its screen to close the form): the
// answer's message as the success notice.
void showReviewAccepted(const envelope::FormAnswer &answer);

} // namespace catalogue

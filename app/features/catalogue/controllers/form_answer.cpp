/*
 * Builds the review form and turns the outcome of a sent form into a notice or a log line.
 * Controllers call wasAccepted first and go on to showReviewAccepted only when it returns true.
 */
#include "features/catalogue/controllers/form_answer.h"

#include "core/json/reader.h"
#include "core/notices/custom_snack_bar.h"

#include <QtDebug>

using namespace Qt::StringLiterals;

namespace catalogue {

QString ratingText(double rating)
{
    // Wrapped as a JSON double, so that a whole rating keeps its fraction.
    return json::textOf(Json(rating));
}

bool wasAccepted(const envelope::FormAnswer &answer, const char *failurePrefix)
{
    switch (answer.outcome) {
    case envelope::FormAnswer::Outcome::Accepted:
        return true;
    case envelope::FormAnswer::Outcome::Refused:
        CustomSnackBar().snackBarError(answer.message);
        return false;
    case envelope::FormAnswer::Outcome::Failed:
        // This outcome reaches only the log; the student sees no notice.
        qWarning("%s%s", failurePrefix, qPrintable(answer.error));
        return false;
    }
    return false;
}

MultipartForm reviewForm(const Json &itemId, const QString &review, double rating)
{
    MultipartForm form;
    // Class reviews use the "course_id" field too.
    form.fields = {
        {u"course_id"_s, json::textOf(itemId)}, {u"review"_s, review}, {u"rating"_s, ratingText(rating)}};
    return form;
}

void showReviewAccepted(const envelope::FormAnswer &answer)
{
    CustomSnackBar().snackBarSuccess(answer.message);
}

} // namespace catalogue

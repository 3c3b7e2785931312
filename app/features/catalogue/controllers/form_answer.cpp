#include "features/catalogue/controllers/form_answer.h"

#include "core/json/reader.h"
#include "core/notices/custom_snack_bar.h"
#include "services/catalogue_api.h"

#include <QtDebug>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// The answer's "message" member, or nothing when the answer is no object or has none.
const Json *messageMember(const Json &answer)
{
    if (!answer.is_object())
        return nullptr;
    const auto it = answer.find("message");
    return it == answer.end() ? nullptr : &*it;
}

FormAnswer formAnswerOf(const HttpReply &reply)
{
    FormAnswer answer;
    answer.status = reply.status;
    if (!reply.answered()) {
        answer.error = reply.error;
        return answer;
    }
    const Decoded<Json> body = json::parse(reply.body);
    if (!body) {
        answer.error = u"the answer is not JSON: "_s + body.error().toString();
        return answer;
    }
    const Json *message = messageMember(*body);
    if (message && !message->is_null())
        answer.message = json::textOf(*message);
    const auto success = body->is_object() ? body->find("success") : body->end();
    const bool refusedByBody = success != body->end() && success->is_boolean() && !success->get<bool>();
    // Nothing but a 200 counts as sent, whatever the body says.
    answer.outcome =
        reply.status == 200 && !refusedByBody ? FormAnswer::Outcome::Accepted : FormAnswer::Outcome::Refused;
    return answer;
}

} // namespace

QString messageJsonText(const Json &answer)
{
    const Json *message = messageMember(answer);
    return QString::fromStdString(
        (message ? *message : Json()).dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString ratingText(double rating)
{
    return json::textOf(Json(rating));
}

QCoro::Task<FormAnswer> postForm(QString path, QString token, MultipartForm form)
{
    const HttpReply reply =
        co_await catalogue_api::postForm(path, token, std::move(form));
    co_return formAnswerOf(reply);
}

bool wasAccepted(const FormAnswer &answer, const char *failurePrefix)
{
    switch (answer.outcome) {
    case FormAnswer::Outcome::Accepted:
        return true;
    case FormAnswer::Outcome::Refused:
        CustomSnackBar().snackBarError(answer.message);
        return false;
    case FormAnswer::Outcome::Failed:
        qWarning("%s%s", failurePrefix, qPrintable(answer.error));
        return false;
    }
    return false;
}

MultipartForm reviewForm(const Json &itemId, const QString &review, double rating)
{
    MultipartForm form;
    form.fields = {
        {u"course_id"_s, json::textOf(itemId)}, {u"review"_s, review}, {u"rating"_s, ratingText(rating)}};
    return form;
}

void showReviewAccepted(const FormAnswer &answer)
{
    CustomSnackBar().snackBarSuccess(answer.message);
}

} // namespace catalogue

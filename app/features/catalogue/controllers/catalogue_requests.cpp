/*
 * Carries out the catalogue's requests: adding the open item to the cart, enrolling for free,
 * posting forms and loading an item together with its cart and enrolment state. Each request
 * awaits catalogue_api or a function it was given, then turns the reply into a small result for
 * the caller. Form replies go through formAnswerOf, and wasAccepted turns that answer into a yes
 * or no and tells the user or the log about a failure. The caller owns the in-flight flags and
 * observable values passed by reference, and they must outlive the coroutine.
 */
#include "features/catalogue/controllers/catalogue_requests.h"

#include "services/catalogue_api.h"
#include "core/storage/session_token.h"
#include "config/app_config.h"
#include "session/cart_controller.h"
#include "session/dashboard_controller.h"
#include "core/obtain_controller.h"
#include "core/json/reader.h"
#include "core/notices/custom_snack_bar.h"

#include <QScopeGuard>
#include <QUrl>
#include <QtDebug>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// The answer's "message" member, or nothing when the answer is no object or has none.
const Json *messageMember(const Json &answer)
{
    // The pointer returned points into answer and is valid only as long as answer is. A member
    // that is present but null is returned as such, not as nullptr.
    if (!answer.is_object())
        return nullptr;
    const auto it = answer.find("message");
    return it == answer.end() ? nullptr : &*it;
}

bool cartHolds(const QList<CartList> &items, qint64 id)
{
    const QString idText = QString::number(id);
    // Compared as text: a course id sent as a JSON string of digits matches the number.
    return std::any_of(items.cbegin(), items.cend(), [&](const CartList &item) {
        return item.courseId && json::textOf(*item.courseId) == idText;
    });
}

bool enrolledIn(const QList<Enroll> &enrolls, const std::optional<int> &student)
{
    // A guest has no id and matches nothing.
    if (!student)
        return false;
    return std::any_of(enrolls.cbegin(), enrolls.cend(),
                       [&](const Enroll &enroll) { return enroll.userId == qint64(*student); });
}

// The two early returns fill in error and leave outcome at its default. After that the status and
// the body both count: 200 without "success" is accepted, 200 with "success": false is refused,
// and 422 with "success": true is refused. A "success" that is not a boolean is ignored.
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

QCoro::Task<Result<QString>> requestAddToCart(qint64 id, std::optional<QString> token)
{
    const HttpReply reply =
        co_await catalogue_api::addToCart(id, token);
    const Result<Json> answer = reply.json();
    if (!answer)
        co_return Result<QString>::failureOf(answer);
    co_return Result<QString>::ok(messageJsonText(*answer));
}

} // namespace

// Gives nothing when the record has no id or its text is not an integer, so callers must handle
// both cases alike.
std::optional<qint64> idOf(const CourseMain &details)
{
    return details.id ? json::parseInteger(json::textOf(*details.id)) : std::nullopt;
}

// Yields JSON text, not plain text: a string message keeps its quotes, and a missing message gives
// null. The replace handler puts a substitute character in place of invalid UTF-8, where the
// default would throw.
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

QCoro::Task<QString> addOpenItemToCart(Rx<int> &id, const Rx<CourseMain> &details,
                                       std::function<void()> reloadDetails, const KeyValueStore &box,
                                       bool &inFlight)
{
    // A second call during the wait returns empty text at once and sends nothing.
    if (inFlight)
        co_return QString();
    inFlight = true;
    // Clears the flag on every way out, including the early return for a refusal, so a failed
    // attempt does not block the next one.
    const auto done = qScopeGuard([&inFlight] { inFlight = false; });

    CartController *cart = obtainController<CartController>();
    const Result<QString> message = co_await requestAddToCart(id(), SessionToken::read());
    if (!message) {
        if (message.isError())
            qWarning("Add to cart: %s", qPrintable(message.message()));
        co_return addToCartRefused;
    }
    // Started but not awaited, so the caller's message does not wait for the cart to reload.
    cart->getCartList();
    // id is updated before reloadDetails runs, so a reload that reads it sees the loaded record's
    // id. Details without a usable id leave it alone.
    if (const std::optional<qint64> loaded = idOf(details()))
        id.set(int(*loaded));
    reloadDetails();
    co_return *message;
}

// Nothing comes back both when a request is already running and when this one failed; only an
// error is logged.
QCoro::Task<std::optional<Json>> enrolFree(qint64 id, const KeyValueStore &box, bool &inFlight)
{
    if (inFlight)
        co_return std::nullopt;
    inFlight = true;
    const auto done = qScopeGuard([&inFlight] { inFlight = false; });

    // Built before the co_await: GCC 12 rejects a braced JSON literal inside an awaited call.
    Json body = Json::object();
    body["id"] = id;
    const HttpReply reply =
        co_await catalogue_api::buyNow(SessionToken::read(), body);
    Result<Json> answer = reply.json();
    if (answer.isError())
        qWarning("Free enrolment: %s", qPrintable(answer.message()));
    co_return std::move(answer).toOptional();
}

QCoro::Task<FormAnswer> postForm(QString path, QString token, MultipartForm form)
{
    const HttpReply reply =
        co_await catalogue_api::postForm(path, token, std::move(form));
    co_return formAnswerOf(reply);
}

bool wasAccepted(const FormAnswer &answer, const char *failurePrefix)
{
    // A refusal shows the server's message to the user, while a failed request is only logged.
    // There is no default case, so a compiler can warn when a new outcome is not handled.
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

// The item id is JSON and may be a number or a string; textOf turns it into the plain text a form
// field needs.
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

QCoro::Task<std::optional<CourseMain>> loadOpenItem(OpenItem item, qint64 id, DetailsRequest request,
                                                    CartController *cart,
                                                    const DashboardController *dashboard)
{
    item.loading.set(true);
    Result<CourseMain> details = co_await request(id);
    if (details.isError())
        qWarning("Details of %lld: %s", id, qPrintable(details.message()));

    // Cleared before the cart is asked, so an item that is missing from the cart, or a cart that
    // does not load, leaves it false.
    item.inCart.set(false);
    const Result<QList<CartList>> cartItems = co_await cart->getCartList();
    // The cart must not decide whether the details load failed.
    if (cartItems.isError())
        qWarning("Details of %lld: the cart did not load: %s", id, qPrintable(cartItems.message()));
    if (cartItems && cartHolds(*cartItems, id))
        item.inCart.set(true);

    // The profile id is read after both waits, so one that arrived in the meantime counts.
    if (details && details->enrolls)
        item.enrolled.set(enrolledIn(*details->enrolls, dashboard->profileData.id));

    // A failed load shows the empty record, never the item opened before.
    const bool failed = details.isError();
    // The value is moved out here, which is why failed is worked out beforehand and the return
    // below reads the stored record. Details and then loading are set last, so their observers
    // find the cart and enrolment flags already updated.
    item.details.set(details ? std::move(details).value() : CourseMain());
    item.loading.set(false);
    if (failed)
        co_return std::nullopt;
    co_return item.details();
}

} // namespace catalogue

#pragma once

// What the catalogue's controllers and the course controller share: the requests they send
// themselves rather than through RemoteServices, the loading of an opened course or class with
// its in-cart and enrolled flags, and the append-only merge of the student's own lists.

#include "core/http/http_client.h"
#include "core/http/result.h"
#include "core/json/json.h"
#include "core/storage/key_value_store.h"
#include "core/rx.h"
#include "models/course/course_main.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class CartController;
class DashboardController;

namespace catalogue {

// The add-to-cart result for any answer other than status 200 (the backend's own wording).
inline const QString addToCartRefused = QStringLiteral("Somthing Wrong");



// The id of a details record as a number, or nothing when it has none that reads as one.
std::optional<qint64> idOf(const CourseMain &details);

// The answer's "message" as JSON text: a text keeps its double quotes, a missing one is null.
QString messageJsonText(const Json &answer);

// A rating as the backend reads it: always with a fraction (4 is "4.0", 3.5 is "3.5").
QString ratingText(double rating);

// The add to cart of a details page for the item id: GET "/add-to-cart/<id>" with the token
// headers of box ("Bearer null" without a token); on status 200 reloads the cart, points id at the loaded
// details and starts reloadDetails, all without waiting. The answer's message, addToCartRefused, or an empty
// text while inFlight (an earlier add to cart still running).
QCoro::Task<QString> addOpenItemToCart(Rx<int> &id, const Rx<CourseMain> &details,
                                       std::function<void()> reloadDetails, const KeyValueStore &box,
                                       bool &inFlight);

// POST "/buy-now" with {"id": id} and the token headers of box: the answer on status 200;
// nothing for any other status, no answer, or while inFlight (an earlier enrolment running).
QCoro::Task<std::optional<Json>> enrolFree(qint64 id, const KeyValueStore &box, bool &inFlight);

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

// The observable state of the course or class a details page shows.
struct OpenItem {
    Rx<bool> &loading;
    Rx<bool> &inCart;
    Rx<bool> &enrolled;
    Rx<CourseMain> &details;
};
using DetailsRequest = QCoro::Task<Result<CourseMain>> (*)(qint64 id);

// Loads the details of id into item: after the request the cart is reloaded to set the in-cart
// flag, the enrolments decide the enrolled flag (kept when the details have no enrolment list),
// and the details, or an empty record when none came, are stored. The details are the result;
// nothing when the request failed without a usable answer (the empty record is stored then too).
QCoro::Task<std::optional<CourseMain>> loadOpenItem(OpenItem item, qint64 id, DetailsRequest request,
                                                    CartController *cart,
                                                    const DashboardController *dashboard);

// The merge of a reload of the student's own courses or classes: an empty answer empties the
// list; otherwise every received entry whose id is not listed yet (nor earlier in the same
// answer) is appended, in one step. Listed entries stay as they are.
template <class T> void mergeOwnList(RxList<T> &list, const QList<T> &received)
{
    if (received.isEmpty()) {
        list.set({});
        return;
    }
    QSet<int> listed;
    for (const T &entry : list)
        listed.insert(entry.id);
    QList<T> batch;
    for (const T &entry : received) {
        if (listed.contains(entry.id))
            continue;
        listed.insert(entry.id);
        batch.append(entry);
    }
    list.append(batch);
}

} // namespace catalogue

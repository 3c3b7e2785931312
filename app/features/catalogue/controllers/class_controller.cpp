/*
 * Keeps the live-class lists and the opened class by sending requests through the service layer
 * and storing the answers in observable fields. The list loads run at start-up. Opening a class,
 * adding it to the cart and enrolling go through the shared catalogue helpers, which receive
 * references to this controller's fields. Those actions work on whatever id classId holds when
 * they are called.
 */
#include "features/catalogue/controllers/class_controller.h"

#include "services/endpoint.h"
#include "config/app_config.h"
#include "session/cart_controller.h"
#include "features/catalogue/controllers/form_answer.h"
#include "services/catalogue_api.h"
#include "features/catalogue/controllers/item_requests.h"
#include "features/catalogue/controllers/open_item.h"
#include "session/dashboard_controller.h"
#include "core/obtain_controller.h"
#include "session/site_controller.h"
#include "services/remote_services.h"

#include <QtDebug>

using namespace Qt::StringLiterals;

ClassController::ClassController()
    : cartController(obtainController<CartController>())
    , dashboardController(obtainController<DashboardController>())
    , classTitle(app_config::stctrl()->translated(u"All Class"_s))
    , box(KeyValueStore::defaultStore())
{}

void ClassController::onInit()
{
    fetchAllClass();
    fetchAllMyClass();
    Controller::onInit();
}

QCoro::Task<> ClassController::fetchAllClass()
{
    isLoading.set(true);
    Result<QList<Course>> classes = co_await RemoteServices::fetchAllClass();
    // An answer that is neither a value nor an error keeps the list without a log line.
    if (classes)
        allClassList.set(std::move(classes).value());
    else if (classes.isError())
        qWarning("All classes: %s", qPrintable(classes.message()));
    isLoading.set(false);
}

QCoro::Task<> ClassController::fetchAllMyClass()
{
    if (!api::signedIn())
        co_return;
    isLoading.set(true);
    const Result<QList<MyClassModel>> answer = co_await RemoteServices::fetchAllMyClass();
    // An error keeps the current list. An answer with neither value nor error becomes an empty
    // list here, which mergeOwnList takes as the order to clear.
    if (answer.isError())
        qWarning("My classes: %s", qPrintable(answer.message()));
    else
        catalogue::mergeOwnList(myClassList, answer ? *answer : QList<MyClassModel>());
    isLoading.set(false);
}

QCoro::Task<std::optional<CourseMain>> ClassController::getClassDetails()
{
    // The braces bind references, so the helper writes straight into these observables.
    return catalogue::loadOpenItem({isClassLoading, isInCart, isEnrolled, classDetails}, classId(),
                                   &RemoteServices::getClassDetails, cartController, dashboardController);
}

QCoro::Task<QString> ClassController::addToCart()
{
    return catalogue::addOpenItemToCart(
        this, classId, classDetails, [this] { getClassDetails(); }, box, m_addingToCart);
}

QCoro::Task<bool> ClassController::buyNow(int id)
{
    const std::optional<Json> answer = co_await catalogue::enrolFree(this, id, box, m_enrolling);
    if (!answer)
        co_return false;
    qInfo("Free enrolment: %s", qPrintable(envelope::messageJson(*answer)));
    // mergeOwnList only appends to a filled list, so it is emptied first to take the reload in the
    // answer's own order. If that reload ends in an error, the list stays empty.
    myClassList.set({});
    classTitle.set(app_config::stctrl()->translated(u"My Class"_s));
    isFiltered.set(false);
    co_await fetchAllMyClass();
    co_return true;
}

QCoro::Task<> ClassController::submitCourseReview(Json itemId, QString review, double rating)
{
    if (isReviewSubmitting())
        co_return;
    if (!api::signedIn()) {
        qWarning("Error: no stored sign-in token");
        co_return;
    }

    isReviewSubmitting.set(true);
    const envelope::FormAnswer answer =
        co_await catalogue_api::postForm(u"/submit-review"_s, catalogue::reviewForm(itemId, review, rating));
    // Cleared before the outcome is examined, so a refused review can be sent again; the typed
    // text is also kept then.
    isReviewSubmitting.set(false);
    if (!catalogue::wasAccepted(answer, "Error: "))
        co_return;
    qInfo("Class review: status %d", answer.status);
    emit reviewFormCloseRequested();
    catalogue::showReviewAccepted(answer);
    co_await getClassDetails();
    reviewTextController.set(QString());
}

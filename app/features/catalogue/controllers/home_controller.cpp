/*
 * Fills the catalogue's lists and handles the one opened course by running requests and storing
 * their answers in observable fields. The plain list loads share one template, while the filter
 * has its own path because it also changes the title and the filtered flag. Details, cart and
 * enrolment go through the shared catalogue helpers, which work on references to this controller's
 * fields. What follows an enrolment is a hook installed from outside.
 */
#include "features/catalogue/controllers/home_controller.h"

#include "core/async/while_alive.h"
#include "core/i18n/translations.h"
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
#include "core/notices/custom_snack_bar.h"

#include <QScopeGuard>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

// A plain function pointer, so each fetch method can pass a static RemoteServices function and T
// is checked against its list.
template <class T> using ListRequest = QCoro::Task<Result<QList<T>>> (*)();

// One list load: the list is replaced only when a list came; the shared flag clears on every
// outcome. loading and list belong to owner, and are left alone once it is gone.
template <class T>
QCoro::Task<> loadList(QObject *owner, Rx<bool> &loading, RxList<T> &list, ListRequest<T> request)
{
    loading.set(true);
    // The coroutine holds references into owner across this wait, so the wait is tied to owner's
    // lifetime.
    Result<QList<T>> answer = co_await async::whileAlive(owner, request());
    if (answer)
        list.set(std::move(answer).value());
    else if (answer.isError())
        qWarning("Catalogue list: %s", qPrintable(answer.message()));
    loading.set(false);
}

} // namespace

HomeController::HomeController()
    : box(KeyValueStore::defaultStore())
    , cartController(obtainController<CartController>())
    , dashboardController(obtainController<DashboardController>())
    , allCourseTitle(i18n::translated(u"All Courses"_s))
{}

void HomeController::onInit()
{
    // None of these tasks is awaited: each runs until its first suspension, and the answers may
    // then arrive in any order.
    Controller::onInit();
    fetchTopCat();
    fetchPopularCourse();
    fetchAllClass();
    fetchAllCourse();
    fetchAllQuizzes();
}

QCoro::Task<> HomeController::fetchTopCat()
{
    return loadList(this, isLoading, topCatList, &RemoteServices::fetchTopCat);
}

QCoro::Task<> HomeController::fetchPopularCourse()
{
    return loadList(this, isLoading, popularCourseList, &RemoteServices::fetchpopularCat);
}

QCoro::Task<> HomeController::fetchAllClass()
{
    return loadList(this, isLoading, popularClassList, &RemoteServices::fetchPopularClasses);
}

QCoro::Task<> HomeController::fetchAllCourse()
{
    return loadList(this, isLoading, allCourseList, &RemoteServices::fetchallCourse);
}

QCoro::Task<> HomeController::fetchAllQuizzes()
{
    return loadList(this, isLoading, allQuizList, &RemoteServices::fetchAllQuizzes);
}

QCoro::Task<> HomeController::filterCourse(int category, QString price)
{
    isLoading.set(true);
    // Emptied before the request, so old courses do not show under the new filter. When no result
    // comes, the list stays empty while the title and isFiltered keep their earlier values.
    allCourseList.set({});
    Result<QList<Course>> found = co_await RemoteServices::filterCourse(category, std::move(price));
    if (found) {
        isFiltered.set(true);
        // The count must be read before the list is moved out below. Twelve matches give "12
        // Course found" in the untranslated wording; an empty result still counts as filtered and
        // gives "0 Course found".
        allCourseTitle.set(QString::number(found->size()) + u' ' + i18n::translated(u"Course found"_s));
        allCourseList.set(std::move(found).value());
    } else if (found.isError()) {
        qWarning("Course filter: %s", qPrintable(found.message()));
    }
    isLoading.set(false);
}

QCoro::Task<std::optional<CourseMain>> HomeController::getCourseDetails()
{
    // courseId is read at the call, so setting it later does not change a request already on its
    // way.
    return catalogue::loadOpenItem({isCourseLoading, isInCart, isEnrolled, courseDetails}, courseId(),
                                   &RemoteServices::getCourseDetails, cartController, dashboardController);
}

QCoro::Task<QString> HomeController::addToCart()
{
    // The reload is passed as a callback because it must run after the helper has updated
    // courseId, which getCourseDetails reads.
    return catalogue::addOpenItemToCart(
        this, courseId, courseDetails, [this] { getCourseDetails(); }, box, m_addingToCart);
}

std::function<QCoro::Task<>()> &HomeController::afterFreeEnrolment()
{
    // One function object for the whole process, returned by reference so that a caller can assign
    // to it. It is empty until then, hence the check before the call in buyNow.
    static std::function<QCoro::Task<>()> followUp;
    return followUp;
}

QCoro::Task<bool> HomeController::buyNow(int id)
{
    const std::optional<Json> answer = co_await catalogue::enrolFree(this, id, box, m_enrolling);
    if (!answer)
        co_return false;
    // The replace handler substitutes invalid UTF-8; the default handler would throw on it.
    qInfo("Free enrolment: %s", answer->dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
    CustomSnackBar().snackBarSuccess(envelope::messageJson(*answer));
    // Awaited, so the caller gets true only after the follow-up has finished.
    if (afterFreeEnrolment())
        co_await afterFreeEnrolment()();
    co_return true;
}

QCoro::Task<> HomeController::submitCourseReview(Json itemId, QString review, double rating)
{
    // The flag is tested and set with no suspension in between, so a second call arriving during
    // the request returns here.
    if (!api::signedIn() || m_sendingReview)
        co_return;
    m_sendingReview = true;
    // Clears the flag on the refused and failed paths as well, so the student can try again.
    const auto done = qScopeGuard([this] { m_sendingReview = false; });

    const envelope::FormAnswer answer =
        co_await catalogue_api::postForm(u"/submit-review"_s, catalogue::reviewForm(itemId, review, rating));
    if (!catalogue::wasAccepted(answer, "error : "))
        co_return;
    emit reviewFormCloseRequested();
    catalogue::showReviewAccepted(answer);
    // Not awaited: the form text is cleared without waiting for the reloaded details.
    getCourseDetails();
    reviewTextController.set(QString());
}

/*
 * Moves course data between the remote services and the observable values that the course screens
 * show. onInit loads the enrolled list; the details load reads courseId when it starts, so that
 * value must be set first. An accepted question ends in a details reload, so both paths write
 * courseDetails. Each request raises its own loading flag before it is sent and lowers it once the
 * answer is in, whether or not it succeeded.
 */
#include "features/learning/controllers/my_course_controller.h"

#include "services/endpoint.h"
#include "session/account_controller.h"
#include "features/catalogue/controllers/form_answer.h"
#include "services/catalogue_api.h"
#include "features/catalogue/controllers/open_item.h"
#include "session/dashboard_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "features/learning/controllers/my_course_details_tab_controller.h"
#include "core/obtain_controller.h"
#include "core/json/reader.h"
#include "services/remote_services.h"
#include "core/notices/custom_snack_bar.h"

#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

// The signed-in state is registered right after the account holder, though it is not kept.
AccountController *obtainAccountAndDashboard()
{
    AccountController *account = obtainController<AccountController>();
    obtainController<DashboardController>();
    return account;
}

} // namespace

MyCourseController::MyCourseController()
    : accountController(obtainAccountAndDashboard())
    , homeController(obtainController<HomeController>())
    , detailsTabController(obtainController<MyCourseDetailsTabController>())
{}

void MyCourseController::onInit()
{
    fetchMyCourse();
}

void MyCourseController::onClose()
{
    commentController.set(QString());
}

QCoro::Task<std::optional<QList<MyCourseModel>>> MyCourseController::fetchMyCourse()
{
    if (!api::signedIn())
        co_return std::nullopt;
    isLoading.set(true);
    Result<QList<MyCourseModel>> answer = co_await RemoteServices::fetchMyCourse();
    // An answer that is no error but has no value is merged as an empty list. The list is copied
    // into the merge because answer itself is moved out by the return below.
    if (answer.isError())
        qWarning("My courses: %s", qPrintable(answer.message()));
    else
        catalogue::mergeOwnList(myCourses, answer ? *answer : QList<MyCourseModel>());
    isLoading.set(false);
    co_return std::move(answer).toOptional();
}

QCoro::Task<std::optional<CourseMain>> MyCourseController::getCourseDetails()
{
    isDetailsLoading.set(true);
    Result<CourseMain> details = co_await RemoteServices::getMyCourseDetails(courseId());
    // Kept now because details may be moved from before the outcome is tested again.
    const bool failed = details.isError();
    if (failed)
        qWarning("My course details: %s", qPrintable(details.message()));
    // A failed load shows the empty record, never the course opened before.
    courseDetails.set(details ? std::move(details).value() : CourseMain());
    isDetailsLoading.set(false);
    homeController->isEnrolled.set(false);
    if (failed)
        co_return std::nullopt;
    co_return courseDetails();
}

QCoro::Task<> MyCourseController::submitComment(Json itemId, QString comment)
{
    if (isCommentLoading())
        co_return;
    isCommentLoading.set(true);
    if (!api::signedIn()) {
        isCommentLoading.set(false);
        qWarning("error : no stored sign-in token");
        co_return;
    }

    MultipartForm form;
    form.fields = {{u"course_id"_s, json::textOf(itemId)}, {u"comment"_s, comment}};
    const envelope::FormAnswer answer = co_await catalogue_api::postForm(u"/comment"_s, std::move(form));
    isCommentLoading.set(false);
    // A refused question ends here, leaving the typed text and the selected tab as they were.
    if (!catalogue::wasAccepted(answer, "error : "))
        co_return;
    CustomSnackBar().snackBarSuccess(answer.message);
    // Not awaited: a QCoro task starts at the call and runs on after its handle is dropped, so the
    // field and the tab change without waiting for the reload.
    getCourseDetails();
    commentController.set(QString());
    if (detailsTabController->tabController)
        detailsTabController->tabController->set(MyCourseDetailsTabController::QuestionsTab);
}

/*
 * Opens a course or a class by pointing its controller at the id and pushing a page on the
 * navigator. openCourse waits for the details, because the enrolled flag they bring decides where
 * to go, while openClass pushes at once. Both set the id before starting the load, which takes no
 * argument.
 */
#include "features/catalogue/views/course_opening.h"

#include "features/catalogue/controllers/class_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "core/obtain_controller.h"
#include "ui/navigator.h"
#include "features/catalogue/views/class_details_page.h"
#include "features/catalogue/views/course_details_page.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace course_opening {

namespace {

bool opening = false;

// Takes over page: without a navigator to receive it, it is deleted here.
void pushOnRoot(QWidget *page)
{
    if (Navigator *navigator = Navigator::instance())
        navigator->push(page);
    else
        delete page;
}

} // namespace

bool isOpening()
{
    return opening;
}

QCoro::Task<> openCourse(int id)
{
    if (opening)
        co_return;
    opening = true;
    if (Navigator *navigator = Navigator::instance())
        navigator->showBusy(defaultLoadingWidget());
    // Runs on each way out, exceptions included, so flag and overlay are reset together. For an
    // enrolled student that is after the opener has finished.
    const auto done = qScopeGuard([] {
        opening = false;
        if (Navigator *navigator = Navigator::instance())
            navigator->hideBusy();
    });

    HomeController *home = obtainController<HomeController>();
    home->courseId.set(id);
    co_await home->getCourseDetails();
    if (!home->isEnrolled()) {
        pushOnRoot(new CourseDetailsPage);
        co_return;
    }
    if (enrolledCourseOpener())
        co_await enrolledCourseOpener()(id);
}

std::function<QCoro::Task<>(int)> &enrolledCourseOpener()
{
    static std::function<QCoro::Task<>(int)> opener;
    return opener;
}

void openClass(int id)
{
    ClassController *classes = obtainController<ClassController>();
    classes->classId.set(id);
    classes->getClassDetails();
    pushOnRoot(new ClassDetailsPage);
}

} // namespace course_opening

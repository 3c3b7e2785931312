#include "features/learning/views/course_view/open_my_course.h"

#include "core/obtain_controller.h"
#include "features/catalogue/views/course_opening.h"
#include "features/learning/controllers/my_course_controller.h"
#include "features/learning/controllers/my_course_details_tab_controller.h"
#include "features/learning/views/course_view/my_course_details_view.h"
#include "ui/automation.h"
#include "ui/navigator.h"

#include <QJsonObject>

namespace learning {

namespace {

// The catalogue hands an enrolled student's course over to these screens.
const bool opensFromTheCatalogue = [] {
    course_opening::enrolledCourseOpener() = &openMyCourse;
    return true;
}();

// The automation hook opens an enrolled course directly: {"cmd":"open","screen":"myCourse","id":2}.
const bool registered =
    automation::registerScreen(QStringLiteral("myCourse"), [](const QJsonObject &arguments) {
        const int id = arguments.value(QStringLiteral("id")).toInt();
        if (id <= 0)
            return QStringLiteral("\"id\" missing");
        openMyCourse(id);
        return QString();
    });

} // namespace

QCoro::Task<> openMyCourse(int id)
{
    MyCourseController *myCourses = obtainController<MyCourseController>();
    myCourses->courseId.set(id);
    myCourses->selectedLessonId.set(0);
    if (MyCourseDetailsTabController *tabs = myCourses->detailsTabController; tabs && tabs->tabController)
        tabs->tabController->set(MyCourseDetailsTabController::CurriculumTab);
    co_await myCourses->getCourseDetails();
    QWidget *page = new MyCourseDetailsView;
    if (Navigator *navigator = Navigator::instance())
        navigator->push(page);
    else
        delete page;
}

} // namespace learning

/*
 * Points the shared learning controller at a course and creates the screen after the details
 * request has finished, without looking at its outcome.
 */
#include "features/learning/views/course_view/open_my_course.h"

#include "core/obtain_controller.h"
#include "features/learning/controllers/my_course_controller.h"
#include "features/learning/controllers/my_course_details_tab_controller.h"
#include "features/learning/views/course_view/my_course_details_view.h"
#include "ui/navigator.h"

namespace learning {

QCoro::Task<> openMyCourse(int id)
{
    MyCourseController *myCourses = obtainController<MyCourseController>();
    myCourses->courseId.set(id);
    myCourses->selectedLessonId.set(0);
    // With no tab controller yet there is no earlier tab choice to undo.
    if (MyCourseDetailsTabController *tabs = myCourses->detailsTabController; tabs && tabs->tabController)
        tabs->tabController->set(MyCourseDetailsTabController::CurriculumTab);
    co_await myCourses->getCourseDetails();
    QWidget *page = new MyCourseDetailsView;
    // Without a navigator nobody would take the page over, so it is deleted here.
    if (Navigator *navigator = Navigator::instance())
        navigator->push(page);
    else
        delete page;
}

} // namespace learning

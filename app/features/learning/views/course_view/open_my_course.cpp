#include "features/learning/views/course_view/open_my_course.h"

#include "core/obtain_controller.h"
#include "features/catalogue/views/course_opening.h"
#include "features/learning/controllers/my_course_controller.h"
#include "features/learning/controllers/my_course_details_tab_controller.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/custom_text.h"
#include "ui/navigator.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace learning {

namespace {

// The student's course screen for the course that MyCourseController holds: a plain page with
// the title until the course screen is built.
QWidget *myCourseDetailsView()
{
    const CourseMain &details = obtainController<MyCourseController>()->courseDetails();
    auto *page = new QWidget;
    page->setObjectName(u"myCourseDetailsView"_s);
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppBarWidget(AppBarOptions{.showBack = true}));
    auto *label = CustomText::Texth1(details.title.value_or(QString()));
    label->setObjectName(u"pageTitle"_s);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    return page;
}

// The catalogue hands an enrolled student's course over to these screens.
const bool opensFromTheCatalogue = [] {
    course_opening::enrolledCourseOpener() = &openMyCourse;
    return true;
}();

} // namespace

QCoro::Task<> openMyCourse(int id)
{
    MyCourseController *myCourses = obtainController<MyCourseController>();
    myCourses->courseId.set(id);
    myCourses->selectedLessonId.set(0);
    if (MyCourseDetailsTabController *tabs = myCourses->detailsTabController; tabs && tabs->tabController)
        tabs->tabController->set(MyCourseDetailsTabController::CurriculumTab);
    co_await myCourses->getCourseDetails();
    QWidget *page = myCourseDetailsView();
    if (Navigator *navigator = Navigator::instance())
        navigator->push(page);
    else
        delete page;
}

} // namespace learning

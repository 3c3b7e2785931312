#include "features/catalogue/views/course_opening.h"

#include "features/catalogue/controllers/class_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "features/learning/controllers/my_course_controller.h"
#include "features/learning/controllers/my_course_details_tab_controller.h"
#include "core/obtain_controller.h"
#include "ui/navigator.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/custom_text.h"
#include "features/catalogue/views/class_details_page.h"
#include "features/catalogue/views/course_details_page.h"

#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace course_opening {

namespace {

bool opening = false;

EnrolledCourseScreen &enrolledCourseScreen()
{
    static EnrolledCourseScreen make;
    return make;
}

// Stands in for the learning subsystem's course screen while none is installed.
QWidget *plainPage(const QString &title, const QString &objectName)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppBarWidget(AppBarOptions{.showBack = true}));
    auto *label = CustomText::Texth1(title);
    label->setObjectName(u"pageTitle"_s);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    return page;
}

// The enrolled student's course screen for the course that MyCourseController holds.
QWidget *myCourseDetailsView()
{
    if (enrolledCourseScreen())
        return enrolledCourseScreen()();
    const CourseMain &details = obtainController<MyCourseController>()->courseDetails();
    return plainPage(details.title.value_or(QString()), u"myCourseDetailsView"_s);
}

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

void setEnrolledCourseScreen(EnrolledCourseScreen make)
{
    enrolledCourseScreen() = std::move(make);
}

QCoro::Task<> openCourse(int id)
{
    if (opening)
        co_return;
    opening = true;
    if (Navigator *navigator = Navigator::instance())
        navigator->showBusy(defaultLoadingWidget());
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
    MyCourseController *myCourses = obtainController<MyCourseController>();
    myCourses->courseId.set(id);
    myCourses->selectedLessonId.set(0);
    if (MyCourseDetailsTabController *tabs = myCourses->detailsTabController; tabs && tabs->tabController)
        tabs->tabController->set(MyCourseDetailsTabController::CurriculumTab);
    co_await myCourses->getCourseDetails();
    pushOnRoot(myCourseDetailsView());
}

void openClass(int id)
{
    ClassController *classes = obtainController<ClassController>();
    classes->classId.set(id);
    classes->getClassDetails();
    pushOnRoot(new ClassDetailsPage);
}

} // namespace course_opening

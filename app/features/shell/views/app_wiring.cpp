#include "features/shell/views/app_wiring.h"

#include "config/app_config.h"
#include "config/themes.h"
#include "core/obtain_controller.h"
#include "core/storage/key_value_store.h"
#include "core/storage/session_token.h"
#include "features/catalogue/controllers/home_controller.h"
#include "features/catalogue/views/course_opening.h"
#include "features/catalogue/views/details_navigation.h"
#include "features/catalogue/views/lesson_screens.h"
#include "features/learning/controllers/course_class_quiz_tab_controller.h"
#include "features/learning/controllers/my_course_controller.h"
#include "features/learning/views/classes/my_class_details_page.h"
#include "features/learning/views/course_view/open_my_course.h"
#include "features/learning/views/pdf_lesson.h"
#include "features/quiz/views/quiz_opening.h"
#include "session/dashboard_controller.h"
#include "session/site_controller.h"
#include "ui/automation.h"
#include "ui/kit/tap_feedback.h"
#include "ui/theme_style.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace app_wiring {

namespace {

// An automation screen opened by a positive "id".
automation::ScreenOpener byId(std::function<void(int id)> open)
{
    return [open = std::move(open)](const QJsonObject &arguments) {
        const int id = arguments.value(u"id"_s).toInt();
        if (id <= 0)
            return u"\"id\" missing"_s;
        open(id);
        return QString();
    };
}

} // namespace

void connectFeatures()
{
    // Storage: the session token is written to the system's secret store, not to the file.
    QStringList &secrets = KeyValueStore::secretKeys();
    if (!secrets.contains(SessionToken::key()))
        secrets.append(SessionToken::key());

    // Qt's own buttons get the tap feedback wherever they are made.
    TapFeedback::watchButtons();

    // Theme changes restyle the widgets; controllers stay free of widgets.
    Themes::styleApplier() = &theme_style::applyToWidgets;

    // Sign-in and sign-out reload the language map through the site controller.
    DashboardController::languageReload() = []() -> QCoro::Task<Result<>> {
        co_return co_await app_config::stctrl()->getLanguage();
    };

    // A free enrolment in the catalogue empties and reloads the student's courses, ...
    HomeController::afterFreeEnrolment() = []() -> QCoro::Task<> {
        MyCourseController *myCourses = obtainController<MyCourseController>();
        myCourses->myCourses.set({});
        co_await myCourses->fetchMyCourse();
    };
    // ... then leaves for the Dashboard tab's list that holds what it enrolled in.
    details::enrolledListOpener() = [](const CourseMain &item) {
        obtainController<CourseClassQuizTabController>()->show(CourseClassQuizTabController::tabHolding(item));
    };
    // The catalogue hands an enrolled student's course to the learning screens, and its
    // curriculum opens PDF lessons in the PDF page, whose library loads with the first one.
    course_opening::enrolledCourseOpener() = &learning::openMyCourse;
    lesson_screens::setPdfScreen(
        [](const lesson_screens::PdfLesson &lesson) { return newPdfViewPage(lesson.url, lesson.title); });

    // The screens the automation hook opens directly, e.g. {"cmd":"open","screen":"course","id":1};
    // "lessonQuiz" takes "courseId" and "quizId".
    automation::registerScreen(u"course"_s, byId([](int id) { course_opening::openCourse(id); }));
    automation::registerScreen(u"myCourse"_s, byId([](int id) { learning::openMyCourse(id); }));
    automation::registerScreen(u"myClassDetails"_s, byId([](int id) { MyClassDetailsPage::open(id); }));
    automation::registerScreen(u"quiz"_s, byId([](int id) { quiz_opening::openQuiz(id); }));
    automation::registerScreen(u"lessonQuiz"_s, [](const QJsonObject &arguments) {
        const int courseId = arguments.value(u"courseId"_s).toInt();
        const int quizId = arguments.value(u"quizId"_s).toInt();
        if (courseId <= 0 || quizId <= 0)
            return u"\"courseId\" or \"quizId\" missing"_s;
        quiz_opening::openLessonQuiz(courseId, quizId);
        return QString();
    });
}

} // namespace app_wiring

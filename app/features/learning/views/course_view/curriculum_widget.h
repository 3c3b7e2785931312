#pragma once

#include "models/course/lesson.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class DashboardController;
class MyCourseController;

// The busy overlay of the screen the tab lies in; nothing happens once owner is gone.
struct BusyOverlay {
    QPointer<QWidget> owner;
    std::function<void()> show;
    std::function<void()> hide;

    void up() const
    {
        if (owner && show)
            show();
    }
    void down() const
    {
        if (owner && hide)
            hide();
    }
};

namespace my_curriculum {

// What a tap on a lesson that is not a quiz opens: hosts are compared as exact texts.
enum class Opening { Video, Pdf, Nothing };
Opening openingOf(const Lesson &lesson);

// The lesson's integer id; 0 when it has none that reads as an integer.
int lessonId(const Lesson &lesson);
// The backend root URL, "/" and the lesson's path, unchanged.
QString pdfAddress(const Lesson &lesson);
// The student's e-mail, or the application's title when the profile has none.
QString watermarkText(const DashboardController *dashboard);

// The lesson-opening path: selects the lesson and opens its video or PDF under the busy
// overlay, which is gone again on every path.
void openLesson(const Lesson &lesson, MyCourseController *courses, const DashboardController *dashboard,
                const BusyOverlay &overlay);
// The quiz-lesson path: selects the lesson, loads its quiz under the overlay (gone again on
// every path) and offers to start it; an accepted start opens the quiz page. A quiz that did not
// load is not offered.
QCoro::Task<> openQuizLesson(Lesson lesson, MyCourseController *courses, BusyOverlay overlay,
                             double heightUnit);

} // namespace my_curriculum

// The "Curriculum" tab of the enrolled student's course screen: one expandable card per chapter
// with its whole duration, and in each its lesson rows, the selected one outlined. Object name
// "curriculumWidget".
QWidget *curriculumWidget(MyCourseController *courses, DashboardController *dashboard, double heightUnit,
                          const BusyOverlay &overlay);

#pragma once

#include "models/course/course_main.h"

#include <QList>
#include <QString>

class DashboardController;
class HomeController;
class QWidget;

namespace curriculum {

// The lessons of chapter in the order of the course's list: those whose chapter id and the
// chapter's id read as the same decimal integer. An id that is no integer matches nothing.
QList<Lesson> chapterLessons(const CourseMain &course, const Chapter &chapter);
// The whole minutes of the lessons' durations: each duration that is not empty, has no "H" and
// reads as a number adds its whole part.
qint64 chapterTotal(const QList<Lesson> &lessons);
// A quiz lesson's quiz title, any other lesson's name; empty when absent.
QString lessonTitle(const Lesson &lesson);
// The header row of chapter card number position (counted from 1): the position, the chapter's
// name on up to two lines, and the total as hours and minutes when it is 1 or more.
QWidget *chapterHeader(int position, const Chapter &chapter, qint64 total);
// What a tap on lesson does: shows the locked warning, or pushes the video or PDF screen, or
// nothing for any other host.
void openLesson(const Lesson &lesson, const DashboardController *dashboard);

} // namespace curriculum

// The Curriculum tab (object name "Tab2"): one expandable card per chapter with its lessons.
QWidget *curriculumWidget(HomeController *home, DashboardController *dashboard);

#pragma once

#include "features/catalogue/views/curriculum_list.h"

class DashboardController;
class HomeController;
class QWidget;

namespace curriculum {

// What a tap on lesson does: shows the locked warning, or pushes the video or PDF screen, or
// nothing for any other host.
void openLesson(const Lesson &lesson, const DashboardController *dashboard);

} // namespace curriculum

// The Curriculum tab (object name "Tab2"): one expandable card per chapter with its lessons.
QWidget *curriculumWidget(HomeController *home, DashboardController *dashboard);

#pragma once

#include <QCoroTask>

#include <functional>

// What every catalogue card does when it is tapped.
namespace course_opening {

// Opens course id under the busy overlay: loads its details, then hands an enrolled student
// over to the learning subsystem's course view and shows anybody else the course details page,
// both on the root stack. The overlay goes as soon as the page is pushed. A tap while an earlier
// opening is still running is ignored.
QCoro::Task<> openCourse(int id);
bool isOpening();

// Opens an enrolled student's course in the learning screens; set from above by those screens,
// which the catalogue does not know.
std::function<QCoro::Task<>(int)> &enrolledCourseOpener();

// Points the live-class controller at class id, starts its details load without waiting and
// pushes the class details page onto the root stack; that page waits for the details itself.
void openClass(int id);

} // namespace course_opening

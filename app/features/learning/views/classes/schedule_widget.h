#pragma once

#include "features/catalogue/controllers/class_schedule.h"

class ClassController;
class DashboardController;
class KeyValueStore;
class LiveClassController;
class QWidget;

namespace my_class {

// The Schedule tab of the student's class: the meetings of the class's provider with their
// times, durations and live, upcoming or ended state (now read once per row as it is built), and
// a live row joins its meeting through joins. Rows of other states take no action.
QWidget *scheduleWidget(ClassController *classes, DashboardController *dashboard, KeyValueStore &box,
                        LiveClassController *joins, const schedule::Clock &now = &DateTime::currentDateTime);

} // namespace my_class

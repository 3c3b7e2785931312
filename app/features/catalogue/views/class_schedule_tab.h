#pragma once

#include "features/catalogue/controllers/class_schedule.h"

class ClassController;
class DashboardController;
class QWidget;

namespace schedule {

// One row of the tab: tinted by the meeting's state at now, the start date, the start and end
// times, the duration and the state's icon (its "state" property: live, upcoming or ended).
QWidget *meetingRow(const Meeting &meeting, const DateTime &now);

} // namespace schedule

// The Schedule tab: one row per meeting with its date, times, duration and state, and the class
// page's docked enrol button. now is read once per row as it is built.
QWidget *scheduleWidget(ClassController *classes, DashboardController *dashboard, double heightUnit,
                        double widthUnit, const schedule::Clock &now = &DateTime::currentDateTime);

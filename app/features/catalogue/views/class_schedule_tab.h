#pragma once

#include "core/json/date_time.h"
#include "models/course/course_main.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ClassController;
class DashboardController;
class QWidget;

namespace schedule {

enum class MeetingState { Live, Upcoming, Ended };

// One meeting as the schedule shows it. Start and end are absent when the meeting's values do
// not give them.
struct Meeting {
    std::optional<DateTime> start;
    std::optional<DateTime> end;
    QString durationText;
};

// The meetings of the class's provider ("Zoom", "Jitsi" or "BBB", matched exactly), in order;
// none for a class without a class part or with another provider.
QList<Meeting> meetingsOf(const CourseMain &details);
// Live while now lies strictly inside the meeting, upcoming before it, ended otherwise (also when
// start or end are missing). Compared in whole milliseconds.
MeetingState stateOf(const Meeting &meeting, const DateTime &now);

using Clock = std::function<DateTime()>;

// One row of the tab: tinted by the meeting's state at now, the start date, the start and end
// times, the duration and the state's icon (its "state" property: live, upcoming or ended).
QWidget *meetingRow(const Meeting &meeting, const DateTime &now);

} // namespace schedule

// The Schedule tab: one row per meeting with its date, times, duration and state, and the class
// page's docked enrol button. now is read once per row as it is built.
QWidget *scheduleWidget(ClassController *classes, DashboardController *dashboard, double heightUnit,
                        double widthUnit, const schedule::Clock &now = &DateTime::currentDateTime);

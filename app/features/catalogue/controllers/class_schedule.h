#pragma once

// The catalogue's reading of a live class's meetings: their times, durations and live, upcoming
// or ended state. The student's class view reads them the same way.

#include "core/json/date_time.h"
#include "models/course/course_main.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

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

} // namespace schedule

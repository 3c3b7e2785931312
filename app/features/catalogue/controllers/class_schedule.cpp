/*
 * Turns the meeting records of three providers into one common form and places a meeting in time
 * relative to a given moment. Each provider stores its times and durations differently, so
 * meetingsOf picks a conversion by host name. stateOf then needs nothing but the resulting start
 * and end.
 */
#include "features/catalogue/controllers/class_schedule.h"

#include "core/i18n/custom_date.h"
#include "core/json/reader.h"

using namespace Qt::StringLiterals;

namespace schedule {

namespace {

const QString hoursSuffix = u" Hr(s)"_s;

// Text that is absent or does not parse as an integer gives no start time.
std::optional<DateTime> fromUnixText(const std::optional<QString> &seconds)
{
    const std::optional<qint64> parsed = seconds ? json::parseInteger(*seconds) : std::nullopt;
    if (!parsed)
        return std::nullopt;
    return DateTime::fromSecsSinceEpoch(*parsed);
}

// A meeting that starts at start and lasts minutes; without minutes it has no end.
Meeting lasting(std::optional<DateTime> start, std::optional<qint64> minutes)
{
    Meeting meeting{.start = start, .end = std::nullopt, .durationText = QString()};
    if (!minutes)
        return meeting;
    // A start at second 1000 with 90 minutes ends at 1000 + 90 * 60 = 6400. Without a start the
    // duration text is still filled in.
    if (start)
        meeting.end = start->addSecs(*minutes * 60);
    meeting.durationText = CustomDate().durationToString(*minutes) + hoursSuffix;
    return meeting;
}

// A JSON 45 is accepted; 45.0 and "45" count as no duration.
std::optional<qint64> wholeMinutes(const std::optional<Json> &value)
{
    if (!value || !(value->is_number_integer() || value->is_number_unsigned()))
        return std::nullopt;
    return value->get<qint64>();
}

} // namespace

QList<Meeting> meetingsOf(const CourseMain &details)
{
    QList<Meeting> meetings;
    if (!details.classData)
        return meetings;
    const ClassData &data = *details.classData;
    const QString host = data.host.value_or(QString());
    if (host == u"Zoom"_s) {
        for (const ZoomMeeting &zoom : data.zoomMeetings.value_or(QList<ZoomMeeting>())) {
            // Zoom records carry their own end time, so the duration serves only as text, here
            // without the hours suffix.
            const std::optional<qint64> minutes =
                zoom.meetingDuration ? json::parseInteger(*zoom.meetingDuration) : std::nullopt;
            meetings << Meeting{.start = zoom.startTime,
                                .end = zoom.endTime,
                                .durationText =
                                    minutes ? CustomDate().durationToString(*minutes) : QString()};
        }
    } else if (host == u"Jitsi"_s) {
        // A missing duration counts as 0 minutes, which makes the end equal to the start, so such
        // a meeting is never Live. A BBB meeting without whole minutes gets no end at all and is
        // Ended even before its start.
        for (const JitsiMeeting &jitsi : data.jitsiMeetings.value_or(QList<JitsiMeeting>()))
            meetings << lasting(fromUnixText(jitsi.datetime), jitsi.duration.value_or(0));
    } else if (host == u"BBB"_s) {
        for (const BbbMeeting &bbb : data.bbbMeetings.value_or(QList<BbbMeeting>()))
            meetings << lasting(fromUnixText(bbb.datetime), wholeMinutes(bbb.duration));
    }
    return meetings;
}

MeetingState stateOf(const Meeting &meeting, const DateTime &now)
{
    if (!meeting.start || !meeting.end)
        return MeetingState::Ended;
    const qint64 start = meeting.start->toMSecsSinceEpoch();
    const qint64 end = meeting.end->toMSecsSinceEpoch();
    const qint64 at = now.toMSecsSinceEpoch();
    // With start 1000 and end 2000, 999 is Upcoming, 1500 is Live, and both 1000 and 2000 are
    // Ended.
    if (start < at && at < end)
        return MeetingState::Live;
    // The test against end matters only when end lies before start.
    if (at < start && at <= end)
        return MeetingState::Upcoming;
    return MeetingState::Ended;
}

} // namespace schedule

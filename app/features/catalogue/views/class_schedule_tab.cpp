#include "features/catalogue/views/class_schedule_tab.h"

#include "features/catalogue/controllers/class_controller.h"
#include "core/json/reader.h"
#include "core/i18n/custom_date.h"
#include "ui/kit/custom_text.h"
#include "features/catalogue/views/class_enrol_button.h"
#include "features/catalogue/views/details_widgets.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace schedule {

namespace {

const QString hoursSuffix = u" Hr(s)"_s;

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
    if (start)
        meeting.end = start->addSecs(*minutes * 60);
    meeting.durationText = CustomDate().durationToString(*minutes) + hoursSuffix;
    return meeting;
}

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
            const std::optional<qint64> minutes =
                zoom.meetingDuration ? json::parseInteger(*zoom.meetingDuration) : std::nullopt;
            meetings << Meeting{.start = zoom.startTime,
                                .end = zoom.endTime,
                                .durationText =
                                    minutes ? CustomDate().durationToString(*minutes) : QString()};
        }
    } else if (host == u"Jitsi"_s) {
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
    if (start < at && at < end)
        return MeetingState::Live;
    if (at < start && at <= end)
        return MeetingState::Upcoming;
    return MeetingState::Ended;
}

} // namespace schedule

namespace {

using schedule::MeetingState;

struct StateLook {
    QColor tint;
    QChar icon;
    QString name;
};

StateLook lookOf(MeetingState state)
{
    switch (state) {
    case MeetingState::Live:
        return {QColor::fromRgba(0xff4caf50), QChar(0xf144), u"live"_s};
    case MeetingState::Upcoming:
        return {QColor::fromRgba(0xff2196f3), QChar(0xf28b), u"upcoming"_s};
    case MeetingState::Ended:
        break;
    }
    return {QColor::fromRgba(0xfff44336), QChar(0xf28d), u"ended"_s};
}

QVBoxLayout *labelledValue(const QString &label, const QString &value)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(CustomText::cartTotal(details::translated(label)));
    StyledLabel *text = CustomText::courseStructure(value);
    text->setObjectName(u"scheduleValue"_s);
    column->addWidget(text);
    return column;
}

QWidget *meetingRow(const schedule::Meeting &meeting, const DateTime &now)
{
    const StateLook look = lookOf(schedule::stateOf(meeting, now));
    QColor tint = look.tint;
    tint.setAlphaF(0.2f);
    auto *row = new RoundedBox([tint](const Theme &) { return tint; }, 10);
    row->setObjectName(u"scheduleRow"_s);
    row->setProperty("state", look.name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(0);

    const CustomDate dates;
    layout->addLayout(
        labelledValue(u"Start Date"_s, meeting.start ? dates.formattedDate(*meeting.start) : QString()));
    layout->addStretch(1);
    layout->addLayout(labelledValue(u"Time (Start-End)"_s, dates.formattedHourOnly(meeting.start) + u" - "_s +
                                                               dates.formattedHourOnly(meeting.end)));
    layout->addStretch(1);
    layout->addLayout(labelledValue(u"Duration"_s, meeting.durationText));
    layout->addStretch(1);
    layout->addWidget(iconLabel(look.icon, 24, [color = look.tint](const Theme &) { return color; }), 0,
                      Qt::AlignVCenter);
    return row;
}

} // namespace

QWidget *scheduleWidget(ClassController *classes, DashboardController *dashboard, double heightUnit,
                        double widthUnit, const schedule::Clock &now)
{
    const CourseMain &item = classes->classDetails();
    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(10, 10, 10, 10);
    const bool zoom = item.classData && item.classData->host == u"Zoom"_s;
    column->setSpacing(zoom ? 5 : 0);
    for (const schedule::Meeting &meeting : schedule::meetingsOf(item))
        column->addWidget(meetingRow(meeting, now()));
    column->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"scheduleList"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(list);

    auto *tab = new FloatingButtonArea(scroll, 0);
    tab->setObjectName(u"scheduleTabContent"_s);
    dockClassEnrolButton(tab, classes, dashboard, heightUnit, widthUnit);
    return tab;
}

#include "features/catalogue/views/class_schedule_tab.h"

#include "core/i18n/translations.h"

#include "features/catalogue/controllers/class_controller.h"
#include "core/i18n/custom_date.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/reading_direction.h"
#include "features/catalogue/views/class_enrol_button.h"
#include "ui/kit/tap_area.h"
#include "ui/kit/themed_text.h"
#include "features/catalogue/views/details_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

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
    column->addWidget(CustomText::cartTotal(i18n::translated(label)));
    StyledLabel *text = CustomText::courseStructure(value);
    text->setObjectName(u"scheduleValue"_s);
    // Times read left to right; the value still starts on the reading side, under its label.
    alignStart(text);
    column->addWidget(text);
    return column;
}

} // namespace

QWidget *schedule::meetingRow(const Meeting &meeting, const DateTime &now)
{
    const StateLook look = lookOf(schedule::stateOf(meeting, now));
    QColor tint = look.tint;
    tint.setAlphaF(0.2f);
    auto *row = new RoundedBox([tint](const Theme &) { return tint; }, 10);
    row->setObjectName(u"scheduleRow"_s);
    row->setProperty("state", look.name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);

    // The three columns share the row equally rather than by their texts' widths, so that they
    // line up from row to row and sit at the same places, mirrored, in every language.
    const CustomDate dates;
    layout->addLayout(
        labelledValue(u"Start Date"_s, meeting.start ? dates.formattedDate(*meeting.start) : QString()), 1);
    // Each time is isolated too: its Arabic day period would otherwise pull the dash and the
    // next time into its own right-to-left run ("06:26 AM 07:26 - AM" with the words swapped).
    layout->addLayout(labelledValue(u"Time (Start-End)"_s,
                                    i18n::leftToRight(i18n::leftToRight(dates.formattedHourOnly(meeting.start)) +
                                                      u" - "_s +
                                                      i18n::leftToRight(dates.formattedHourOnly(meeting.end)))),
                      1);
    layout->addLayout(labelledValue(u"Duration"_s, meeting.durationText), 1);
    layout->addWidget(iconLabel(look.icon, 24, [color = look.tint](const Theme &) { return color; }), 0,
                      Qt::AlignVCenter);
    return row;
}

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
        column->addWidget(schedule::meetingRow(meeting, now()));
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

/*
 * Builds the scrolling list of a class's meetings, each row wrapped in a button. scheduleWidget
 * reads the class details, works out which meetings are live and connects only those rows to the
 * join controller. Nothing here watches the clock or the details, so a row keeps the state it was
 * built with until the whole widget is built again.
 */
#include "features/learning/views/classes/schedule_widget.h"

#include "config/themes.h"
#include "features/catalogue/controllers/class_controller.h"
#include "features/catalogue/views/class_schedule_tab.h"
#include "ui/kit/tap_area.h"
#include "features/learning/controllers/live_class_controller.h"
#include "session/dashboard_controller.h"

#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSchedule, "velmora.schedule", QtInfoMsg)

namespace {

// A schedule row that takes taps and, when live, the keyboard: Tab reaches it, Enter or Space
// joins, and a ring marks the focus.
class MeetingRowButton : public TapArea {
public:
    // The row must already carry its "state" property, which gives the button its name; the layout
    // makes the row a child of the button.
    MeetingRowButton(QWidget *row, bool live)
    {
        // "liveMeetingRow", "upcomingMeetingRow" or "endedMeetingRow".
        setObjectName(row->property("state").toString() + u"MeetingRow"_s);
        setProperty("state", row->property("state"));
        setFocusPolicy(live ? Qt::StrongFocus : Qt::NoFocus);
        setCursor(live ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // Makes Qt send the hover events that event() answers with a repaint.
        setAttribute(Qt::WA_Hover, live);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(row);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // QAbstractButton reacts to Space by itself but not to Enter, so only Enter is added and
        // other keys go on to the base class.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        TapArea::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus() && !underMouse())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor mark = Themes::current().primaryColor;
        // Focus takes precedence over hover: the ring has the full colour with focus and is
        // fainter under the mouse alone.
        if (!hasFocus())
            mark.setAlpha(110);
        painter.setPen(QPen(mark, 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so moving the path in by 1 keeps the whole
        // stroke inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        return TapArea::event(event);
    }
};

} // namespace

namespace my_class {

QWidget *scheduleWidget(ClassController *classes, DashboardController *dashboard, KeyValueStore &box,
                        LiveClassController *joins, const schedule::Clock &now)
{
    Q_UNUSED(box); // the token is read at the tap, through the one owner of its key
    const CourseMain &item = classes->classDetails();
    const std::optional<QString> host = item.classData ? item.classData->host : std::nullopt;
    qCInfo(lcSchedule).noquote() << "live class provider:" << host.value_or(u"none"_s);

    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(10, 10, 10, 10);
    // A missing host compares unequal to "Zoom" and gets no spacing.
    column->setSpacing(host == u"Zoom"_s ? 5 : 0);
    for (const live_class::LiveMeeting &meeting : live_class::liveMeetingsOf(item)) {
        // One instant serves both the live test and the drawn row, so the two cannot disagree when
        // a meeting is just starting or ending.
        const DateTime at = now();
        const bool live = schedule::stateOf(meeting.times, at) == schedule::MeetingState::Live;
        auto *row = new MeetingRowButton(schedule::meetingRow(meeting.times, at), live);
        if (live) {
            // The meeting is copied because the loop variable is gone by the time of the click.
            // The controllers are held as plain pointers and must outlive the row; the profile is
            // read at the click.
            QObject::connect(row, &QAbstractButton::clicked, row, [joins, dashboard, meeting] {
                joins->joinMeeting(meeting, dashboard->profileData);
            });
        }
        column->addWidget(row);
    }
    // Keeps the rows at the top when they do not fill the height.
    column->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"myClassSchedule"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the width of the view, so no horizontal bar is needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(list);
    return scroll;
}

} // namespace my_class

#pragma once

// The rules of the student's live classes that need no screen: which meetings a class lists with
// what a join needs of each, what a meeting page may navigate to, and which of its permission
// requests are granted.

#include "features/catalogue/controllers/class_schedule.h"
#include "models/course/course_main.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QUrl>

namespace live_class {

enum class Provider { Zoom, Jitsi, BigBlueButton };

// One meeting of the schedule: its times and duration as the catalogue's schedule reads them,
// and what joining it takes.
struct LiveMeeting {
    Provider provider = Provider::Zoom;
    schedule::Meeting times;
    QString meetingId; // the Zoom meeting number, the Jitsi room or the BigBlueButton meeting
    QString password;  // Zoom only
    QString topic;     // Jitsi only
};

// The meetings of the class's provider in list order ("Zoom", "Jitsi" or "BBB", matched exactly);
// none without a class part or for another provider.
QList<LiveMeeting> liveMeetingsOf(const CourseMain &details);

// What a meeting page does with a navigation.
enum class Navigation {
    Allow,            // web content the page may show
    Refuse,           // never loaded: local files, scripts in the address bar, unknown schemes
    AskSystemHandler, // a meeting application's or a mail or phone link: the system's, when it has a handler
};
Navigation navigationFor(const QUrl &target);

// The origins a meeting page trusts: the one of the address it opened with, and the one its first
// load ended on after redirects.
class MeetingOrigins {
public:
    explicit MeetingOrigins(const QUrl &meetingAddress);
    // Called with each address the first load reaches, until it has finished.
    void firstLoadReached(const QUrl &address);
    void firstLoadFinished() { m_settled = true; }
    bool contains(const QUrl &origin) const;

private:
    QList<QUrl> m_origins;
    bool m_settled = false;
};

// What a page asks to use.
enum class Device { Camera = 0x1, Microphone = 0x2, ScreenCapture = 0x4, Other = 0x8 };
Q_DECLARE_FLAGS(Devices, Device)

// Camera, microphone and screen capture, for a trusted origin only; nothing else for anyone.
bool grants(const QUrl &origin, Devices devices, const MeetingOrigins &origins);

} // namespace live_class

Q_DECLARE_OPERATORS_FOR_FLAGS(live_class::Devices)

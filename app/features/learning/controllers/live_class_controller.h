#pragma once

#include "core/controller.h"
#include "core/rx.h"
#include "features/learning/controllers/live_class_rules.h"
#include "models/user/user.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// Joins the live meetings of the student's open class. The meeting pages are the screens' to
// open: the controller asks for them by its ...Requested signals. One join runs at a time; a tap
// while one runs is ignored. Registered for the class page that shows the schedule.
class LiveClassController : public Controller {
    Q_OBJECT
public:
    Rx<bool> isJoining{false};

    // Joins a meeting that is live: Zoom through the system's handler of the Zoom application's
    // link when it has one, else the web client; Jitsi on its options page; BigBlueButton after the
    // backend has given its start address.
    QCoro::Task<> joinMeeting(live_class::LiveMeeting meeting, User student);

signals:
    void zoomWebClientRequested(const QString &url);
    void jitsiMeetingRequested(const QString &meetingId, const QString &topic, const QString &userName,
                               const QString &userEmail);
    // The answer's "url", which may be missing.
    void bigBlueButtonRequested(const std::optional<QString> &url);

private:
    QCoro::Task<> joinZoom(live_class::LiveMeeting meeting);
    QCoro::Task<> joinBigBlueButton(live_class::LiveMeeting meeting, User student);
};

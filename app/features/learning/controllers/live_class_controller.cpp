/*
 * Takes a tap on a live meeting to the page or application that can join it. joinMeeting raises
 * isJoining, picks the path by provider and lowers the flag when that path ends. Zoom first asks
 * the system about its application link, Jitsi needs only a signal, and BigBlueButton waits for
 * the backend's answer. Both waiting paths may outlast the controller, so their waits are guarded
 * by whileAlive or a QPointer.
 */
#include "features/learning/controllers/live_class_controller.h"

#include "core/async/while_alive.h"
#include "core/i18n/translations.h"
#include "core/notices/notice.h"
#include "engine/app_api.h"
#include "engine/services/url_launcher.h"
#include "services/live_class_api.h"
#include "services/remote_services.h"

#include <QCoroFuture>
#include <QFuture>
#include <QLoggingCategory>
#include <QPointer>
#include <QPromise>

#include <memory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLiveClass, "velmora.live_class", QtInfoMsg)

namespace {

const QColor deepOrange = QColor::fromRgba(0xffff5722);
const QColor red = QColor::fromRgba(0xfff44336);

void showNotice(const QString &title, const QString &message, Notice::Position position,
                const QColor &background)
{
    Notice notice;
    notice.title = title;
    notice.message = message;
    notice.position = position;
    notice.background = background;
    notice.textColor = Qt::white;
    notices::show(notice);
}

// Whether the system has a handler for url; false without a launcher.
QCoro::Task<bool> systemCanOpen(QUrl url)
{
    const std::shared_ptr<engine::UrlLauncher> launcher = engine::service<engine::UrlLauncher>();
    if (!launcher)
        co_return false;
    // QPromise can only be moved, so a shared pointer lets the callback hold it by copy. The
    // future stores the result, so an answer given before the await below is not lost.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> answer = promise->future();
    launcher->canLaunch(url, [promise](bool can) {
        promise->addResult(can);
        promise->finish();
    });
    co_return co_await answer;
}

} // namespace

QCoro::Task<> LiveClassController::joinMeeting(live_class::LiveMeeting meeting, User student)
{
    if (isJoining())
        co_return;
    isJoining.set(true);
    switch (meeting.provider) {
    case live_class::Provider::Zoom:
        co_await async::whileAlive(this, joinZoom(meeting));
        break;
    case live_class::Provider::Jitsi:
        emit jitsiMeetingRequested(meeting.meetingId, meeting.topic, student.name.value_or(QString()),
                                   student.email.value_or(QString()));
        break;
    case live_class::Provider::BigBlueButton:
        co_await async::whileAlive(this, joinBigBlueButton(meeting, student));
        break;
    }
    // The cases break instead of returning so that each one gets here; a flag left true would make
    // every later tap be ignored.
    isJoining.set(false);
}

QCoro::Task<> LiveClassController::joinZoom(live_class::LiveMeeting meeting)
{
    // The controller can be destroyed while the system is being asked, so self is tested before
    // the signal is emitted. The launch branch uses no member and needs no test.
    QPointer<LiveClassController> self(this);
    const QUrl application(RemoteServices::getJoinMeetingUrlApp(meeting.meetingId, meeting.password));
    if (co_await systemCanOpen(application)) {
        // The Zoom application takes over; the student stays on the schedule.
        if (const auto launcher = engine::service<engine::UrlLauncher>())
            launcher->launch(application);
        co_return;
    }
    if (self)
        emit zoomWebClientRequested(
            RemoteServices::getJoinMeetingUrlWeb(meeting.meetingId, meeting.password));
}

QCoro::Task<> LiveClassController::joinBigBlueButton(live_class::LiveMeeting meeting, User student)
{
    const Result<Json> answer = co_await async::whileAlive(
        this, live_class_api::getBbbStartUrl(meeting.meetingId, student.name.value_or(QString())));
    // Status 0 is logged without a notice; other errors go on to the red one below.
    if (answer.isError() && answer.status() == 0) {
        // No answer at all: the row stays as it was.
        qCInfo(lcLiveClass).noquote() << "no start address:" << answer.message();
        co_return;
    }
    if (!answer || !answer->is_object()) {
        showNotice(i18n::translated(u"Error"_s), i18n::translated(u"Unable to start live class"_s),
                   Notice::Position::Top, red);
        co_return;
    }
    // value throws on anything but an object, hence the check above. A missing "status" reads as
    // null and counts as not running.
    const Json status = answer->value("status", Json());
    if (!(status.is_string() && status.get<std::string>() == "running")) {
        showNotice(i18n::translated(u"Waiting"_s), u"The Live Class haven't started yet"_s,
                   Notice::Position::Bottom, deepOrange);
        co_return;
    }
    // The signal goes out even without a text "url"; the receiver then gets nullopt and has to
    // handle it.
    const Json url = answer->value("url", Json());
    emit bigBlueButtonRequested(
        url.is_string() ? std::optional(QString::fromStdString(url.get<std::string>())) : std::nullopt);
}

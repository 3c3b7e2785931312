/*
 * Decides, without any screen, what a class offers to join and what its meeting page may do.
 * liveMeetingsOf pairs the provider's meetings with their times, and navigationFor sorts addresses
 * by scheme alone. MeetingOrigins starts from the opening address, grows while the first load runs
 * and is fixed by firstLoadFinished. grants then checks a device request against that list.
 */
#include "features/learning/controllers/live_class_rules.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace live_class {

QList<LiveMeeting> liveMeetingsOf(const CourseMain &details)
{
    // The catalogue's reading gives one entry per meeting of the provider's list, in order.
    const QList<schedule::Meeting> times = schedule::meetingsOf(details);
    QList<LiveMeeting> meetings;
    // The dereference of classData below relies on meetingsOf returning nothing when there is no
    // class part.
    if (times.isEmpty())
        return meetings;
    const ClassData &data = *details.classData;
    const QString host = data.host.value_or(QString());
    // i steps through times alongside the provider's list, so both must have the same length and
    // order; at() does not accept an index past the end.
    qsizetype i = 0;
    if (host == u"Zoom"_s) {
        for (const ZoomMeeting &zoom : *data.zoomMeetings)
            meetings << LiveMeeting{.provider = Provider::Zoom,
                                    .times = times.at(i++),
                                    .meetingId = zoom.meetingId.value_or(QString()),
                                    .password = zoom.password.value_or(QString()),
                                    .topic = zoom.topic.value_or(QString())};
    } else if (host == u"Jitsi"_s) {
        for (const JitsiMeeting &jitsi : *data.jitsiMeetings)
            meetings << LiveMeeting{.provider = Provider::Jitsi,
                                    .times = times.at(i++),
                                    .meetingId = jitsi.meetingId.value_or(QString()),
                                    .password = QString(),
                                    .topic = jitsi.topic.value_or(QString())};
    } else if (host == u"BBB"_s) {
        for (const BbbMeeting &bbb : *data.bbbMeetings)
            meetings << LiveMeeting{.provider = Provider::BigBlueButton,
                                    .times = times.at(i++),
                                    .meetingId = bbb.meetingId.value_or(QString()),
                                    .password = QString(),
                                    .topic = bbb.topic.value_or(QString())};
    }
    return meetings;
}

Navigation navigationFor(const QUrl &target)
{
    static const QSet<QString> web{u"http"_s, u"https"_s, u"data"_s, u"about"_s, u"chrome"_s};
    static const QSet<QString> handedOn{u"zoomus"_s, u"zoommtg"_s, u"mailto"_s, u"tel"_s};
    // A target without a scheme gives an empty text, which is in neither set and is refused, as
    // "file" and "javascript" are.
    const QString scheme = target.scheme().toLower();
    if (web.contains(scheme))
        return Navigation::Allow;
    if (handedOn.contains(scheme))
        return Navigation::AskSystemHandler;
    return Navigation::Refuse;
}

namespace {

QUrl originOf(const QUrl &address)
{
    QUrl origin;
    origin.setScheme(address.scheme().toLower());
    origin.setHost(address.host().toLower());
    // The default port is written out so that an https address with port 443 and one without a
    // port compare equal. Other schemes keep -1, meaning no port, unless they name one.
    origin.setPort(address.port(address.scheme() == u"https"_s  ? 443
                                : address.scheme() == u"http"_s ? 80
                                                                : -1));
    return origin;
}

} // namespace

MeetingOrigins::MeetingOrigins(const QUrl &meetingAddress)
{
    // An opening address without a host leaves the list empty.
    if (meetingAddress.isValid() && !meetingAddress.host().isEmpty())
        m_origins << originOf(meetingAddress);
}

void MeetingOrigins::firstLoadReached(const QUrl &address)
{
    // Once the first load has settled, later navigation cannot add an origin.
    if (m_settled || !address.isValid() || address.host().isEmpty())
        return;
    const QUrl origin = originOf(address);
    if (!m_origins.contains(origin))
        m_origins << origin;
}

bool MeetingOrigins::contains(const QUrl &origin) const
{
    if (!origin.isValid() || origin.host().isEmpty())
        return false;
    return m_origins.contains(originOf(origin));
}

bool grants(const QUrl &origin, Devices devices, const MeetingOrigins &origins)
{
    const Devices capture = Device::Camera | Device::Microphone | Device::ScreenCapture;
    // One device outside the three refuses the whole request: Camera with Other is 0x9, and
    // masking leaves 0x8. Camera with Microphone is 0x3 and leaves nothing, so the origin decides.
    // An empty request is refused.
    if (!devices || (devices & ~capture))
        return false;
    return origins.contains(origin);
}

} // namespace live_class

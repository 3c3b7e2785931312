/*
 * Turns meeting options into a pushed page and reports that meeting's progress to listeners.
 * join() checks the room, the address and the navigator before it makes a page, then hands the
 * page its own listener. The page's load signals and its destructor drive notify(), and three
 * flags in the page keep an event from being reported twice.
 */
#include "features/learning/views/meetings/jitsi_meet.h"

#include "features/learning/views/meetings/meeting_pages.h"
#include "features/learning/views/meetings/meeting_web_view.h"
#include "ui/kit/reading_direction.h"
#include "ui/navigator.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

JitsiMeet &JitsiMeet::instance()
{
    static JitsiMeet client;
    return client;
}

void JitsiMeet::addListener(JitsiMeetingListener listener)
{
    m_listeners.append(std::move(listener));
}

void JitsiMeet::removeAllListeners()
{
    m_listeners.clear();
}

JitsiMeet::JoinAnswer JitsiMeet::join(const JitsiMeetingOptions &options, JitsiMeetingListener listener)
{
    if (options.room.isEmpty())
        return {false, u"no room to join"_s};
    const QUrl address = jitsi::meetingAddress(options, jitsi::defaultServer());
    if (!address.isValid())
        return {false, u"no usable meeting server"_s};
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return {false, u"no window to show the meeting in"_s};
    navigator->push(new JitsiMeetingPage(address, std::move(listener)));
    // The answer says that the page was pushed, not that the meeting has loaded; a load that fails
    // later is told through onConferenceTerminated.
    return {true, QString()};
}

void JitsiMeet::notify(Event event, const JitsiMeetingListener &own, const QVariantMap &message) const
{
    const auto call = [event, &message](const JitsiMeetingListener &listener) {
        const std::function<void(const QVariantMap &)> &callback =
            event == Event::WillJoin ? listener.onConferenceWillJoin
            : event == Event::Joined ? listener.onConferenceJoined
                                     : listener.onConferenceTerminated;
        if (callback)
            callback(message);
    };
    // A callback may add or remove listeners.
    const QList<JitsiMeetingListener> everyMeeting = m_listeners;
    for (const JitsiMeetingListener &listener : everyMeeting)
        call(listener);
    // The meeting's own listener comes after the shared ones, and an unset callback is skipped in
    // both.
    call(own);
}

JitsiMeetingPage::JitsiMeetingPage(const QUrl &address, JitsiMeetingListener listener, QWidget *parent)
    : QWidget(parent)
    , m_listener(std::move(listener))
    , m_message{{u"url"_s, address.adjusted(QUrl::RemoveFragment).toString()}}
    , m_web(new MeetingWebView(address, this))
{
    setObjectName(u"jitsiMeetingPage"_s);
    setAutoFillBackground(true);
    followReadingDirection(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(meeting_pages::backBar(this, u"leaveMeeting"_s));
    layout->addWidget(m_web, 1);

    connect(m_web, &MeetingWebView::loadStarted, this, [this] {
        // A reload starts loading again, so only the first start of this page counts as "will
        // join".
        if (std::exchange(m_started, true))
            return;
        JitsiMeet::instance().notify(JitsiMeet::Event::WillJoin, m_listener, m_message);
    });
    connect(m_web, &MeetingWebView::loadFinished, this, [this](const QUrl &, bool ok) {
        // The first result decides: once joined, a later failed load does not end the meeting,
        // which then ends with the page.
        if (m_terminated || m_joined)
            return;
        if (ok) {
            m_joined = true;
            JitsiMeet::instance().notify(JitsiMeet::Event::Joined, m_listener, m_message);
        } else {
            m_terminated = true;
            JitsiMeet::instance().notify(JitsiMeet::Event::Terminated, m_listener, m_message);
        }
    });
}

JitsiMeetingPage::~JitsiMeetingPage()
{
    // A page closed before it started loading reports nothing, and after a failed load the end has
    // already been told.
    if (m_started && !m_terminated)
        JitsiMeet::instance().notify(JitsiMeet::Event::Terminated, m_listener, m_message);
}

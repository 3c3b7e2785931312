#pragma once

#include "features/learning/controllers/jitsi_meeting_options.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class MeetingWebView;

// Callbacks of a Jitsi meeting, each given a message: {"url": the meeting address without its
// options}.
struct JitsiMeetingListener {
    std::function<void(const QVariantMap &)> onConferenceWillJoin;
    std::function<void(const QVariantMap &)> onConferenceJoined;
    std::function<void(const QVariantMap &)> onConferenceTerminated;
};

// The desktop's Jitsi meeting client: a meeting runs as the meeting server's web page in a page
// of its own, pushed over the screen that joined it. "Will join" comes when the page starts to
// load, "joined" when it has loaded, "terminated" when it fails to load or is closed.
class JitsiMeet {
public:
    struct JoinAnswer {
        bool ok = false;
        QString message;
    };

    static JitsiMeet &instance();

    // A listener for every meeting.
    void addListener(JitsiMeetingListener listener);
    void removeAllListeners();
    int listenerCount() const { return int(m_listeners.size()); }

    // Opens the meeting page for options; listener hears this meeting alone. Fails without a room,
    // without a usable server address, or without a window to show it in.
    JoinAnswer join(const JitsiMeetingOptions &options, JitsiMeetingListener listener = {});

private:
    friend class JitsiMeetingPage;
    enum class Event { WillJoin, Joined, Terminated };
    void notify(Event event, const JitsiMeetingListener &own, const QVariantMap &message) const;

    QList<JitsiMeetingListener> m_listeners;
};

// The page of one running meeting; closing it ends the meeting.
class JitsiMeetingPage : public QWidget {
    Q_OBJECT
public:
    JitsiMeetingPage(const QUrl &address, JitsiMeetingListener listener, QWidget *parent = nullptr);
    ~JitsiMeetingPage() override;

    MeetingWebView *webView() const { return m_web; }

private:
    JitsiMeetingListener m_listener;
    QVariantMap m_message;
    MeetingWebView *m_web;
    bool m_started = false;
    bool m_joined = false;
    bool m_terminated = false;
};

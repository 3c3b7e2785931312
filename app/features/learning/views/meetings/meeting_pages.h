#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class MeetingWebView;

// The Zoom web client of a meeting, when the Zoom application cannot be launched: the whole page
// is the meeting's web view; the back action leaves it.
class ZoomLaunchMeeting : public QWidget {
    Q_OBJECT
public:
    explicit ZoomLaunchMeeting(const QString &url, QWidget *parent = nullptr);

    const QString url;
    MeetingWebView *webView() const { return m_web; }

private:
    MeetingWebView *m_web;
};

// The join address of a started BigBlueButton meeting, under a plain top bar with a back arrow.
// Without an address the web view stays empty.
class BigBlueButtonTest : public QWidget {
    Q_OBJECT
public:
    explicit BigBlueButtonTest(const std::optional<QString> &url, QWidget *parent = nullptr);

    const std::optional<QString> url;
    MeetingWebView *webView() const { return m_web; }

private:
    MeetingWebView *m_web;
};

namespace meeting_pages {
// A top bar with a back arrow (mirrored under Arabic) that closes page.
QWidget *backBar(QWidget *page, const QString &backName);
} // namespace meeting_pages

#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class MeetingWebView;

class QToolButton;

// The Zoom web client of a meeting, when the Zoom application cannot be launched: the whole page
// is the meeting's web view, with a small back button floating over its top corner on the
// reading side; that button and the back action leave it.
class ZoomLaunchMeeting : public QWidget {
    Q_OBJECT
public:
    explicit ZoomLaunchMeeting(const QString &url, QWidget *parent = nullptr);

    const QString url;
    MeetingWebView *webView() const { return m_web; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeBack();

    MeetingWebView *m_web;
    QToolButton *m_back;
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

#pragma once

#include "engine/services/web_view.h"
#include "features/learning/controllers/live_class_rules.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QProgressBar;

// The web view of a meeting page with a thin progress bar over its top edge while a page loads.
// Scripts run and media plays without a gesture; scripts open no windows and nothing reads local
// files. Camera, microphone and screen capture are granted to the meeting's own origin alone;
// mail, phone and Zoom-application links go to the system when it has a handler for them; local
// files, script addresses and other schemes are never opened.
class MeetingWebView : public QWidget {
    Q_OBJECT
public:
    // An address that is not http or https is not loaded: the view stays empty.
    explicit MeetingWebView(const QUrl &address, QWidget *parent = nullptr);

    // Loading progress of the current page, 0 to 1.
    double progress() const { return m_progress; }
    QProgressBar *progressBar() const { return m_bar; }
    // Null when the browser engine could not be loaded.
    engine::WebView *webView() const { return m_view; }

signals:
    void loadStarted(const QUrl &url);
    void loadFinished(const QUrl &url, bool ok);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setProgress(int percent);

    QPointer<engine::WebView> m_view;
    QProgressBar *m_bar;
    live_class::MeetingOrigins m_origins;
    double m_progress = 0;
};

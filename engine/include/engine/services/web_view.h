#pragma once

#include "engine/service.h"

#include <QFlags>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>

namespace engine {

struct WebViewSettings {
    bool javaScriptEnabled = true;
    bool javaScriptCanOpenWindows = false; // a window a script opens replaces the current page
    bool mediaPlaybackRequiresUserGesture = true;
    bool localContentCanAccessFileUrls = false;
    bool showScrollBars = true;
    // Lets the view's pages post messages to the application (WebViewHandlers::message) with
    // window.appChannel.post(name, data). Only views that ask for it carry the channel.
    bool messageChannel = false;
    // Links to other applications (mailto:, tel:, ...) reach the navigation handler only when the
    // student's own input (a click, a key) led to them; those a script follows by itself are
    // dropped by the engine.
    bool otherAppLinksNeedUserGesture = false;
};

struct WebNavigationRequest {
    QUrl url;
    bool isMainFrame = true;
};

enum class WebResource { Camera = 0x1, Microphone = 0x2, ScreenCapture = 0x4, Other = 0x8 };
Q_DECLARE_FLAGS(WebResources, WebResource)
Q_DECLARE_OPERATORS_FOR_FLAGS(WebResources)

struct WebPermissionRequest {
    QUrl origin;
    WebResources resources;
};

// Callbacks of one web view. Each may be left empty.
struct WebViewHandlers {
    // Asked for every navigation. decide may be called at once or later; until it is called the
    // navigation waits. A later "allow" resumes main-frame navigations only.
    std::function<void(const WebNavigationRequest &, std::function<void(bool allow)> decide)> navigation;
    // Asked for camera, microphone and screen capture requests of a page. Without a handler every
    // request is denied.
    std::function<void(const WebPermissionRequest &, std::function<void(bool grant)> answer)> permission;
    std::function<void(const QUrl &)> loadStarted;
    std::function<void(const QUrl &, bool ok)> loadFinished;
    std::function<void(int percent)> progress;
    std::function<void(const QUrl &)> urlChanged;
    // A message a page posted over the channel (WebViewSettings::messageChannel): its name and its
    // data as JSON text. Messages arrive in the order they were posted, on the UI thread.
    std::function<void(const QString &name, const QString &json)> message;
};

// An embedded browser widget; it belongs to its parent like any other widget.
class WebView : public QWidget {
public:
    virtual void setHandlers(WebViewHandlers handlers) = 0;
    virtual void load(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    // result is not called once the view is destroyed.
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> result = {}) = 0;
    // Shows a page made by the application. baseUrl is the page's address and origin: relative
    // addresses resolve against it, but nothing is fetched from it.
    virtual void loadHtml(const QString &html, const QUrl &baseUrl)
    {
        Q_UNUSED(baseUrl);
        load(QUrl(QStringLiteral("data:text/html;charset=utf-8;base64,") +
                  QString::fromLatin1(html.toUtf8().toBase64())));
    }

protected:
    using QWidget::QWidget;
};

// Makes web views. The browser engine is loaded on the first create, not at start-up.
class WebViewFactory : public Service {
public:
    static constexpr const char *identifier = "web_view";

    // nullptr when the browser engine cannot be loaded (the reason is printed).
    virtual WebView *create(const WebViewSettings &settings, QWidget *parent = nullptr) = 0;
};

} // namespace engine

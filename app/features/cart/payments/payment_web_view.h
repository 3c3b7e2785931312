#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

#include "engine/services/web_view.h"

// The web view of the payment pages, made through the engine's web-view service with the rules
// every payment page shares: scripts on, pop-ups only where the page asks for them, no file
// access, every permission request denied, "file:" and "javascript:" navigations refused, and
// links to other applications handed to the system only for mailto: and tel:, only when the
// student clicked them in the page's own main frame and a handler exists.
class PaymentWebView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool popUps = false;         // a window a script opens replaces the page
        bool messageChannel = false; // the page may post messages (onMessage)
        bool autoplay = false;       // media may play without a user gesture
    };

    explicit PaymentWebView(Options options, QWidget *parent = nullptr);
    ~PaymentWebView() override;

    // False when the browser engine could not be loaded; the widget then says so.
    bool isAvailable() const { return m_view != nullptr; }

    void load(const QUrl &url);
    void loadHtml(const QString &html, const QUrl &baseUrl);
    QUrl url() const;
    // Scripts of the application's own (tests drive the fake services' pages with them).
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> result = {});

    // Asked first for every navigation to a web address; true catches it: it is not loaded.
    std::function<bool(const QUrl &)> catchNavigation;
    std::function<void(const QUrl &)> onLoadStarted;
    // A load has ended, whether it succeeded (ok) or not.
    std::function<void(const QUrl &, bool ok)> onLoadFinished;
    std::function<void(const QUrl &)> onUrlChanged;
    std::function<void(int percent)> onProgress;
    std::function<void(const QString &name, const QString &json)> onMessage;

    // The navigation rule for one address, exposed for tests: the address is allowed in the view.
    static bool isWebAddress(const QUrl &url);

private:
    QPointer<engine::WebView> m_view;
};

/*
 * Wraps the engine's web view in a widget with fixed settings and passes its events on to the
 * callbacks a payment page assigns. The constructor creates the view and installs the handlers;
 * when no view can be made it shows a label instead, and the loading methods then do nothing. A
 * navigation goes through one handler, which decides whether the view may load it and whether a
 * mail or phone address goes to the system. A page should assign its callbacks before the first
 * load, or it misses that load's events.
 */
#include "features/cart/payments/payment_web_view.h"

#include "core/i18n/translations.h"
#include "engine/app_api.h"
#include "engine/service.h"
#include "engine/services/url_launcher.h"
#include "engine/services/web_view.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A payment page may offer to write or call the service; nothing else leaves the view.
bool isLauncherScheme(const QString &scheme)
{
    // The comparison is case-sensitive, so the caller passes the scheme in lower case.
    return scheme == u"mailto" || scheme == u"tel";
}

} // namespace

PaymentWebView::PaymentWebView(Options options, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    engine::WebViewSettings settings;
    settings.javaScriptEnabled = true;
    settings.javaScriptCanOpenWindows = options.popUps;
    settings.mediaPlaybackRequiresUserGesture = !options.autoplay;
    settings.localContentCanAccessFileUrls = false;
    settings.messageChannel = options.messageChannel;
    // A script, or a frame of another site inside the page, must not start another application.
    settings.otherAppLinksNeedUserGesture = true;
    const auto factory = engine::service<engine::WebViewFactory>();
    // A missing service and a factory that returns null both leave m_view null, which is what
    // isAvailable reports.
    m_view = factory ? factory->create(settings, this) : nullptr;
    if (!m_view) {
        auto *label = new QLabel(i18n::translated(u"The payment page cannot be shown on this computer."_s), this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
        return;
    }
    layout->addWidget(m_view);

    engine::WebViewHandlers handlers;
    // The handlers capture a guarded pointer instead of this, so a call that arrives after the
    // widget is gone touches no destroyed member. Callbacks are looked up at call time, so a page
    // may set or replace them after construction.
    QPointer<PaymentWebView> self(this);
    handlers.navigation = [self](const engine::WebNavigationRequest &request, std::function<void(bool)> decide) {
        if (!self) {
            decide(false);
            return;
        }
        const QUrl &url = request.url;
        if (isWebAddress(url)) {
            // Only a main-frame request is offered to catchNavigation; a frame inside the page
            // loads its web address without the page being asked.
            const bool caught = request.isMainFrame && self->catchNavigation && self->catchNavigation(url);
            decide(!caught);
            return;
        }
        // The refusal comes first, so the view has its answer without waiting for canLaunch's
        // callback.
        decide(false);
        // Only the page's own link that the student clicked, and only where a handler exists.
        if (request.isMainFrame && isLauncherScheme(url.scheme().toLower())) {
            if (const auto launcher = engine::service<engine::UrlLauncher>()) {
                launcher->canLaunch(url, [launcher, url](bool handled) {
                    if (handled)
                        launcher->launch(url);
                });
            }
        }
    };
    // No permission handler: the service denies every request.
    handlers.loadStarted = [self](const QUrl &url) {
        if (self && self->onLoadStarted)
            self->onLoadStarted(url);
    };
    handlers.loadFinished = [self](const QUrl &url, bool ok) {
        if (self && self->onLoadFinished)
            self->onLoadFinished(url, ok);
    };
    handlers.urlChanged = [self](const QUrl &url) {
        if (self && self->onUrlChanged)
            self->onUrlChanged(url);
    };
    handlers.progress = [self](int percent) {
        if (self && self->onProgress)
            self->onProgress(percent);
    };
    handlers.message = [self](const QString &name, const QString &json) {
        if (self && self->onMessage)
            self->onMessage(name, json);
    };
    m_view->setHandlers(std::move(handlers));
}

PaymentWebView::~PaymentWebView() = default;

bool PaymentWebView::isWebAddress(const QUrl &url)
{
    // The list is closed: a scheme that is not in it, such as blob, is refused in the main frame
    // and in inner frames alike.
    const QString scheme = url.scheme().toLower();
    // "data:" and "about:" are the application's own local pages and blank frames.
    return scheme == u"http" || scheme == u"https" || scheme == u"data" || scheme == u"about";
}

void PaymentWebView::load(const QUrl &url)
{
    if (m_view)
        m_view->load(url);
}

void PaymentWebView::loadHtml(const QString &html, const QUrl &baseUrl)
{
    if (m_view)
        m_view->loadHtml(html, baseUrl);
}

QUrl PaymentWebView::url() const
{
    return m_view ? m_view->url() : QUrl();
}

// Without a view the script is dropped and result is not called, so a caller must not depend on
// the callback to go on.
void PaymentWebView::runJavaScript(const QString &script, std::function<void(const QVariant &)> result)
{
    if (m_view)
        m_view->runJavaScript(script, std::move(result));
}

/*
 * Implements the web view on Qt WebEngine, as a module entered through one exported C function.
 * The view widget owns a browser view whose page turns load, navigation and permission events into
 * calls on the application's handlers. The page's signal handlers and the message bridge share one
 * handlers object, which setHandlers overwrites in place. Decisions asked of the application may
 * arrive at once or later, so their callbacks guard against second answers and against a page that
 * is gone.
 */
#include "../web_view_backend_api.h"

#include "engine/services/web_view.h"

#include <QFile>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

using engine::WebResource;
using engine::WebResources;

// Translates the engine's feature into the flags the permission handler receives. Combined
// features set two flags, so a single answer covers both; features not listed become Other.
WebResources resourcesOf(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::MediaAudioCapture:
        return WebResource::Microphone;
    case QWebEnginePage::MediaVideoCapture:
        return WebResource::Camera;
    case QWebEnginePage::MediaAudioVideoCapture:
        return WebResource::Camera | WebResource::Microphone;
    case QWebEnginePage::DesktopVideoCapture:
        return WebResource::ScreenCapture;
    case QWebEnginePage::DesktopAudioVideoCapture:
        return WebResource::ScreenCapture | WebResource::Microphone;
    default:
        return WebResource::Other;
    }
}

// The application's end of a page's message channel: the page calls post() through QWebChannel.
class ChannelBridge final : public QObject {
    Q_OBJECT
public:
    // Shares the page's handlers object instead of copying its contents, so handlers set after the
    // channel was opened are used here too.
    ChannelBridge(std::shared_ptr<engine::WebViewHandlers> handlers, QObject *parent)
        : QObject(parent)
        , m_handlers(std::move(handlers))
    {}

public slots:
    // Has to stay a public slot, because QWebChannel lets the page call it by name. json is the
    // message already serialized by the page's script, with undefined data sent as "null".
    void post(const QString &name, const QString &json)
    {
        if (m_handlers->message)
            m_handlers->message(name, json);
    }

private:
    std::shared_ptr<engine::WebViewHandlers> m_handlers;
};

// window.appChannel.post(name, data) for the page's own scripts: messages posted before the
// channel is connected wait in a queue, so a page may post while it is still loading. Only the
// main frame gets it; frames of other sites inside the page do not.
QString channelScriptSource()
{
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!library.open(QIODevice::ReadOnly))
        qWarning("web view: the web channel's script is missing; pages cannot post messages");
    // The library text has to come first, since the code after it uses QWebChannel. start() is
    // tried at once, again on DOMContentLoaded and with each queued post, because the transport
    // may not exist yet; the started flag keeps a second channel from being made.
    return QString::fromUtf8(library.readAll()) + QStringLiteral(R"JS(
;(function () {
    var queue = [], bridge = null, started = false;
    function start() {
        if (started || typeof qt === 'undefined' || !qt.webChannelTransport)
            return;
        started = true;
        new QWebChannel(qt.webChannelTransport, function (channel) {
            bridge = channel.objects.appBridge;
            queue.forEach(function (m) { bridge.post(m[0], m[1]); });
            queue = [];
        });
    }
    var api = Object.freeze({
        post: function (name, data) {
            var message = [String(name), JSON.stringify(data === undefined ? null : data)];
            if (bridge)
                bridge.post(message[0], message[1]);
            else {
                queue.push(message);
                start();
            }
        }
    });
    Object.defineProperty(window, 'appChannel', {value: api, writable: false, configurable: false});
    start();
    document.addEventListener('DOMContentLoaded', start);
})();
)JS");
}

// A page whose navigations and permission requests are decided by the application.
class DecidingPage final : public QWebEnginePage {
public:
    DecidingPage(bool windowsOpenHere, bool otherAppLinksNeedUserGesture, QObject *parent)
        : QWebEnginePage(parent)
        , m_windowsOpenHere(windowsOpenHere)
        , m_otherAppLinksNeedUserGesture(otherAppLinksNeedUserGesture)
    {
        // The lambdas share the handlers, so that a signal sent while the page is torn down finds
        // them still alive.
        connect(this, &QWebEnginePage::loadingChanged, this,
                [h = m_handlers](const QWebEngineLoadingInfo &info) {
                    // Success, failure and a stopped load all end in loadFinished, with true only
                    // for success, so a load cancelled by the user is reported as false.
                    switch (info.status()) {
                    case QWebEngineLoadingInfo::LoadStartedStatus:
                        if (h->loadStarted)
                            h->loadStarted(info.url());
                        break;
                    case QWebEngineLoadingInfo::LoadSucceededStatus:
                    case QWebEngineLoadingInfo::LoadFailedStatus:
                    case QWebEngineLoadingInfo::LoadStoppedStatus:
                        if (h->loadFinished)
                            h->loadFinished(info.url(),
                                            info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
                        break;
                    }
                });
        connect(this, &QWebEnginePage::loadProgress, this, [h = m_handlers](int percent) {
            if (h->progress)
                h->progress(percent);
        });
        connect(this, &QWebEnginePage::urlChanged, this, [h = m_handlers](const QUrl &url) {
            if (h->urlChanged)
                h->urlChanged(url);
        });
        connect(this, &QWebEnginePage::featurePermissionRequested, this, &DecidingPage::askPermission);
    }

    // Writes into the existing handlers object. Replacing the pointer instead would leave the
    // signal lambdas and the bridge calling the old handlers. The scheme policy is set before the
    // move, while handlers.navigation can still be tested.
    void setHandlers(engine::WebViewHandlers handlers)
    {
        // Left to itself the browser engine drops links to other applications that a script
        // follows; with a navigation handler, every such link is the handler's to decide, unless
        // the view asked for the student's own input behind each one.
        settings()->setUnknownUrlSchemePolicy(
            handlers.navigation && !m_otherAppLinksNeedUserGesture
                ? QWebEngineSettings::AllowAllUnknownUrlSchemes
                : QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
        *m_handlers = std::move(handlers);
    }

protected:
    // The engine wants its answer when this returns, but the application may decide later. Such a
    // navigation is refused for now and loaded again once it is allowed.
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // Lets a reload approved below through without asking again. The approval is cleared on
        // use, so the next visit to the same address is put to the handler.
        if (isMainFrame && !m_approved.isEmpty() && url == m_approved) {
            m_approved.clear();
            return true;
        }
        if (!m_handlers->navigation)
            return true;

        // The decision may come at once or later. A later "allow" can only be honoured by loading
        // the address again, which a sub-frame cannot be made to do.
        struct Decision {
            bool answered = false;
            bool allow = false;
            // True while the handler call is still on the stack, which tells an immediate answer
            // from a later one.
            bool pending = true;
        };
        // Shared, because the callback can outlive this call. An immediate allow finds pending
        // true, starts no load and makes this return true. A later allow comes after this returned
        // false: it records the address and calls load, which comes back here and matches
        // m_approved.
        auto decision = std::make_shared<Decision>();
        QPointer<DecidingPage> self(this);
        m_handlers->navigation({url, isMainFrame}, [decision, self, url, isMainFrame](bool allow) {
            if (std::exchange(decision->answered, true))
                return;
            decision->allow = allow;
            if (!decision->pending && allow && isMainFrame && self) {
                self->m_approved = url;
                self->load(url);
            }
        });
        decision->pending = false;
        return decision->answered && decision->allow;
    }

    // Returning this page makes a new window's content replace the current one; nullptr refuses
    // the window.
    QWebEnginePage *createWindow(WebWindowType) override { return m_windowsOpenHere ? this : nullptr; }

private:
    // Without a permission handler the request is denied rather than left open. With one, the
    // first answer counts, and it is ignored if the page has been destroyed in the meantime.
    void askPermission(const QUrl &origin, Feature feature)
    {
        if (!m_handlers->permission) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
            return;
        }
        QPointer<DecidingPage> self(this);
        auto answered = std::make_shared<bool>(false);
        m_handlers->permission({origin, resourcesOf(feature)}, [self, answered, origin, feature](bool grant) {
            if (std::exchange(*answered, true) || !self)
                return;
            self->setFeaturePermission(origin, feature,
                                       grant ? PermissionGrantedByUser : PermissionDeniedByUser);
        });
    }

public:
    // Called while the view is being built, before anything is loaded, so the first document
    // already has the channel. The channel belongs to the page and the bridge to the channel, so
    // both go with the page.
    void openMessageChannel()
    {
        auto *channel = new QWebChannel(this);
        channel->registerObject(QStringLiteral("appBridge"), new ChannelBridge(m_handlers, channel));
        setWebChannel(channel);
        QWebEngineScript script;
        script.setName(QStringLiteral("appChannel"));
        script.setSourceCode(channelScriptSource());
        // At document creation the script runs before the page's own scripts, and in the main
        // world they see the same window object; in an isolated world appChannel would be
        // invisible to them.
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        scripts().insert(script);
    }

private:
    // The pointer stays the same for the page's whole life; only the object behind it changes.
    std::shared_ptr<engine::WebViewHandlers> m_handlers = std::make_shared<engine::WebViewHandlers>();
    // Main-frame address allowed after its navigation had been refused, kept until its reload
    // arrives; empty when none is waiting.
    QUrl m_approved;
    bool m_windowsOpenHere;
    bool m_otherAppLinksNeedUserGesture;
};

// The widget the application holds. It fills itself with the browser view, forwards calls to the
// page and drops script results that arrive after its destruction has begun.
class EngineWebView final : public engine::WebView {
public:
    // The page takes m_view as its parent, so m_view must stay declared before m_page: members are
    // initialized in the order of declaration.
    EngineWebView(const engine::WebViewSettings &settings, QWidget *parent)
        : WebView(parent)
        , m_view(new QWebEngineView(this))
        , m_page(new DecidingPage(settings.javaScriptCanOpenWindows, settings.otherAppLinksNeedUserGesture, m_view))
    {
        QWebEngineSettings *web = m_page->settings();
        web->setAttribute(QWebEngineSettings::JavascriptEnabled, settings.javaScriptEnabled);
        web->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, settings.javaScriptCanOpenWindows);
        web->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture,
                          settings.mediaPlaybackRequiresUserGesture);
        web->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls,
                          settings.localContentCanAccessFileUrls);
        web->setAttribute(QWebEngineSettings::ShowScrollBars, settings.showScrollBars);
        if (settings.messageChannel)
            m_page->openMessageChannel();
        m_view->setPage(m_page);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
    }

    void setHandlers(engine::WebViewHandlers handlers) override { m_page->setHandlers(std::move(handlers)); }
    void load(const QUrl &url) override { m_page->load(url); }
    void loadHtml(const QString &html, const QUrl &baseUrl) override { m_page->setHtml(html, baseUrl); }
    QUrl url() const override { return m_page->url(); }

    // The page answers scripts still running when it is destroyed with an empty result; by then
    // nobody is waiting for them.
    ~EngineWebView() override { *m_alive = false; }

    // Without a result callback the script runs with nothing to report. Otherwise the value is
    // passed on only while this view lives.
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> result) override
    {
        if (!result) {
            m_page->runJavaScript(script);
            return;
        }
        // Captures the shared flag rather than this, so a late answer can still read it after the
        // view is gone.
        m_page->runJavaScript(script, [alive = m_alive, result = std::move(result)](const QVariant &value) {
            if (*alive)
                result(value);
        });
    }

private:
    // Set to false by the destructor; pending script callbacks hold their own reference to it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QWebEngineView *m_view;
    DecidingPage *m_page; // a child of the view, torn down after it as the browser engine expects
};

} // namespace

// C linkage keeps the name unmangled and default visibility exports it, both needed for finding
// the function by name. Null settings mean default ones.
extern "C" __attribute__((visibility("default"))) engine::WebView *
velmora_create_web_view(const engine::WebViewSettings *settings, QWidget *parent)
{
    return new EngineWebView(settings ? *settings : engine::WebViewSettings{}, parent);
}
// A lookup by name does not check types, so this stops the build when the function and the pointer
// type used by its callers drift apart.
static_assert(std::is_same_v<decltype(&velmora_create_web_view), CreateWebViewFunction>);

#include "web_view_backend.moc"


/*
 * Wraps the engine's web view for meeting pages and answers its callbacks by the live_class rules.
 * The constructor asks the registered factory for a view, installs the handlers and only then
 * loads the address. Navigation and permission requests are each answered through the callback
 * that comes with them, while progress and load events update the bar, the known origins and the
 * two signals. m_origins ties these together: load events update it and permission requests are
 * judged against it. Without a factory or a view, a message takes the place of the page.
 */
#include "features/learning/views/meetings/meeting_web_view.h"

#include "config/themes.h"
#include "core/i18n/translations.h"
#include "engine/app_api.h"
#include "engine/services/url_launcher.h"
#include "engine/services/web_view.h"
#include "ui/kit/styled_label.h"

#include <QLoggingCategory>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcMeetingPage, "velmora.meeting_page", QtInfoMsg)

namespace {

constexpr int barHeight = 3;

engine::WebViewSettings meetingSettings()
{
    engine::WebViewSettings settings;
    settings.javaScriptEnabled = true;
    settings.javaScriptCanOpenWindows = false;
    settings.mediaPlaybackRequiresUserGesture = false;
    settings.localContentCanAccessFileUrls = false;
    settings.showScrollBars = true;
    return settings;
}

// Hands a meeting application's, mail or phone link to the system when it has a handler; the
// page itself never follows it.
void handToSystem(const QUrl &target)
{
    const std::shared_ptr<engine::UrlLauncher> launcher = engine::service<engine::UrlLauncher>();
    if (!launcher)
        return;
    // The answer arrives through a callback, so the lambda holds the launcher to keep it alive
    // until then. Without a handler nothing is opened and the user sees no message.
    launcher->canLaunch(target, [launcher, target](bool can) {
        if (can)
            launcher->launch(target);
    });
}

// Translates the engine's flags one by one into those of the meeting rules, so the two enums need
// not share bit values. Other is passed on too, which lets the rules see that something beyond the
// three named devices was requested.
live_class::Devices devicesOf(engine::WebResources resources)
{
    using engine::WebResource;
    using live_class::Device;
    live_class::Devices devices;
    devices.setFlag(Device::Camera, resources.testFlag(WebResource::Camera));
    devices.setFlag(Device::Microphone, resources.testFlag(WebResource::Microphone));
    devices.setFlag(Device::ScreenCapture, resources.testFlag(WebResource::ScreenCapture));
    devices.setFlag(Device::Other, resources.testFlag(WebResource::Other));
    return devices;
}

} // namespace

MeetingWebView::MeetingWebView(const QUrl &address, QWidget *parent)
    : QWidget(parent)
    , m_bar(new QProgressBar(this))
    , m_origins(address)
{
    setObjectName(u"meetingWebView"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_bar->setObjectName(u"meetingProgress"_s);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(barHeight);
    const auto restyle = [this] {
        const Theme &theme = Themes::current();
        m_bar->setStyleSheet(u"QProgressBar { border: none; background: %1; }"
                             " QProgressBar::chunk { background: %2; }"_s.arg(
                                 theme.primaryColor.lighter(170).name(), theme.primaryColor.name()));
    };
    restyle();
    observe(m_bar, {&Themes::mode()}, restyle);

    const std::shared_ptr<engine::WebViewFactory> factory = engine::service<engine::WebViewFactory>();
    m_view = factory ? factory->create(meetingSettings(), this) : nullptr;
    // Covers both a missing factory and a factory that returns no view. Returning here leaves
    // m_view null and installs no handlers, so neither signal is ever emitted.
    if (!m_view) {
        auto *missing =
            new StyledLabel(i18n::translated(u"The meeting page cannot be shown."_s), [](const Theme &theme) {
                return TextStyle{theme.titleSmall.font(), theme.colorOf(theme.titleSmall)};
            });
        missing->setAlignment(Qt::AlignCenter);
        layout->addWidget(missing);
        m_bar->hide();
        return;
    }
    m_view->setObjectName(u"meetingBrowser"_s);
    layout->addWidget(m_view);

    // The handlers belong to the engine's view and may be called late, so they reach this widget
    // through a guarded pointer instead of a bare this.
    QPointer<MeetingWebView> self(this);
    engine::WebViewHandlers handlers;
    // Each path calls decide exactly once: Allow returns after true, and the other two cases fall
    // through to the false at the end, also when the link went to the system.
    handlers.navigation = [](const engine::WebNavigationRequest &request, std::function<void(bool)> decide) {
        switch (live_class::navigationFor(request.url)) {
        case live_class::Navigation::Allow:
            decide(true);
            return;
        case live_class::Navigation::AskSystemHandler:
            handToSystem(request.url);
            break;
        case live_class::Navigation::Refuse:
            // Only the scheme is logged, which keeps the rest of the refused address out of the
            // log.
            qCInfo(lcMeetingPage).noquote()
                << "refused a navigation to a" << request.url.scheme() << "address";
            break;
        }
        decide(false);
    };
    handlers.permission = [self](const engine::WebPermissionRequest &request,
                                 std::function<void(bool)> answer) {
        // When the widget is already gone the request is denied, but it still gets its answer.
        const bool grant =
            self && live_class::grants(request.origin, devicesOf(request.resources), self->m_origins);
        qCInfo(lcMeetingPage).noquote() << (grant ? "granted" : "denied") << "a permission request of"
                                        << request.origin.toString(QUrl::RemovePath | QUrl::RemoveQuery);
        answer(grant);
    };
    handlers.progress = [self](int percent) {
        if (self)
            self->setProgress(percent);
    };
    handlers.urlChanged = [self](const QUrl &url) {
        if (self)
            self->m_origins.firstLoadReached(url);
    };
    handlers.loadStarted = [self](const QUrl &url) {
        if (self)
            emit self->loadStarted(url);
    };
    handlers.loadFinished = [self](const QUrl &url, bool ok) {
        if (!self)
            return;
        self->m_origins.firstLoadFinished();
        emit self->loadFinished(url, ok);
    };
    // Installed before the load below, so that the first page's navigation, progress and address
    // events are not missed.
    m_view->setHandlers(std::move(handlers));

    m_bar->raise();
    if (address.scheme() == u"http"_s || address.scheme() == u"https"_s)
        m_view->load(address);
    else
        m_bar->hide();
}

// Clamps before storing, so 45 gives 0.45 and 120 gives 1. The bar hides at 1 and comes back as
// soon as a new load reports less.
void MeetingWebView::setProgress(int percent)
{
    m_progress = qBound(0, percent, 100) / 100.0;
    m_bar->setValue(qBound(0, percent, 100));
    m_bar->setVisible(m_progress < 1);
    m_bar->raise();
}

// The bar is outside the layout and lies over the web view, so its full width has to be set here
// by hand.
void MeetingWebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, 0, width(), barHeight);
}

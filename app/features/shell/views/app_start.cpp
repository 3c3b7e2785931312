#include "features/shell/views/app_start.h"

#include "services/site_api.h"
#include "config/app_config.h"
#include "config/fonts.h"
#include "config/main_globals.h"
#include "ui/automation.h"
#include "core/http/http_client.h"
#include "core/storage/key_value_store.h"
#include "core/locator.h"
#include "engine/app_api.h"
#include "engine/service.h"
#include "engine/services/local_notifications.h"
#include "engine/services/media_engine.h"
#include "ui/kit/connection_checker_widget.h"
#include "features/shell/views/app_wiring.h"
#include "features/shell/views/deferred_start.h"
#include "features/shell/views/my_app.h"
#include "features/shell/views/splash_screen.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QLocale>
#include <QLoggingCategory>

#include <chrono>

Q_LOGGING_CATEGORY(lcStart, "velmora.start", QtInfoMsg)

using namespace std::chrono_literals;
using site_settings::Setting;

namespace app_start {

namespace {

// The media player library is prepared once per process; its backend loads with the first
// player, so the start stays cheap.
void initializeMediaPlayer()
{
    static bool initialized = false;
    if (std::exchange(initialized, true))
        return;
    const auto media = engine::service<engine::MediaEngine>();
    if (!media || !media->ensureInitialized())
        qCWarning(lcStart) << "the media player library is not available";
}

void loadFontsOnce()
{
    static bool loaded = false;
    const QString assets = engine::assetsDirectory();
    if (assets.isEmpty() || std::exchange(loaded, true))
        return;
    app_fonts::loadApplicationFonts(assets);
}

void startUi(const Options &options)
{
    auto *root = new RestartApp(new MyApp);
    if (options.runApp)
        options.runApp(root);
    else
        engine::runApp(root);
    automation::startIfRequested();
}

QCoro::Task<> keepFetchedCurrencySymbol()
{
    keepCurrencySymbol(co_await fetchSetting());
}

} // namespace

void preload()
{
    SplashScreen::decodePictureAhead();
}

void main(Options options)
{
    app_wiring::connectFeatures();
    QCoreApplication::setOrganizationName(QStringLiteral("Marvessa"));
    QCoreApplication::setApplicationName(QStringLiteral("Marvessa"));
    // First, so that the picture decodes and scales to the view's size while the rest of the
    // start runs.
    const QWidget *view = engine::view();
    SplashScreen::preloadPicture(view ? view->size() : QSize(), view ? view->devicePixelRatioF() : 1);
    // Counts as online until its backend, loaded after the first frame, answers.
    ConnectivityMonitor::instance().start();
    // The engine calls the entry before the host registers the plug-ins: the stores and the
    // other services are reached once control is back in the event loop.
    [](Options options) -> QCoro::Task<> {
        co_await QCoro::sleepFor(0ms);
        co_await startUp(std::move(options));
    }(std::move(options));
}

QCoro::Task<> startUp(Options options)
{
    KeyValueStore::openStores(options.storesFolder);
    initializeMediaPlayer();
    // The toolkit is up already: the engine runs inside the host's QApplication.
    setupNotification();
    // The one supported locale until the translation map names the UI's own; set here, not by
    // MyApp, because a restart keeps the locale the map gave.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A desktop window has no orientation to lock: the request counts as answered at once.
    startUi(options);
    // What the splash does not show waits for the first frame: the settings request (loading
    // the TLS backend with the first request takes tens of milliseconds), the fonts (the shell's
    // texts need them, the splash has none) and the connectivity backend (Qt's plug-in asks
    // D-Bus on this thread).
    deferred_start::add([] { keepFetchedCurrencySymbol(); });
    deferred_start::add(&loadFontsOnce);
    deferred_start::add([] { ConnectivityMonitor::instance().followPlatform(); });
    deferred_start::runAfterFirstFrame();
    co_return;
}

QCoro::Task<Result<Setting>> fetchSetting()
{
    const QString url = app_config::baseUrl() + QStringLiteral("/settings");
    qCInfo(lcStart).noquote() << "Fetching settings from:" << url;
    const HttpReply reply = co_await site_api::settings();
    co_return reply.decode(&Setting::fromJson);
}

void keepCurrencySymbol(const Result<Setting> &answer)
{
    switch (answer.outcome()) {
    case Outcome::Ok:
        main_globals::setCurrencySymbol(answer->data.currencySymbol.value_or(QString()));
        break;
    case Outcome::NoResult:
        main_globals::setCurrencySymbol(QString());
        break;
    case Outcome::Error:
        qCWarning(lcStart).noquote() << "site settings not read:" << answer.message();
        break;
    }
}

void setupNotification()
{
    const auto notifications = engine::service<engine::LocalNotifications>();
    if (!notifications)
        return;
    const QString group = QStringLiteral("basic_channel_group");
    notifications->initialize(QStringLiteral("resource://drawable/notification_icon"),
                              {{.key = QStringLiteral("basic_channel"),
                                .name = QStringLiteral("Basic notifications"),
                                .description = QStringLiteral("Notification channel for basic tests"),
                                .groupKey = group,
                                .defaultColor = QColor::fromRgba(0xFF9D50DD),
                                .ledColor = Qt::white}},
                              {{.key = group, .name = QStringLiteral("Basic group")}}, true);
}

void shutdown()
{
    // Requests still running end first, so that the coroutines waiting on them finish while the
    // controllers they report to still exist; then the controllers go.
    http().closeAll();
    Locator::instance().clear();
}

} // namespace app_start

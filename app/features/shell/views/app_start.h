#pragma once

#include "core/http/result.h"
#include "models/settings/setting.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

// The application's start: what the engine's call of the entry runs, and the site settings that
// it fetches beside the UI.
namespace app_start {

struct Options {
    // Folder of the key-value stores; empty: the application's data folder.
    QString storesFolder;
    // Shows the root element; empty: the engine's view.
    std::function<void(QWidget *root)> runApp;
};

// The entry: connects the features (app_wiring), names the application, starts preparing the splash frame and counts the connection
// as up, then runs startUp once control is back in the event loop, after the host has registered
// the plug-ins. Returns without waiting for the UI or the settings.
void main(Options options = {});
// Off the UI thread, possibly before the application object exists: what the start needs and can
// prepare without either (the splash picture's decoding).
void preload();

// The start-up sequence: stores, media player, notification channels, then the UI; once its first
// frame is on screen, the settings request, the fonts and the connectivity backend. Completes
// once the UI has been started.
QCoro::Task<> startUp(Options options);

// GET "/settings" with only the two JSON headers. Ok: the decoded answer; NoResult: a status
// other than 200; Error: no connection or a body that does not decode.
QCoro::Task<Result<site_settings::Setting>> fetchSetting();
// Keeps the currency symbol of a settings answer; an Error leaves the symbol as it was.
void keepCurrencySymbol(const Result<site_settings::Setting> &answer);

// Declares the notification channel group and channel; does not wait for the outcome.
void setupNotification();

// Releases the controllers while the toolkit still runs (the engine's shutdown call).
void shutdown();

} // namespace app_start

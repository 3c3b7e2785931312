/*
 * Tells whether an address can be opened and opens it. canLaunch decides by the scheme: common
 * ones are accepted outright and others are looked up in the desktop's handler database. launch
 * sends local files to the desktop's opener and the rest to QDesktopServices. Answers that are
 * known at once still go through answerLater.
 */
#include "plugins/registration.h"

#include "engine/services/url_launcher.h"
#include "support/deferred.h"
#include "support/desktop_handlers.h"

#include <QDesktopServices>

namespace {

// Schemes every desktop opens through its browser, mail program or file manager.
bool isAlwaysLaunchable(const QString &scheme)
{
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto" || scheme == u"file";
}

class DesktopUrlLauncher final : public engine::UrlLauncher {
public:
    void canLaunch(const QUrl &url, std::function<void(bool)> done) override
    {
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || scheme.isEmpty()) {
            plugins::answerLater(std::move(done), false);
        } else if (isAlwaysLaunchable(scheme)) {
            plugins::answerLater(std::move(done), true);
        } else {
            // An address such as tel:123 is asked as "x-scheme-handler/tel"; a non-empty handler
            // name means it can be launched.
            plugins::queryDefaultHandler({QStringLiteral("x-scheme-handler/") + scheme},
                                         [done = std::move(done)](const QString &handler) {
                                             if (done)
                                                 done(!handler.isEmpty());
                                         });
        }
    }

    void launch(const QUrl &url, std::function<void(bool)> done) override
    {
        // A file goes to the desktop's opener, whose outcome is known, rather than being started
        // detached and counted as opened.
        if (url.isLocalFile()) {
            plugins::openWithDesktopOpener(url.toLocalFile(), [done = std::move(done)](bool opened, const QString &) {
                if (done)
                    done(opened);
            });
            return;
        }
        // The checks run first, so an invalid address or one without a scheme never reaches the
        // desktop. openUrl itself runs within this call; only its result is handed to answerLater.
        const bool launched = url.isValid() && !url.scheme().isEmpty() && QDesktopServices::openUrl(url);
        plugins::answerLater(std::move(done), launched);
    }
};

} // namespace

void UrlLauncherPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    if (registrar)
        registrar->publish(std::make_shared<DesktopUrlLauncher>());
}

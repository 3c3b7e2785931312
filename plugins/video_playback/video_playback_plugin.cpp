/*
 * Plays a video by handing its address to the desktop's default application, after checking that
 * it is a kind of address worth handing over.
 */
#include "plugins/registration.h"

#include "engine/services/video_playback.h"
#include "support/deferred.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

bool isPlayable(const QUrl &url)
{
    if (!url.isValid())
        return false;
    // A local address must name an existing file, so a folder or a missing path is refused; other
    // addresses pass only with http or https.
    if (url.isLocalFile())
        return QFileInfo(url.toLocalFile()).isFile();
    return url.scheme() == u"http" || url.scheme() == u"https";
}

class SystemVideoPlayback final : public engine::VideoPlayback {
public:
    void play(const QUrl &url, std::function<void(bool)> done) override
    {
        plugins::answerLater(std::move(done), isPlayable(url) && QDesktopServices::openUrl(url));
    }
};

} // namespace

void VideoPlaybackPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    if (registrar)
        registrar->publish(std::make_shared<SystemVideoPlayback>());
}

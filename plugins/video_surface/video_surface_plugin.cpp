#include "plugins/registration.h"

#include "engine/services/video_surface.h"
#include "media_engine/media_backend_api.h"
#include "support/backend_module.h"

namespace {

// Surfaces live in the media backend beside the players they show; it is loaded on first use.
class LazyVideoSurface final : public engine::VideoSurface {
public:
    QWidget *createSurface(engine::MediaPlayer *player, QWidget *parent) override
    {
        const auto create = m_create.get();
        return create ? create(player, parent) : nullptr;
    }

private:
    plugins::BackendEntry<CreateSurfaceFunction> m_create{QString::fromLatin1(mediaBackendFile),
                                                          createSurfaceSymbol};
};

} // namespace

void VideoSurfacePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    if (registrar)
        registrar->publish(std::make_shared<LazyVideoSurface>());
}

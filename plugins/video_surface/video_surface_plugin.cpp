/*
 * Creates video surfaces through functions looked up in the media backend module. The published
 * object holds one entry for plain surfaces and one for embedded ones, and each call fetches its
 * function and forwards the arguments to it.
 */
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
        // Without the backend's function the result is nullptr instead of a widget, so callers
        // have to cope with having no surface.
        const auto create = m_create.get();
        return create ? create(player, parent) : nullptr;
    }

    QWidget *createEmbeddedSurface(engine::MediaPlayer *player, QWidget *parent,
                                   std::function<void()> fullScreenRequested) override
    {
        const auto create = m_createEmbedded.get();
        return create ? create(player, parent, std::move(fullScreenRequested)) : nullptr;
    }

private:
    // Both entries name the same backend file and differ in the symbol; the template type must
    // match the signature of the function behind that symbol.
    plugins::BackendEntry<CreateSurfaceFunction> m_create{QString::fromLatin1(mediaBackendFile),
                                                          createSurfaceSymbol};
    plugins::BackendEntry<CreateEmbeddedSurfaceFunction> m_createEmbedded{QString::fromLatin1(mediaBackendFile),
                                                                          createEmbeddedSurfaceSymbol};
};

} // namespace

void VideoSurfacePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    if (registrar)
        registrar->publish(std::make_shared<LazyVideoSurface>());
}

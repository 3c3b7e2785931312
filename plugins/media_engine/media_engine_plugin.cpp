/*
 * Publishes a media engine that loads its backend module when the first player is asked for.
 */
#include "plugins/registration.h"

#include "engine/services/media_engine.h"
#include "media_backend_api.h"
#include "support/backend_module.h"

namespace {

// The media framework is loaded with the first player, not with the program.
class LazyMediaEngine final : public engine::MediaEngine {
public:
    // Looks only for the module's file, so true does not promise that createPlayer() will succeed.
    bool ensureInitialized() override { return m_create.isPresent(); }

    std::unique_ptr<engine::MediaPlayer> createPlayer() override
    {
        // Null when the module or its entry cannot be loaded; the caller then receives an empty
        // pointer.
        const auto create = m_create.get();
        return std::unique_ptr<engine::MediaPlayer>(create ? create() : nullptr);
    }

private:
    plugins::BackendEntry<CreatePlayerFunction> m_create{QString::fromLatin1(mediaBackendFile),
                                                         createPlayerSymbol};
};

} // namespace

void MediaEnginePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    if (registrar)
        registrar->publish(std::make_shared<LazyMediaEngine>());
}

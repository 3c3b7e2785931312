#include "plugins/registration.h"

void VideoPlaybackPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    (void)registrar;
}

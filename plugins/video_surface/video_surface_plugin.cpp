#include "plugins/registration.h"

void VideoSurfacePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    (void)registrar;
}

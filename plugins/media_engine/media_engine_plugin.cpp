#include "plugins/registration.h"

void MediaEnginePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    (void)registrar;
}

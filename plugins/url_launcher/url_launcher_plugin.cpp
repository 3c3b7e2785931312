#include "plugins/registration.h"

void UrlLauncherPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    (void)registrar;
}

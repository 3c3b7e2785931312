#include "plugins/registration.h"

void WindowManagerPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    (void)registrar;
}

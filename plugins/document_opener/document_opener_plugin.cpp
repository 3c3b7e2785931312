#include "plugins/registration.h"

void DocumentOpenerPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    (void)registrar;
}

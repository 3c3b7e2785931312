#include "plugins/registration.h"

void PermissionsPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    (void)registrar;
}
